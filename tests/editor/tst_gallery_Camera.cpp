// The camera and the photo editor's gallery, saved to build/gallery/*.png: the camera with its
// reference-angle panel, pushed up with photos in the strip, at the limit and without a camera;
// the photo editor idle and in each tool.
#include "AlbumFixture.h"

#include "editor/BrightnessSlider.h"
#include "editor/EditImageToolBar.h"
#include "editor/KXEditImageViewController.h"
#include "editor/SimpleCam.h"
#include "platform/FolderFrameSource.h"
#include "platform/UserDefaults.h"
#include "tests/support/HitTargets.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/Waits.h"
#include "ui/ManualScheduler.h"
#include "ui/Snapshot.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The pressed button is always LeftButton and only the held-buttons state changes; sendEvent
// delivers the event synchronously, so the widget has handled it when this returns.
void sendMouse(QWidget *w, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
} // namespace

class tst_gallery_Camera : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        // The temporary folder holds the two frames that FolderFrameSource plays back to the
        // camera preview.
        m_frames = std::make_unique<QTemporaryDir>();
        // What the back camera sees with the phone held sideways: the scene a quarter turned.
        const QImage scene = albumfixture::photo(3, 1280, 960);
        // Rotating the 1280×960 picture a quarter turn stores it as a 960×1280 portrait frame.
        scene.transformed(QTransform().rotate(90)).save(m_frames->filePath(QStringLiteral("1.png")));
        albumfixture::photo(5, 1280, 960)
            .transformed(QTransform().rotate(90))
            .save(m_frames->filePath(QStringLiteral("2.png")));
        // The manual scheduler is created before the phone and released after it; the tests step
        // it with advance() to bring animations to chosen points.
        m_clock = std::make_unique<ui::ManualScheduler>();
        m_phone = std::make_unique<PhoneFixture>();
        m_phone->plainScreen();
    }
    void cleanup()
    {
        m_phone.reset();
        m_clock.reset();
        m_frames.reset();
        m_home.reset();
    }

    void cameraWithTheReferenceAngles()
    {
        // A maximum of 15 with a minimum of 0 leaves the camera with no photos taken, showing the
        // reference-angle panel.
        SimpleCam *cam = openCamera(15, 0);
        shoot(QStringLiteral("camera_reference_angles"));
        // Q_UNUSED only silences the warning for the returned pointer, which this test does not
        // need.
        Q_UNUSED(cam);
    }

    void cameraWithPhotosTaken()
    {
        SimpleCam *cam = openCamera(4, 11);
        for (int i = 0; i < 3; ++i)
            takePhoto(cam);
        // Three photos are taken with a maximum of 4, so the strip is one short of the limit.
        m_clock->advance(3500); // the panel moves up to its tab
        shoot(QStringLiteral("camera_strip"));
    }

    void cameraAtTheLimit()
    {
        // A maximum of 2 is reached by the two takePhoto calls; the third tap is made at the
        // limit, and 250 ms later the screen is shot.
        SimpleCam *cam = openCamera(2, 13);
        takePhoto(cam);
        takePhoto(cam);
        m_clock->advance(3500);
        QVERIFY(PhoneFixture::tap(cam->Button_capture()));
        m_clock->advance(250);
        shoot(QStringLiteral("camera_limit"));
    }

    void cameraThatCannotOpen()
    {
        auto *cam = new SimpleCam(new UnavailableFrameSource);
        m_phone->window->topViewController()->presentViewController(cam, true);
        // The 800 ms step matches the one openCamera gives a presentation; the 3500 ms step
        // matches the panel move used after taking photos.
        m_clock->advance(800);
        m_clock->advance(3500);
        shoot(QStringLiteral("camera_unavailable"));
    }

    void editorIdle()
    {
        openEditor();
        shoot(QStringLiteral("photoeditor_idle"));
    }

    void editorPaint()
    {
        KXEditImageViewController *editor = openEditor();
        tool(editor, EditImageToolBar::PaintTag);
        QWidget *canvas = editor->drawView();
        sendMouse(canvas, QEvent::MouseButtonPress, QPointF(120, 180), Qt::LeftButton);
        // The stroke runs in 20 steps of (3, 8) from (120, 180); step 20 lands on (180, 340),
        // where the release is sent.
        for (int i = 1; i <= 20; ++i)
            sendMouse(canvas, QEvent::MouseMove, QPointF(120 + 3 * i, 180 + 8 * i), Qt::LeftButton);
        sendMouse(canvas, QEvent::MouseButtonRelease, QPointF(180, 340), Qt::NoButton);
        m_clock->advance(300);
        shoot(QStringLiteral("photoeditor_paint"));
    }

    void editorBrightness()
    {
        KXEditImageViewController *editor = openEditor();
        tool(editor, EditImageToolBar::BrightnessTag);
        m_clock->advance(300);
        BrightnessSlider *slider = editor->sliderBrightness();
        sendMouse(slider, QEvent::MouseButtonPress, QPointF(5, 160), Qt::LeftButton); // +30%, finger down
        // The shot is taken while the finger is still down; the release follows so the slider ends
        // the test without a held press.
        shoot(QStringLiteral("photoeditor_brightness"));
        sendMouse(slider, QEvent::MouseButtonRelease, QPointF(5, 160), Qt::NoButton);
    }

    void editorLogo()
    {
        // The logo title is stored before the editor is built, so the label tool opens with that
        // text.
        UserDefaults::standardUserDefaults().setString(QStringLiteral("诚信车行"),
                                                       KXEditImageViewController::LogoTitleKey);
        KXEditImageViewController *editor = openEditor();
        tool(editor, EditImageToolBar::AddLabelTag);
        m_clock->advance(300);
        shoot(QStringLiteral("photoeditor_logo"));
        // Index 2 is the third style, which is why this shot is named style3.
        editor->chooseLogo(2);
        shoot(QStringLiteral("photoeditor_logo_style3"));
    }

    void editorTitleEntry()
    {
        KXEditImageViewController *editor = openEditor();
        tool(editor, EditImageToolBar::AddLabelTag);
        m_clock->advance(300);
        // The text field's backing view is shown and the field is given focus directly, then 600
        // ms are stepped before the shot.
        editor->textFieldBgView()->show();
        editor->logoTitleTextField()->becomeFirstResponder();
        m_clock->advance(600);
        shoot(QStringLiteral("photoeditor_title_entry"));
    }

    void editorTurned()
    {
        KXEditImageViewController *editor = openEditor();
        tool(editor, EditImageToolBar::RotateTag);
        m_clock->advance(400);
        shoot(QStringLiteral("photoeditor_turned"));
    }

private:
    SimpleCam *openCamera(int max, int min)
    {
        // The folder source reads frames from the temporary folder filled in init.
        auto *cam = new SimpleCam(new FolderFrameSource(m_frames->path(), 0));
        cam->setMaxPicNumber(max);
        cam->setMinPicNumber(min);
        m_phone->window->topViewController()->presentViewController(cam, true);
        // The presentation gets 800 ms on the manual clock before the first frame is pushed by
        // hand.
        m_clock->advance(800);
        // The cast cannot be null here, because the source was built as a FolderFrameSource two
        // lines above.
        qobject_cast<FolderFrameSource *>(cam->frameSource())->deliverNextFrame();
        // The QTest macros end with a plain return on failure, which a function returning a
        // pointer cannot use, so the wait runs in a lambda; a failed wait is still recorded.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!cam->imageStreamV()->currentFrame().isNull(), LongWaitMs); }();
        return cam;
    }

    void takePhoto(SimpleCam *cam)
    {
        // The spy is attached before the tap so a captureFinished emitted during the tap is not
        // missed; exactly one emission is expected.
        QSignalSpy taken(cam, &SimpleCam::captureFinished);
        QVERIFY(PhoneFixture::tap(cam->Button_capture()));
        QTRY_COMPARE_WITH_TIMEOUT(taken.size(), 1, LongWaitMs);
        // The preview goes on with the next frame.
        auto *source = qobject_cast<FolderFrameSource *>(cam->frameSource());
        // This spy is also armed before deliverNextFrame so the frame it delivers is counted.
        QSignalSpy delivered(source, &CameraFrameSource::frameAvailable);
        source->deliverNextFrame(); // or the read already under way delivers it
        QTRY_VERIFY_WITH_TIMEOUT(!delivered.isEmpty(), LongWaitMs);
    }

    KXEditImageViewController *openEditor()
    {
        // A landscape photo as the camera takes them.
        auto *editor = new KXEditImageViewController(albumfixture::photo(8, 1136, 640));
        m_phone->window->topViewController()->presentViewController(editor, true);
        m_clock->advance(800);
        return editor;
    }

    // Tools are picked by tapping the right-hand toolbar button with the given tag, the same way a
    // finger would.
    static void tool(KXEditImageViewController *editor, int tag)
    {
        QVERIFY(PhoneFixture::tap(editor->toolBarRight()->button(tag)));
    }

    void shoot(const QString &name)
    {
        // Only pending events are processed here, with no wait for stillness; animations in this
        // case move only as far as the tests step the manual clock.
        QCoreApplication::processEvents();
        const QString path = ui::Snapshot::save(m_phone->window, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QVERIFY(QFileInfo(path).size() > 1000);
        QVERIFY_NOTHING_COVERED(m_phone->window);
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<QTemporaryDir> m_frames;
    std::unique_ptr<ui::ManualScheduler> m_clock;
    std::unique_ptr<PhoneFixture> m_phone;
};

QTEST_MAIN(tst_gallery_Camera)
#include "tst_gallery_Camera.moc"
