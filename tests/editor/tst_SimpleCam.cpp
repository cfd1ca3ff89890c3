// The camera driven with frames read from fixture pictures: photos up to the free count, the
// done button's count, one-photo cameras, cancel, the reference-angle panel, editing a photo
// of the strip, a camera that cannot be opened answering exactly once, and photos taken before
// the camera failed handed back.
#include "editor/EditImageToolBar.h"
#include "editor/KXEditImageViewController.h"
#include "editor/SimpleCam.h"
#include "platform/FolderFrameSource.h"
#include "screens/DLImageView.h"
#include "tests/support/MainQueueTurn.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ManualScheduler.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// A 3 : 4 frame in one colour, as a phone's back camera sends them.
QImage frame(const QColor &colour)
{
    QImage image(960, 1280, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each finish call is kept as one list, so a test can count the answers with calls.size() and read
// how many photos each answer carried. The load callback is only counted.
struct Answers : SimpleCamDelegate
{
    // Holds one entry per answer, in the order the answers came; an empty inner list is an answer
    // that carried no photos.
    QList<QList<QImage>> calls;
    int loaded = 0;
    void simpleCamdidFinishWithImageArray(const QList<QImage> &images) override { calls.append(images); }
    void simpleCamDidLoadCameraIntoView(SimpleCam *) override { ++loaded; }
};
} // namespace

class tst_SimpleCam : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before every test function. Each test therefore gets a fresh home, a fresh
    // folder holding the three fixture pictures, a fresh clock, and an empty record of answers and
    // toasts.
    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_frames = std::make_unique<QTemporaryDir>();
        // Frames in file-name order: red, green, blue.
        frame(Qt::red).save(m_frames->filePath(QStringLiteral("1.png")));
        frame(Qt::green).save(m_frames->filePath(QStringLiteral("2.png")));
        frame(Qt::blue).save(m_frames->filePath(QStringLiteral("3.png")));
        // The tests step this clock by hand with advance(), in milliseconds. open() advances 400 +
        // 300 = 700, which the panel test counts as the 0.7 s that opening took.
        m_clock = std::make_unique<ui::ManualScheduler>();
        // Assigning a new Answers sets calls and loaded back to empty and zero after the previous
        // test.
        m_answers = Answers();
        ToastRecord::clear();
    }
    // The phone, which holds the presented camera, is dropped before the clock and the frames
    // folder. The height goes back to 568 because photoSize sets it to 480, and later tests expect
    // geometry for a 568-point screen.
    void cleanup()
    {
        m_phone.reset();
        m_clock.reset();
        ui::Screen::setHeight(568);
        m_frames.reset();
        m_home.reset();
    }

    // A maximum of 4 and a minimum of 11 are passed. The title shows the minimum plus the photos
    // taken: 11 + 1 = 12 after one photo and 11 + 4 = 15 after four.
    void photosUpToTheFreeCount()
    {
        // Opened by the listing editor with 11 photos listed.
        SimpleCam *cam = open(4, 11);
        QCOMPARE(cam->Button_save()->face()->currentTitle(), QStringLiteral("完成"));
        takePhoto(cam);
        QCOMPARE(cam->Button_save()->face()->currentTitle(), QStringLiteral("完成(12)"));
        for (int i = 0; i < 3; ++i)
            takePhoto(cam);
        QCOMPARE(cam->imageArray().size(), 4);
        QCOMPARE(cam->Button_save()->face()->currentTitle(), QStringLiteral("完成(15)"));
        // The fifth tap: the toast, nothing taken.
        QVERIFY(PhoneFixture::tap(cam->Button_capture()));
        // isCapturing stays false here, so the refused tap never started a capture.
        QVERIFY(!cam->isCapturing());
        QCOMPARE(cam->imageArray().size(), 4);
        QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("拍照数量已达上限")});

        // Done answers during the tap itself, with all four photos, before the clock moves. The
        // 400 ms afterwards let the dismissal finish, so the camera is no longer on top.
        QVERIFY(PhoneFixture::tap(cam->Button_save()));
        QCOMPARE(m_answers.calls.size(), 1);
        QCOMPARE(m_answers.calls.first().size(), 4);
        m_clock->advance(400);
        QVERIFY(m_phone->window->topViewController() != cam);
    }

    // Frames are delivered one at a time, and each is waited for in the preview before the shutter
    // is pressed. So each photo carries the colour of its own frame.
    void photosInTheOrderTaken()
    {
        SimpleCam *cam = open(15, 0);
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
            // Each delivery takes the next picture from the folder in file-name order.
            QVERIFY(frameSource(cam)->deliverNextFrame());
            QTRY_COMPARE_WITH_TIMEOUT(QColor(cam->imageStreamV()->currentFrame().pixel(5, 5)), colour,
                                      LongWaitMs);
            // A new spy is made on each turn of the loop, so each count starts at zero.
            QSignalSpy taken(cam, &SimpleCam::captureFinished);
            QVERIFY(PhoneFixture::tap(cam->Button_capture()));
            QTRY_COMPARE_WITH_TIMEOUT(taken.size(), 1, LongWaitMs);
        }
        QCOMPARE(cam->imageArray().size(), 3);
        QCOMPARE(QColor(cam->imageArray().at(0).pixel(10, 10)), QColor(Qt::red));
        QCOMPARE(QColor(cam->imageArray().at(2).pixel(10, 10)), QColor(Qt::blue));
        // Thumbnails 70 points square, tagged in order, the newest in view.
        const QList<DLImageView *> thumbs = cam->thumbnails();
        QCOMPARE(thumbs.size(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(ui::tag(thumbs.at(k)), k);
            // Thumbnail k sits at x = 5 + 75k, that is 5, 80 and 155: 70 points wide with a
            // 5-point gap.
            QCOMPARE(thumbs.at(k)->geometry(), QRect(5 + 75 * k, 5, 70, 70));
        }
        // The strip's content is 5 + 75 × 3 = 230 wide, which runs past the last thumbnail's right
        // edge at 225. Its height is 80.
        QCOMPARE(cam->scrollView_image()->contentSize(), QSizeF(5 + 75 * 3, 80));
    }

    // The photo size follows the screen height. At 568 points it is 1136 × 640 (2 × 568 by 2 ×
    // 320), and at 480 points it is 960 × 640. The strip sits 160 points above the bottom: 568 −
    // 160 = 408 and 480 − 160 = 320.
    void photoSize_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<int>("stripY");
        QTest::newRow("4-inch screen") << 568 << QSize(1136, 640) << 408;
        QTest::newRow("3.5-inch screen") << 480 << QSize(960, 640) << 320;
    }
    void photoSize()
    {
        QFETCH(int, screenHeight);
        QFETCH(QSize, photo);
        QFETCH(int, stripY);
        // The height is set before open(), so the camera lays itself out for it.
        ui::Screen::setHeight(screenHeight);
        SimpleCam *cam = open(15, 0);
        QCOMPARE(cam->screenHeight(), qreal(screenHeight));
        QCOMPARE(cam->scrollView_image()->y(), stripY);
        takePhoto(cam);
        QVERIFY(PhoneFixture::tap(cam->Button_save()));
        QCOMPARE(m_answers.calls.size(), 1);
        QCOMPARE(m_answers.calls.first().first().size(), photo);
    }

    // With onlyOne set, the first capture answers by itself with no tap on done, and the camera
    // then closes.
    void oneOnlyHandsBackTheFirstPhotoAndCloses()
    {
        SimpleCam *cam = open(15, 0, true);
        // The QPointer turns null once the camera object is destroyed.
        QPointer<SimpleCam> alive(cam);
        QVERIFY(frameSource(cam)->deliverNextFrame());
        QTRY_VERIFY_WITH_TIMEOUT(!cam->imageStreamV()->currentFrame().isNull(), LongWaitMs);
        QVERIFY(PhoneFixture::tap(cam->Button_capture()));
        QTRY_COMPARE_WITH_TIMEOUT(m_answers.calls.size(), 1, LongWaitMs);
        QCOMPARE(m_answers.calls.first().size(), 1);
        m_clock->advance(400);
        // This sends out the pending deferred-delete events, so an object scheduled with
        // deleteLater is gone before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    // Done with no photos answers once with an empty list. Cancel never answers, whether or not
    // photos were taken.
    void endings_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("calls");
        QTest::newRow("done with nothing taken hands back an empty list") << 0 << true << 1;
        QTest::newRow("cancel after three photos hands back nothing") << 3 << false << 0;
        QTest::newRow("cancel with nothing taken") << 0 << false << 0;
    }
    void endings()
    {
        QFETCH(int, photos);
        QFETCH(bool, done);
        QFETCH(int, calls);
        SimpleCam *cam = open(15, 0);
        for (int i = 0; i < photos; ++i)
            takePhoto(cam);
        // The cast gives both arms of the conditional the same type, QWidget *.
        QVERIFY(PhoneFixture::tap(done ? static_cast<QWidget *>(cam->Button_save()) : cam->Button_cancel()));
        QCOMPARE(m_answers.calls.size(), calls);
        // Only the done row answers, and it took no photos, so that answer must be empty.
        if (calls)
            QVERIFY(m_answers.calls.first().isEmpty());
        m_clock->advance(400);
        QVERIFY(m_phone->window->topViewController() != cam);
        // This is checked again after the close, to show the dismissal adds no late answer.
        QCOMPARE(m_answers.calls.size(), calls);
    }

    void aCameraThatCannotOpenAnswersOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no camera") << QStringLiteral("none");
        QTest::newRow("a folder of no pictures") << QStringLiteral("empty folder");
        QTest::newRow("a folder that is gone") << QStringLiteral("gone folder");
    }
    void aCameraThatCannotOpenAnswersOnce()
    {
        QFETCH(QString, kind);
        CameraFrameSource *source = nullptr;
        // The folder lives until the end of the test, and both folder rows point their source at
        // it or inside it.
        QTemporaryDir empty;
        if (kind == QLatin1String("none")) {
            source = new UnavailableFrameSource;
        } else if (kind == QLatin1String("empty folder")) {
            // A file that is not a picture, so the folder exists but holds no frames.
            QFile note(empty.filePath(QStringLiteral("readme.txt")));
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.write("not a picture");
            note.close();
            source = new FolderFrameSource(empty.path(), 50);
        } else {
            // This path under the temporary folder is never created.
            source = new FolderFrameSource(empty.filePath(QStringLiteral("gone")), 50);
        }
        SimpleCam *cam = open(15, 0, false, source);
        // The failure can come after open() returns, so it is polled for with a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(cam->hasFailed(), LongWaitMs);
        // The source says so again (a folder source tells each time it starts): one answer still.
        if (auto *folder = qobject_cast<FolderFrameSource *>(cam->frameSource())) {
            // The spy is made before start(), so the repeated error is caught.
            QSignalSpy told(folder, &CameraFrameSource::errorOccurred);
            folder->start();
            QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), LongWaitMs);
        }
        // One turn of the main queue lets queued work run, so any second answer would already be
        // counted by the check below.
        QVERIFY(mainQueueTurn());
        QCOMPARE(m_answers.calls.size(), 1);
        QVERIFY(m_answers.calls.first().isEmpty());
        // The screen stays, without a picture; a tap on capture takes nothing.
        QCOMPARE(m_phone->window->topViewController(), cam);
        // The preview has no frame, so the capture tap leaves the photo list empty.
        QVERIFY(PhoneFixture::tap(cam->Button_capture()));
        QVERIFY(cam->imageArray().isEmpty());
        // "完成" closes without answering again.
        QVERIFY(PhoneFixture::tap(cam->Button_save()));
        m_clock->advance(400);
        QCOMPARE(m_answers.calls.size(), 1);
    }

    // The frame source goes away after photos were taken (the folder removed, as a camera
    // unplugged): the photos stay and go back on "完成", once. A capture under way when it
    // fails still brings its photo; a one-photo camera hands that photo back and closes.
    void photosTakenBeforeAFailureGoBackOnDone_data()
    {
        QTest::addColumn<bool>("onlyOne");
        QTest::addColumn<int>("taken");
        QTest::addColumn<bool>("captureUnderWay");
        QTest::addColumn<int>("handedBack");
        // Listing camera with 2 photos: 2 go back. The same with a capture under way: 2 + 1 = 3.
        // Album camera (onlyOne) with its capture under way: 1 goes back, with no tap on done.
        QTest::newRow("listing camera, two photos taken") << false << 2 << false << 2;
        QTest::newRow("listing camera, a third on its way") << false << 2 << true << 3;
        QTest::newRow("album camera, its photo on its way") << true << 0 << true << 1;
    }
    void photosTakenBeforeAFailureGoBackOnDone()
    {
        QFETCH(bool, onlyOne);
        QFETCH(int, taken);
        QFETCH(bool, captureUnderWay);
        QFETCH(int, handedBack);
        SimpleCam *cam = open(15, 0, onlyOne);
        for (int i = 0; i < taken; ++i)
            takePhoto(cam);
        // The spy is made before the shutter, so the finish of the capture under way is counted.
        QSignalSpy finished(cam, &SimpleCam::captureFinished);
        if (captureUnderWay) {
            // The shutter needs a frame in the preview. The album row has taken nothing yet, so it
            // may still lack one.
            if (cam->imageStreamV()->currentFrame().isNull()) {
                QVERIFY(frameSource(cam)->deliverNextFrame());
                QTRY_VERIFY_WITH_TIMEOUT(!cam->imageStreamV()->currentFrame().isNull(), LongWaitMs);
            }
            // tap() returns the widget that was actually hit, so this shows the capture button was
            // not covered.
            QCOMPARE(tap(cam->Button_capture()), cam->Button_capture());
            QVERIFY(cam->isCapturing());
            // The source says so before the photo reaches the list.
            Q_EMIT frameSource(cam)->errorOccurred(QStringLiteral("the camera went away"));
            // hasFailed is already true when the emit returns, before the photo has finished.
            QVERIFY(cam->hasFailed());
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
        } else {
            // Removing the frames folder makes the next delivery fail.
            QVERIFY(m_frames->remove());
            QVERIFY(frameSource(cam)->deliverNextFrame());
            QTRY_VERIFY_WITH_TIMEOUT(cam->hasFailed(), LongWaitMs);
        }
        // The album camera has answered by itself already. Only the listing camera needs done.
        if (!onlyOne) {
            // The failure alone hands nothing back to the listing camera.
            QVERIFY(m_answers.calls.isEmpty());
            QCOMPARE(cam->imageArray().size(), handedBack);
            QCOMPARE(m_phone->window->topViewController(), cam);
            QCOMPARE(tap(cam->Button_save()), cam->Button_save());
            // A second press on done. The count check below stays at 1, so the repeat adds no
            // answer.
            tap(cam->Button_save());
        }
        QCOMPARE(m_answers.calls.size(), 1);
        QCOMPARE(m_answers.calls.first().size(), handedBack);
        // The first photo handed back must hold a real image, including the one whose capture was
        // under way.
        QVERIFY(!m_answers.calls.first().first().isNull());
        m_clock->advance(400);
        QVERIFY(m_phone->window->topViewController() != cam);
        QCOMPARE(m_answers.calls.size(), 1);
    }

    // "完成" pressed right after the shutter, while the photo is still being cut and turned: the
    // camera waits for it and hands it back with the others.
    void doneWaitsForThePhotoBeingPrepared_data()
    {
        // Listing camera with the prepared photo as its first or second; album camera with its
        // only photo.
        QTest::addColumn<bool>("onlyOne");
        QTest::addColumn<int>("taken");
        QTest::newRow("the only photo") << false << 0;
        QTest::newRow("the second photo") << false << 1;
        QTest::newRow("album camera") << true << 0;
    }
    void doneWaitsForThePhotoBeingPrepared()
    {
        QFETCH(bool, onlyOne);
        QFETCH(int, taken);
        SimpleCam *cam = open(15, 0, onlyOne);
        for (int i = 0; i < taken; ++i)
            takePhoto(cam);
        if (cam->imageStreamV()->currentFrame().isNull()) {
            QVERIFY(frameSource(cam)->deliverNextFrame());
            QTRY_VERIFY_WITH_TIMEOUT(!cam->imageStreamV()->currentFrame().isNull(), LongWaitMs);
        }
        QCOMPARE(tap(cam->Button_capture()), cam->Button_capture());
        QVERIFY(cam->isCapturing());
        // Both presses come before the main thread hears from the photo's preparation.
        QCOMPARE(tap(cam->Button_save()), cam->Button_save());
        // The answer arrives only after the preparation ends, so it is polled for rather than
        // checked at once.
        QTRY_COMPARE_WITH_TIMEOUT(m_answers.calls.size(), 1, LongWaitMs);
        // taken + 1: 1 or 2 for the listing camera, 1 for the album camera.
        QCOMPARE(m_answers.calls.first().size(), taken + 1);
        for (const QImage &photo : m_answers.calls.first())
            QCOMPARE(photo.size(), QSize(1136, 640));
        m_clock->advance(400);
        QVERIFY(m_phone->window->topViewController() != cam);
        QCOMPARE(m_answers.calls.size(), 1);
    }

    // The shutter pressed before the camera sent its first frame, then "完成": the next frame is
    // the photo; a camera that sends none keeps the dealer waiting no longer than a few seconds.
    void doneWaitsForTheShuttersFrame_data()
    {
        // Whether the first frame arrives after the presses, or the wait runs out instead.
        QTest::addColumn<bool>("frameComes");
        QTest::addColumn<int>("handedBack");
        QTest::newRow("the frame comes") << true << 1;
        QTest::newRow("no frame comes") << false << 0;
    }
    void doneWaitsForTheShuttersFrame()
    {
        QFETCH(bool, frameComes);
        QFETCH(int, handedBack);
        SimpleCam *cam = open(15, 0);
        // open() delivers no frame, so the shutter is pressed with nothing in sight.
        QVERIFY(cam->imageStreamV()->currentFrame().isNull());
        QCOMPARE(tap(cam->Button_capture()), cam->Button_capture());
        QVERIFY(cam->isCapturing());
        QCOMPARE(tap(cam->Button_save()), cam->Button_save());
        // Done gives no answer while the shutter still waits for its frame.
        QVERIFY(m_answers.calls.isEmpty());
        if (frameComes)
            QVERIFY(frameSource(cam)->deliverNextFrame());
        else
            m_clock->advance(SimpleCam::FrameWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_answers.calls.size(), 1, LongWaitMs);
        QCOMPARE(m_answers.calls.first().size(), handedBack);
        m_clock->advance(400);
        QVERIFY(m_phone->window->topViewController() != cam);
    }

    void referenceAnglePanel()
    {
        SimpleCam *cam = open(15, 0);
        // tishiView is the reference-angle panel.
        ReferenceAnglePanel *panel = cam->tishiView();
        QCOMPARE(
            ReferenceAnglePanel::captions(),
            (QStringList{QStringLiteral("1.左前方"), QStringLiteral("2.左后方"), QStringLiteral("3.侧面"),
                         QStringLiteral("4.发动机舱"), QStringLiteral("5.内饰")}));
        // Centred at (160, 115), covering the top 230 points; its tab hidden.
        QCOMPARE(panel->geometry(), QRect(0, 0, 320, 230));
        QVERIFY(!cam->tishiViewHidden());
        QVERIFY(!cam->tishiButton()->isVisible());
        // Pushed up 3 seconds after loading, untouched: its 30-point edge with the tab stays.
        m_clock->advance(2200); // 2.9 s since the camera loaded (opening took 0.7)
        QVERIFY(!cam->tishiViewHidden());
        // 0.7 + 2.2 + 0.2 = 3.1 s since loading, past the 3 s mark, so the panel is now marked
        // hidden.
        m_clock->advance(200);
        QVERIFY(cam->tishiViewHidden());
        // After 400 ms more, the slide has ended at y = −200, leaving 230 − 200 = 30 points in
        // view.
        m_clock->advance(400);
        QVERIFY(cam->tishiViewHidden());
        QCOMPARE(panel->geometry(), QRect(0, -200, 320, 230));
        QVERIFY(cam->tishiButton()->isVisible());
        // The tab's rectangle, shifted by the panel's position, overlaps the panel, so the tab
        // sits on its visible edge.
        QVERIFY(panel->geometry().intersects(cam->tishiButton()->geometry().translated(panel->pos())));
        // The tab brings it back; a touch on the picture pushes it away again.
        QVERIFY(PhoneFixture::tap(cam->tishiButton()));
        m_clock->advance(400);
        QCOMPARE(panel->geometry(), QRect(0, 0, 320, 230));
        QVERIFY(!cam->tishiButton()->isVisible());
        // The point (160, 330) lies below the panel's 230 points, on the picture.
        QVERIFY(PhoneFixture::tap(cam->imageStreamV(), QPoint(160, 330)));
        m_clock->advance(400);
        QVERIFY(cam->tishiViewHidden());
    }

    // A quarter turn about the centre swaps width and height. "取消" has its centre at (35, 40) and
    // becomes 32 × 50 at (35 − 16, 40 − 25) = (19, 15). "完成" has its centre at (276, 40) and
    // becomes 32 × 68 at (260, 6).
    void theControlsAreTurnedToReadSideways()
    {
        SimpleCam *cam = open(15, 0);
        // "取消" 50 × 32 at (10, 24) and "完成" 68 × 32 at (242, 24) in the bar, turned about
        // their centres; the capture button stays square.
        QCOMPARE(cam->Button_cancel()->geometry(), QRect(19, 15, 32, 50));
        QCOMPARE(cam->Button_save()->geometry(), QRect(260, 6, 32, 68));
        // (320 − 68) / 2 = 126 centres the capture button across the 320-point bar.
        QCOMPARE(cam->Button_capture()->geometry(), QRect(126, 6, 68, 68));
        QCOMPARE(cam->Button_capture()->rotation(), 90.0);
        // The bar is 80 points high and sits at the bottom of the 568-point screen.
        QCOMPARE(cam->Button_capture()->parentWidget()->geometry(), QRect(0, 568 - 80, 320, 80));
    }

    void deletingAPhotoInTheEditorRenumbersTheStrip()
    {
        SimpleCam *cam = open(15, 0);
        for (int i = 0; i < 3; ++i)
            takePhoto(cam);
        // The third photo is kept, so it can be found at its new place after the second is
        // deleted.
        const QImage third = cam->imageArray().at(2);
        QVERIFY(PhoneFixture::tap(cam->thumbnails().at(1)));
        // Tapping a thumbnail presents the photo editor over the camera.
        auto *editor = qobject_cast<KXEditImageViewController *>(cam->presentedViewController());
        QVERIFY(editor);
        m_clock->advance(400); // the editor fades in
        QVERIFY(PhoneFixture::tap(editor->toolBarRight()->button(EditImageToolBar::DeleteTag)));
        m_clock->advance(400);
        QCOMPARE(cam->imageArray().size(), 2);
        // QImage equality compares contents, so this is the same picture, moved from index 2 to
        // index 1.
        QCOMPARE(cam->imageArray().at(1), third);
        const QList<DLImageView *> thumbs = cam->thumbnails();
        QCOMPARE(thumbs.size(), 2);
        QCOMPARE(ui::tag(thumbs.at(0)), 0);
        QCOMPARE(ui::tag(thumbs.at(1)), 1);
        // The minimum is 0, so the title counts just the 2 photos left.
        QCOMPARE(cam->Button_save()->face()->currentTitle(), QStringLiteral("完成(2)"));

        // A turn saved in the editor replaces the photo.
        QVERIFY(PhoneFixture::tap(cam->thumbnails().at(0)));
        editor = qobject_cast<KXEditImageViewController *>(cam->presentedViewController());
        QVERIFY(editor);
        m_clock->advance(400);
        QVERIFY(PhoneFixture::tap(editor->toolBarRight()->button(EditImageToolBar::RotateTag)));
        m_clock->advance(400);
        QVERIFY(PhoneFixture::tap(editor->toolBarLeft()->button(EditImageToolBar::SaveTag)));
        m_clock->advance(400);
        // The turn swaps 1136 × 640 to 640 × 1136, and the save puts it back at index 0.
        QCOMPARE(cam->imageArray().at(0).size(), QSize(640, 1136));
    }

    // After open()'s 700 ms the preview is fully shown and the delegate has been told once. The
    // status bar stays hidden until the camera is cancelled and gone.
    void thePreviewFadesInAndTellsTheDelegate()
    {
        SimpleCam *cam = open(15, 0);
        QCOMPARE(ui::alpha(cam->imageStreamV()), 1.0);
        QCOMPARE(m_answers.loaded, 1);
        QVERIFY(m_phone->window->isStatusBarHidden());
        QVERIFY(PhoneFixture::tap(cam->Button_cancel()));
        m_clock->advance(400);
        QVERIFY(!m_phone->window->isStatusBarHidden());
    }

    void thePreviewDrawsTheNewestFrameAndCountsTheOnesItSkipped()
    {
        SimpleCam *cam = open(15, 0);
        CameraPreviewView *preview = cam->imageStreamV();
        // This is the baseline, since frames may have been drawn while opening.
        const int shown = preview->framesShown();
        // Three frames before the screen gets to draw: only the newest is drawn.
        preview->showFrame(frame(Qt::red));
        preview->showFrame(frame(Qt::green));
        preview->showFrame(frame(Qt::blue));
        QCOMPARE(preview->framesDropped(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(preview->framesShown(), shown + 1, LongWaitMs);
        // Grabbing renders the preview as it is drawn now.
        QCOMPARE(QColor(preview->grab().toImage().pixel(160, 300)), QColor(Qt::blue));
        // A photo taken now is the frame in sight.
        takePhoto(cam);
        // (568, 320) is the centre of a 1136 × 640 photo.
        QCOMPARE(QColor(cam->imageArray().first().pixel(568, 320)), QColor(Qt::blue));
    }

private:
    // Each open() makes a new phone and presents a camera with the given maximum, minimum and
    // onlyOne. By default the camera reads the fixture frames folder. The clock then moves 700 ms,
    // so the camera is in view when open() returns.
    SimpleCam *open(int max, int min, bool onlyOne = false, CameraFrameSource *source = nullptr)
    {
        m_phone = std::make_unique<PhoneFixture>();
        m_phone->plainScreen();
        auto *cam = new SimpleCam(source ? source : new FolderFrameSource(m_frames->path(), 0));
        cam->setDelegate(&m_answers);
        cam->setMaxPicNumber(max);
        cam->setMinPicNumber(min);
        cam->setOnlyOne(onlyOne);
        m_phone->window->topViewController()->presentViewController(cam, true);
        m_clock->advance(400); // presented, faded in
        m_clock->advance(300);
        return cam;
    }

    // A tap through the window at the widget's centre; what lies there gets it.
    QWidget *tap(QWidget *widget)
    {
        // The tap lands on whatever lies at the widget's centre in the window, and that widget is
        // returned, so callers can tell whether the intended control was hit.
        return PhoneFixture::tapAt(m_phone->window, widget->mapTo(m_phone->window, widget->rect().center()));
    }

    static FolderFrameSource *frameSource(SimpleCam *cam)
    {
        // qobject_cast gives null when the source is not a folder source. The tests that use it
        // run on open()'s default source.
        return qobject_cast<FolderFrameSource *>(cam->frameSource());
    }

    // The helper makes sure a frame is in sight, presses the shutter, and waits for
    // captureFinished. It checks that the list grew by one and that the shutter was disabled
    // during the capture and enabled again after it.
    void takePhoto(SimpleCam *cam)
    {
        if (cam->imageStreamV()->currentFrame().isNull()) {
            QVERIFY(frameSource(cam)->deliverNextFrame());
            QTRY_VERIFY_WITH_TIMEOUT(!cam->imageStreamV()->currentFrame().isNull(), LongWaitMs);
        }
        QSignalSpy taken(cam, &SimpleCam::captureFinished);
        const auto before = cam->imageArray().size();
        QVERIFY(PhoneFixture::tap(cam->Button_capture()));
        QVERIFY(cam->isCapturing());
        QVERIFY(!cam->Button_capture()->isEnabled()); // no overlapping captures
        QTRY_COMPARE_WITH_TIMEOUT(taken.size(), 1, LongWaitMs);
        QCOMPARE(cam->imageArray().size(), before + 1);
        QVERIFY(cam->Button_capture()->isEnabled());
    }

    // A temporary home made fresh for each test.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<QTemporaryDir> m_frames;
    // The hand-stepped clock the camera's timed steps wait on in these tests.
    std::unique_ptr<ui::ManualScheduler> m_clock;
    // Replaced on each open(), and dropped first in cleanup.
    std::unique_ptr<PhoneFixture> m_phone;
    // The same record is handed to every camera by address, and it lives on the test object.
    Answers m_answers;
};

QTEST_MAIN(tst_SimpleCam)
#include "tst_SimpleCam.moc"
