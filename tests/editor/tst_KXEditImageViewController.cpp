// The photo editor driven through its real bars, canvas, slider, chooser and title field:
// each tool's result as pixels and size, the single answer of save / delete / cancel, the turn
// that a cancel does not undo, and the logo title remembered in user defaults.
#include "editor/KXEditImageViewController.h"
#include "platform/UserDefaults.h"
#include "screens/Toast.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TempHome.h"
#include "ui/Button.h"
#include "ui/Images.h"
#include "ui/ManualScheduler.h"

#include <QTest>

#include <memory>
#include <optional>

namespace {
// Red, green / blue, yellow quadrants: a turn shows where the top-left corner went.
QImage quadrants(int w = 1280, int h = 960)
{
    // Every row starts from the same four-colour photo; the default 1280 x 960 is the size that
    // the rows' full, turned and shown sizes in tools_data are worked out from.
    return exifjpeg::quadrants(w, h);
}

// Reports whether any exactly white pixel is present, looking only at every second column of every
// second row, so a quarter of the pixels are checked.
bool hasWhite(const QImage &image)
{
    // After conversion to RGB32, pixel() gives 0xffRRGGBB, so the mask drops the alpha byte and
    // only pure white (all three channels at 255) counts; near-white JPEG noise does not.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 2)
        for (int x = 0; x < rgb.width(); x += 2)
            if ((rgb.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                return true;
    return false;
}

// The changing button is always the left one, while buttons is the set still held after the event,
// so a release passes Qt::NoButton; sendEvent delivers at once, so the widget has handled the
// event when this returns.
void sendMouse(QWidget *w, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
} // namespace

// Each test gets a fresh temporary home, manual clock and phone window, and every answer the
// editor gives lands in m_answers, one entry per call of its editFinishImage callback.
class tst_KXEditImageViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new TempHome per test is what lets logoTitleIsRememberedAndRestored expect no stored
        // logo title when it starts.
        m_home = std::make_unique<TempHome>();
        m_clock = std::make_unique<ui::ManualScheduler>();
        m_phone = std::make_unique<PhoneFixture>();
        m_phone->plainScreen();
        // Answers left over from an earlier test would break each test's count of exactly one or
        // zero answers.
        m_answers.clear();
    }
    void cleanup()
    {
        // Torn down in the reverse order of init, so the phone goes before the clock and the home
        // it was made on.
        m_phone.reset();
        m_clock.reset();
        m_home.reset();
    }

    // Each row's actions are played in order through act, then Save is tapped once; the row gives
    // the saved image's size, its top-left colour and whether white marks are expected.
    void tools_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<bool>("white"); // white marks: strokes or the stamp
        const QColor red(Qt::red), blue(Qt::blue), yellow(Qt::yellow);
        // A 1280 x 960 photo is shown 426.67 x 320 points; a paint or logo confirm renders it at
        // that size times 2.
        const QSize full(1280, 960), turned(960, 1280), shown(853, 640);
        // With nothing done, Save answers the photo at its full pixel size.
        QTest::newRow("save untouched") << QStringList{} << full << red << false;
        // The quarter turn is clockwise: the blue bottom-left quadrant becomes the top-left, and
        // width and height swap to 960 x 1280.
        QTest::newRow("turn") << QStringList{QStringLiteral("rotate"), QStringLiteral("settle")} << turned
                              << blue << false;
        // Two turns make a half turn, so the yellow bottom-right quadrant ends at the top-left and
        // the size is 1280 x 960 again.
        QTest::newRow("two quick turns")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("rotate"), QStringLiteral("settle")}
            << full << yellow << false;
        // No settle comes before Save, yet the result is already turned: a save does not wait for
        // the turn's animation.
        QTest::newRow("save while turning")
            << QStringList{QStringLiteral("rotate")} << turned << blue << false;
        // The middle of the track (value 0) leaves the red unchanged.
        QTest::newRow("brightness 0")
            << QStringList{QStringLiteral("brightness"), QStringLiteral("slide:0"), QStringLiteral("confirm")}
            << full << red << false;
        // +50% adds about half of 255 to each channel, clamped: red (255, 0, 0) becomes (255, 128,
        // 128).
        QTest::newRow("brightness +50%")
            << QStringList{QStringLiteral("brightness"), QStringLiteral("slide:1"), QStringLiteral("confirm")}
            << full << QColor(255, 128, 128) << false;
        // -50% takes half away: red 255 becomes 128, while the zero channels stay at 0.
        QTest::newRow("brightness -50%") << QStringList{QStringLiteral("brightness"),
                                                        QStringLiteral("slide:-1"), QStringLiteral("confirm")}
                                         << full << QColor(128, 0, 0) << false;
        QTest::newRow("brightness cancelled")
            << QStringList{QStringLiteral("brightness"), QStringLiteral("slide:1"), QStringLiteral("cancel")}
            << full << red << false;
        // The tool works on the turned photo, so the blue top-left (0, 0, 255) is halved to (0, 0,
        // 128).
        QTest::newRow("brightness after a turn")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("settle"), QStringLiteral("brightness"),
                           QStringLiteral("slide:-1"), QStringLiteral("confirm")}
            << turned << QColor(0, 0, 128) << false;
        // A cancel of a tool opened after the turn leaves the turn in place.
        QTest::newRow("a turn survives a cancel")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("settle"), QStringLiteral("brightness"),
                           QStringLiteral("cancel")}
            << turned << blue << false;
        // A tool opened while a turn is still on its way works on the turned photo, and its
        // cancel returns to that photo, whenever the turn's animation would have ended.
        const QSize turnedShown(480, 640);
        // This row and the next differ only in whether the turn settles before or after the
        // cancel; both end at the turned photo.
        QTest::newRow("brightness cancelled, opened within a turn")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("brightness"), QStringLiteral("slide:1"),
                           QStringLiteral("settle"), QStringLiteral("cancel")}
            << turned << blue << false;
        QTest::newRow("brightness cancelled within a turn")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("brightness"), QStringLiteral("slide:1"),
                           QStringLiteral("cancel"), QStringLiteral("settle")}
            << turned << blue << false;
        // Blue (0, 0, 255) at +50% becomes (128, 128, 255).
        QTest::newRow("brightness confirmed, opened within a turn")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("brightness"), QStringLiteral("slide:1"),
                           QStringLiteral("settle"), QStringLiteral("confirm")}
            << turned << QColor(128, 128, 255) << false;
        QTest::newRow("paint cancelled, opened within a turn")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("paint"), QStringLiteral("stroke"),
                           QStringLiteral("settle"), QStringLiteral("cancel")}
            << turned << blue << false;
        // A confirmed paint renders at the shown size of the turned photo: 320 points high, so 240
        // points wide, and twice that is 480 x 640.
        QTest::newRow("paint confirmed, opened within a turn")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("paint"), QStringLiteral("stroke"),
                           QStringLiteral("settle"), QStringLiteral("confirm")}
            << turnedShown << blue << true;
        QTest::newRow("logo cancelled, opened within a turn")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("logo"), QStringLiteral("settle"),
                           QStringLiteral("cancel")}
            << turned << blue << false;
        QTest::newRow("logo confirmed, opened within a turn")
            << QStringList{QStringLiteral("rotate"), QStringLiteral("logo"), QStringLiteral("settle"),
                           QStringLiteral("confirm")}
            << turnedShown << blue << true;
        // The stroke runs down at x = 160, far from pixel (2, 2), so the corner stays red while
        // the marks add white.
        QTest::newRow("paint") << QStringList{QStringLiteral("paint"), QStringLiteral("stroke"),
                                              QStringLiteral("confirm")}
                               << shown << red << true;
        // A press and a release with no move between them leave no white mark.
        QTest::newRow("paint, a tap only")
            << QStringList{QStringLiteral("paint"), QStringLiteral("tap"), QStringLiteral("confirm")} << shown
            << red << false;
        // Cancelling the paint tool drops the shown-size rendering, and Save answers the full 1280
        // x 960 photo.
        QTest::newRow("paint cancelled")
            << QStringList{QStringLiteral("paint"), QStringLiteral("stroke"), QStringLiteral("cancel")}
            << full << red << false;
        // The stamp's artwork carries white (its car), so a stamped photo has white pixels.
        QTest::newRow("logo") << QStringList{QStringLiteral("logo"), QStringLiteral("confirm")} << shown
                              << red << true;
        // A cancelled logo adds no stamp and keeps the full size.
        QTest::newRow("logo cancelled")
            << QStringList{QStringLiteral("logo"), QStringLiteral("cancel")} << full << red << false;
    }
    // Plays one row of tools_data, then checks the single answer's size, scale and colours, and
    // checks that the editor has left the top.
    void tools()
    {
        QFETCH(QStringList, actions);
        QFETCH(QSize, size);
        QFETCH(QColor, topLeft);
        QFETCH(bool, white);
        KXEditImageViewController *editor = open(quadrants());
        for (const QString &action : actions)
            act(editor, action);
        // In NoTool mode this button is the final save; inside a tool it confirms, so every row
        // ends with a confirm or a cancel before it.
        QVERIFY(PhoneFixture::tap(editor->toolBarLeft()->button(EditImageToolBar::SaveTag)));
        QCOMPARE(m_answers.size(), 1);
        // The callback always stores an engaged optional, so value() holds the saved image.
        const QImage result = m_answers.first().value();
        QCOMPARE(result.size(), size);
        // Even when it is rendered at twice the point size, the answered image carries a pixel
        // ratio of 1.
        QCOMPARE(result.devicePixelRatio(), 1.0);
        const QColor got(result.pixel(2, 2));
        // A tolerance of 2 per channel absorbs JPEG rounding, such as 127 or 128 for half of 255.
        QVERIFY2(std::abs(got.red() - topLeft.red()) <= 2 && std::abs(got.green() - topLeft.green()) <= 2 &&
                     std::abs(got.blue() - topLeft.blue()) <= 2,
                 qPrintable(got.name()));
        QCOMPARE(hasWhite(result), white);
        // The 400 ms let the closing animation finish before the top controller is checked.
        m_clock->advance(400);
        QVERIFY(!m_phone->window->topViewController() || m_phone->window->topViewController() != editor);
    }

    void saveUntouchedKeepsEveryPixel()
    {
        // The odd 333 x 211 size would show any scaling, such as through the shown size, because
        // the comparison below is pixel-exact.
        const QImage photo = quadrants(333, 211);
        KXEditImageViewController *editor = open(photo);
        QVERIFY(PhoneFixture::tap(editor->toolBarLeft()->button(EditImageToolBar::SaveTag)));
        QCOMPARE(m_answers.size(), 1);
        QCOMPARE(m_answers.first()->convertToFormat(QImage::Format_RGB32), photo);
    }

    // Cancel answers nothing; Delete answers once, with a null image.
    void answers_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("answers");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("cancel answers nothing") << int(EditImageToolBar::CancelTag) << 0 << false;
        QTest::newRow("delete answers no image at once") << int(EditImageToolBar::DeleteTag) << 1 << true;
    }
    void answers()
    {
        QFETCH(int, tag);
        QFETCH(int, answers);
        QFETCH(bool, deleted);
        KXEditImageViewController *editor = open(quadrants());
        // Delete lives on the right bar, while Cancel and Save live on the left.
        EditImageToolBar *bar =
            tag == EditImageToolBar::DeleteTag ? editor->toolBarRight() : editor->toolBarLeft();
        QVERIFY(PhoneFixture::tap(bar->button(tag)));
        // A second tap while it closes answers nothing more.
        QVERIFY(PhoneFixture::tap(bar->button(tag)));
        QCOMPARE(m_answers.size(), answers);
        if (deleted)
            QVERIFY(m_answers.first()->isNull());
        // The QPointer becomes null when the editor is deleted, which is how the test sees that it
        // went away.
        QPointer<KXEditImageViewController> gone(editor);
        m_clock->advance(400);
        // No event loop runs here, so deferred deletes must be sent by hand for the editor's
        // deleteLater to take effect.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone);
    }

    // Opening a tool renames Save to 确定 and shows the slider, and within 300 ms the right bar
    // slides down to the long side, out of sight; a cancel brings both back.
    void toolModesSwapTheSaveTitleAndSlideTheToolBar()
    {
        KXEditImageViewController *editor = open(quadrants());
        ui::Button *save = editor->toolBarLeft()->button(EditImageToolBar::SaveTag);
        QCOMPARE(save->currentTitle(), QStringLiteral("保存"));
        act(editor, QStringLiteral("brightness"));
        QCOMPARE(editor->type(), int(KXEditImageViewController::BrightnessTool));
        QCOMPARE(save->currentTitle(), QStringLiteral("确定"));
        QVERIFY(editor->sliderBrightness()->isVisible());
        m_clock->advance(300);
        QCOMPARE(editor->toolBarRight()->y(), int(KXEditImageViewController::longSide())); // out of sight
        act(editor, QStringLiteral("cancel"));
        m_clock->advance(300);
        QCOMPARE(editor->type(), int(KXEditImageViewController::NoTool));
        QCOMPARE(save->currentTitle(), QStringLiteral("保存"));
        // Its resting place is 53 points above the long side.
        QCOMPARE(editor->toolBarRight()->y(), int(KXEditImageViewController::longSide() - 53));
        QVERIFY(!editor->sliderBrightness()->isVisible());
    }

    // The default stamp sits at half the artwork's point size, flush with the photo's right edge
    // and 3 points above its bottom edge.
    void logoStampsAtTheDefaultPlace()
    {
        KXEditImageViewController *editor = open(quadrants());
        act(editor, QStringLiteral("logo"));
        QVERIFY(editor->showLogoView()->isVisible());
        QVERIFY(editor->editImageview()->isStampVisible());
        const QSizeF art = ui::Images::pointSize(QStringLiteral("show_logo_1"));
        const QSizeF shown = editor->editImageview()->shownSize();
        const QRectF expected(shown.width() - art.width() / 2, shown.height() - art.height() / 2 - 3,
                              art.width() / 2, art.height() / 2);
        QCOMPARE(editor->editImageview()->stamp().frame, expected);
        QVERIFY(!editor->editImageview()->stamp().titled());

        // Dragging keeps it 3 points inside the photo's edges.
        editor->editImageview()->dragStamp(-10000);
        QCOMPARE(editor->editImageview()->stamp().frame.left(), 3.0);
        editor->editImageview()->dragStamp(10000);
        QCOMPARE(editor->editImageview()->stamp().frame.right(), shown.width() - 3);

        // Another style from the chooser.
        QVERIFY(PhoneFixture::tap(editor->showLogoView()->tiles().at(2)));
        QCOMPARE(editor->logoIndex(), 2);
        QCOMPARE(editor->editImageview()->stamp().style, 2);
    }

    // The default place is flush with the right edge, beyond the 3-point limit; the stamp moves
    // only once the finger's net travel goes back past where it stopped.
    void stampBeyondTheRightLimitFollowsOnlyAfterTheFingerComesBack()
    {
        KXEditImageViewController *editor = open(quadrants());
        act(editor, QStringLiteral("logo"));
        EditPhotoView *view = editor->editImageview();
        const qreal start = view->stamp().frame.left();
        view->dragStamp(10); // towards the side it lies beyond: kept, not moved
        QCOMPARE(view->stamp().frame.left(), start);
        // After +10 and -6 the finger is still 4 points to the right of where the stamp stopped.
        view->dragStamp(-6); // not yet back where it stopped
        QCOMPARE(view->stamp().frame.left(), start);
        // Adding -5 takes it 1 point past that place, so the stamp moves and the clamp puts its
        // right edge at the shown width minus 3.
        view->dragStamp(-5); // past it: moves, and the clamp brings it inside
        QCOMPARE(view->stamp().frame.right(), view->shownSize().width() - 3);
    }

    // Titles of up to six characters are applied; seven are refused with a toast, and an empty
    // title is refused without one.
    void titles_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("toast");
        QTest::newRow("six characters") << QStringLiteral("诚信二手车行") << true << false;
        QTest::newRow("one character") << QStringLiteral("车") << true << false;
        QTest::newRow("seven characters") << QStringLiteral("诚信二手车商行") << false << true;
        QTest::newRow("empty") << QString() << false << false;
    }
    void titles()
    {
        QFETCH(QString, typed);
        QFETCH(bool, applied);
        QFETCH(bool, toast);
        KXEditImageViewController *editor = open(quadrants());
        act(editor, QStringLiteral("logo"));
        const QRectF before = editor->editImageview()->stamp().frame;
        // Typing replaces the field's text and presses Return, which is what commits it.
        type(editor, typed);
        const auto stamp = editor->editImageview()->stamp();
        QCOMPARE(stamp.titled(), applied);
        QCOMPARE(!Toast::visibleToasts().isEmpty(), toast);
        if (applied) {
            QCOMPARE(stamp.title, typed);
            const QSizeF art = ui::Images::pointSize(QStringLiteral("logo_1"));
            // Bottom edge kept; right edge 3 points left of where it was.
            QCOMPARE(stamp.frame.bottom(), before.bottom());
            QCOMPARE(stamp.frame.right(), before.right() - 3);
            // A titled stamp swaps to the logo_1 artwork, again at half its point size, anchored
            // by its bottom-right corner moved 3 points left.
            QCOMPARE(stamp.frame.size(), art / 2);
        } else {
            QCOMPARE(stamp.frame, before);
        }
        if (toast)
            QCOMPARE(editor->logoTitleTextField()->text(), typed); // stays in the field
        // Moves the manual clock on so that timers started in this row, such as the toast's, get
        // their turn before the row ends.
        m_clock->advance(3000);
    }

    void logoTitleIsRememberedAndRestored()
    {
        // Nothing is stored yet in this test's fresh home.
        QVERIFY(!UserDefaults::standardUserDefaults().contains(KXEditImageViewController::LogoTitleKey));
        {
            KXEditImageViewController *editor = open(quadrants());
            QCOMPARE(editor->logoTitleTextField()->text(), QString());
            act(editor, QStringLiteral("logo"));
            type(editor, QStringLiteral("诚信车行"));
            act(editor, QStringLiteral("confirm"));
            QCOMPARE(
                UserDefaults::standardUserDefaults().stringForKey(KXEditImageViewController::LogoTitleKey),
                QStringLiteral("诚信车行"));
            // The first editor is cancelled and given 400 ms to close before a second editor opens
            // on the same window.
            QVERIFY(PhoneFixture::tap(editor->toolBarLeft()->button(EditImageToolBar::CancelTag)));
            m_clock->advance(400);
        }
        // The next editor shows it in the field and stamps it as soon as the logo tool opens.
        KXEditImageViewController *editor = open(quadrants());
        QCOMPARE(editor->logoTitleTextField()->text(), QStringLiteral("诚信车行"));
        act(editor, QStringLiteral("logo"));
        QCOMPARE(editor->editImageview()->stamp().title, QStringLiteral("诚信车行"));
        // An empty field on confirm stamps the plain artwork; the remembered title is stored again.
        type(editor, QString());
        QVERIFY(!editor->editImageview()->stamp().titled());
        act(editor, QStringLiteral("confirm"));
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(KXEditImageViewController::LogoTitleKey),
                 QStringLiteral("诚信车行"));
        QCOMPARE(editor->logoTitleTextField()->text(), QStringLiteral("诚信车行"));
    }

    void aStampTapOpensTheTitleBarOverTheKeyboard()
    {
        KXEditImageViewController *editor = open(quadrants());
        act(editor, QStringLiteral("logo"));
        EditPhotoView *view = editor->editImageview();
        // The stamp's frame is in shown-photo points, so photoTransform maps its centre into the
        // view's coordinates for the tap.
        const QPointF centre = view->photoTransform().map(view->stamp().frame.center());
        QVERIFY(PhoneFixture::tap(view, centre.toPoint()));
        // After 400 ms the title bar is on screen and the text field is editing.
        m_clock->advance(400);
        QVERIFY(editor->textFieldBgView()->isVisible());
        QVERIFY(editor->logoTitleTextField()->isEditing());
    }

private:
    KXEditImageViewController *open(const QImage &image)
    {
        auto *editor = new KXEditImageViewController(image);
        // The callback is set before the editor is presented, so not even an early answer is
        // missed; a null image from Delete is stored as an engaged optional holding a null image.
        editor->editFinishImage([this](const QImage &edited) { m_answers.append(edited); });
        m_phone->window->topViewController()->presentViewController(editor, false);
        // Lets the toolbar buttons' opening animation finish, so the taps in each test land on
        // buttons at rest.
        m_clock->advance(400); // the buttons' turn
        return editor;
    }

    void act(KXEditImageViewController *editor, const QString &action)
    {
        // QTest macros inside this lambda return only from the lambda, and those in act only from
        // act, so a failed tap is recorded while the calling test carries on.
        const auto tool = [editor](int tag) {
            QVERIFY(PhoneFixture::tap(editor->toolBarRight()->button(tag)));
        };
        if (action == QLatin1String("rotate"))
            tool(EditImageToolBar::RotateTag);
        else if (action == QLatin1String("settle"))
            m_clock->advance(400);
        else if (action == QLatin1String("brightness"))
            tool(EditImageToolBar::BrightnessTag);
        else if (action == QLatin1String("paint"))
            tool(EditImageToolBar::PaintTag);
        else if (action == QLatin1String("logo"))
            tool(EditImageToolBar::AddLabelTag);
        else if (action == QLatin1String("confirm"))
            QVERIFY(PhoneFixture::tap(editor->toolBarLeft()->button(EditImageToolBar::SaveTag)));
        else if (action == QLatin1String("cancel"))
            QVERIFY(PhoneFixture::tap(editor->toolBarLeft()->button(EditImageToolBar::CancelTag)));
        else if (action.startsWith(QLatin1String("slide:"))) {
            // -1 the top end of the track (-50%), 0 its middle, 1 its bottom end (+50%).
            BrightnessSlider *slider = editor->sliderBrightness();
            // The digits after "slide:" give -1, 0 or 1, mapped to y = 0, Length / 2 or Length on
            // the track.
            const int where = action.mid(6).toInt();
            const QPointF at(5, BrightnessSlider::Length / 2 * (1 + where));
            sendMouse(slider, QEvent::MouseButtonPress, QPointF(5, 100), Qt::LeftButton);
            sendMouse(slider, QEvent::MouseMove, at, Qt::LeftButton);
            sendMouse(slider, QEvent::MouseButtonRelease, at, Qt::NoButton);
            // These three places give the slider values -0.5, 0 and 0.5.
            QCOMPARE(slider->value(), 0.5 * where);
        } else if (action == QLatin1String("stroke") || action == QLatin1String("tap")) {
            MyView *canvas = editor->drawView();
            // The canvas is visible only while the paint tool is open, so a stroke or tap needs a
            // "paint" before it.
            QVERIFY(canvas->isVisible());
            const QPointF from(160, 200), to(160, 380);
            sendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
            if (action == QLatin1String("stroke"))
                for (int i = 1; i <= 10; ++i)
                    sendMouse(canvas, QEvent::MouseMove, from + (to - from) * i / 10, Qt::LeftButton);
            sendMouse(canvas, QEvent::MouseButtonRelease, to, Qt::NoButton);
        } else {
            // An unknown action word fails the test and names the word.
            QFAIL(qPrintable(action));
        }
    }

    void type(KXEditImageViewController *editor, const QString &text)
    {
        ui::TextField *field = editor->logoTitleTextField();
        field->becomeFirstResponder();
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<ui::ManualScheduler> m_clock;
    std::unique_ptr<PhoneFixture> m_phone;
    // One entry per editFinishImage call; tests check the count to prove that only one answer was
    // given.
    QList<std::optional<QImage>> m_answers;
};

// QTEST_MAIN creates the application the widgets need and runs every private slot as a test.
QTEST_MAIN(tst_KXEditImageViewController)
#include "tst_KXEditImageViewController.moc"
