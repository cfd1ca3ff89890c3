// The views the screens build with: labels, buttons, image views, text inputs with the
// simulated keyboard, scroll views with paging, tap recognisers. Driven with the mouse and the
// keyboard on real widgets in a shown phone window.
#include "platform/TextMeasure.h"
#include "tests/support/PhoneFixture.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ManualScheduler.h"
#include "ui/NavigationBar.h"
#include "ui/PageControl.h"
#include "ui/PhoneWindow.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "ui/TapRecognizer.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Each private slot is a QtTest case; init and cleanup run around every one, so each test gets a
// fresh phone window and screen, and no view made in one test is seen by the next.
class tst_Views : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void chineseTextUsesTheCjkFace();
    void theTextFaceDrawsAsTheFullFace_data();
    void theTextFaceDrawsAsTheFullFace();
    void labelLinesAndTruncation_data();
    void labelLinesAndTruncation();
    void oneLineIsElidedAsQtElides_data();
    void oneLineIsElidedAsQtElides();
    void measuringLimitsWidthAndWholeLines();
    void buttonStateLookupFallsBackToNormal();
    void buttonClickedOnlyOnReleaseInsideAndWhenEnabled();
    void buttonInsetsMoveContentByHalfTheDifference();
    void missingImageCountsAsAbsent();
    void imageViewKeepsResourceName();
    void keyboardNoticesFollowEditing();
    void anActivatedWindowBeginsNoEditing();
    void returnKeyAsksShouldReturn();
    void scrollViewPagesOnDrag();
    void dragStartingOnButtonScrollsWithoutClick();
    void tapRecognizerSeesTapsButNotDrags();
    void nestedTapRecognizersNewestFirst();
    void hiddenFlagIsTheViewsOwn();
    void removedViewShowsAgainWhenAdded();
    void backgroundsOfEveryHeightPaintAsOneFill_data();
    void backgroundsOfEveryHeightPaintAsOneFill();
    void pageControlAndSwitchFollowTaps();
    void opaqueViewsHideOnlyWhatTheyCover_data();
    void opaqueViewsHideOnlyWhatTheyCover();
    void viewsReadAsWhatTheyShow();

private:
    // Owns the phone window for one test; reset in cleanup, and early in
    // anActivatedWindowBeginsNoEditing, which builds a window of its own.
    std::unique_ptr<PhoneFixture> m_phone;
    // Borrowed from m_phone, so it is only good while m_phone holds a fixture; cleanup clears it
    // right after the reset.
    ui::PhoneWindow *m_window = nullptr;
    // The plain screen's view that most tests parent their views to, so those views live as long
    // as the fixture's window.
    ui::View *m_root = nullptr;
};

// Builds a fresh fixture, takes its window and plain screen, and waits until the window is exposed
// and active, since taps, focus and key clicks in the tests need a real, active window to land in.
void tst_Views::init()
{
    m_phone = std::make_unique<PhoneFixture>();
    m_window = m_phone->window;
    m_root = m_phone->plainScreen();
    // Fails the test before it runs if the fixture could not get its window on screen.
    QVERIFY(m_phone->exposed);
    // Activation is asked for and then awaited; without waiting, keyboard focus and QTest key
    // clicks could go nowhere.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

// Tears down the fixture and then flushes pending deferred deletes, so objects scheduled with
// deleteLater during the test are gone before the next init.
void tst_Views::cleanup()
{
    m_phone.reset();
    // Cleared after the reset because the pointer was borrowed from the fixture.
    m_window = nullptr;
    // DeferredDelete events are only handled by an event loop; sending them here deletes what the
    // test queued without one running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The system font must come at the requested pixel size, cover a CJK character, and use the same
// family list as the application font, with the full family last in that list so it is the final
// fallback for any glyph the earlier families lack.
void tst_Views::chineseTextUsesTheCjkFace()
{
    const QFont f = ui::Fonts::system(16);
    QCOMPARE(f.pixelSize(), 16);
    // QVERIFY2 prints the actual family name when the check fails.
    QVERIFY2(ui::Fonts::family().contains(QStringLiteral("WenQuanYi")), qPrintable(ui::Fonts::family()));
    QVERIFY(QFontMetricsF(f).inFont(QChar(0x767B))); // 登
    QCOMPARE(QApplication::font().families(), ui::Fonts::families());
    QCOMPARE(f.families(), ui::Fonts::families());
    QCOMPARE(ui::Fonts::families().last(), ui::Fonts::family());
}

// The cut text face draws what the full face draws: the screens' own texts, common characters,
// characters only the full face has, Latin text, bold.
void tst_Views::theTextFaceDrawsAsTheFullFace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("own text") << QStringLiteral("登  录 发布车源 拍照助手") << false;
    QTest::newRow("common characters") << QStringLiteral("北京恒信达二手车经纪有限公司") << false;
    QTest::newRow("rare characters") << QStringLiteral("龘靐齉爩") << false;
    QTest::newRow("mixed with Latin and digits") << QStringLiteral("会员ID：20481 奥迪A4L 2.0TFSI") << false;
    QTest::newRow("bold") << QStringLiteral("车源状态 商机线索 9:41") << true;
}
// Draws the row's text once with the whole family list and once with only the full family, then
// compares pixels, advance and line height; any glyph the cut face draws or measures differently
// shows up as a difference.
void tst_Views::theTextFaceDrawsAsTheFullFace()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    // With fewer than two families there is no cut face, and the comparison would only set the
    // font against itself, so the row is skipped.
    if (ui::Fonts::families().size() < 2)
        QSKIP("the build cut no text face (needs python3-fonttools)");
    // Same white 300 by 40 canvas, pen and alignment for both fonts, so the two images can be
    // compared pixel by pixel.
    const auto drawn = [&](const QFont &font) {
        QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
        return image;
    };
    const QFont both = bold ? ui::Fonts::boldSystem(17) : ui::Fonts::system(17);
    QFont fullOnly = both;
    // Keeps the size and weight of the font under test while leaving only the full family, so only
    // the face differs between the two drawings.
    fullOnly.setFamilies({ui::Fonts::family()});
    QCOMPARE(drawn(both), drawn(fullOnly));
    QCOMPARE(QFontMetricsF(both).horizontalAdvance(text), QFontMetricsF(fullOnly).horizontalAdvance(text));
    QCOMPARE(QFontMetricsF(both).height(), QFontMetricsF(fullOnly).height());
}

void tst_Views::labelLinesAndTruncation_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expectedLines");
    QTest::addColumn<bool>("elided");
    QTest::newRow("one line truncates the tail") << 1 << 40 << 1 << true;
    QTest::newRow("any number of lines in a tall frame") << 0 << 400 << 4 << false;
    QTest::newRow("limited to two lines") << 2 << 400 << 2 << true;
    QTest::newRow("as many lines as the frame holds") << 0 << 45 << 2 << true;
}

// visibleLines gives the lines as drawn; when nothing is elided, joining them with no separator
// must give back the whole text, so wrapping this spaceless text loses and adds no characters.
void tst_Views::labelLinesAndTruncation()
{
    QFETCH(int, lines);
    QFETCH(int, height);
    QFETCH(int, expectedLines);
    QFETCH(bool, elided);
    auto *label = new ui::Label(QRectF(0, 0, 100, height), m_root);
    label->setFont(ui::Fonts::system(16));
    label->setNumberOfLines(lines);
    const QString text = QStringLiteral("这是一条相当长的车源描述文字需要换行显示");
    label->setText(text);
    const QStringList shown = label->visibleLines();
    QCOMPARE(shown.size(), expectedLines);
    // U+2026 is the horizontal ellipsis character the label appends when it cuts text.
    QCOMPARE(shown.last().endsWith(QChar(0x2026)), elided);
    if (!elided)
        QCOMPARE(shown.join(QString()), text);
}

// Each of three texts (long mixed, short CJK, Latin) is crossed with the three truncation modes;
// the mode is kept as an int column and turned back with LineBreak(mode) in the test.
void tst_Views::oneLineIsElidedAsQtElides_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    for (const char *text : {"大众 帕萨特 2014款 1.8TSI DSG 尊荣版", "刷新", "Audi A6L 2.0T"}) {
        // addRow fills %s with the text, so each row name shows both the text and the mode.
        QTest::addRow("%s, tail", text) << QString::fromUtf8(text) << int(LineBreak::TruncateTail);
        QTest::addRow("%s, head", text) << QString::fromUtf8(text) << int(LineBreak::TruncateHead);
        QTest::addRow("%s, middle", text) << QString::fromUtf8(text) << int(LineBreak::TruncateMiddle);
    }
}

// A one-line label shows what QFontMetricsF::elidedText gives at its width, at every width
// around the text's own (to Qt's 1/64 of a point): whole when it fits, elided when it does not.
void tst_Views::oneLineIsElidedAsQtElides()
{
    // Fetches the row, then sweeps the label's width across the text's own advance, checking the
    // label against Qt's elidedText at each width.
    QFETCH(QString, text);
    QFETCH(int, mode);
    const QFont font = ui::Fonts::system(15);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    // Maps the label's mode to Qt's: head cuts the start (ElideLeft), middle cuts the centre, and
    // any other mode, tail here, cuts the end.
    const Qt::TextElideMode qtMode = mode == int(LineBreak::TruncateHead)     ? Qt::ElideLeft
                                     : mode == int(LineBreak::TruncateMiddle) ? Qt::ElideMiddle
                                                                              : Qt::ElideRight;
    auto *label = new ui::Label(QRectF(0, 0, 100, 30), m_root);
    label->setFont(font);
    label->setLineBreakMode(LineBreak(mode));
    label->setText(text);
    // Widths are whole points (frames are); the label elides at its width + 0.5.
    for (qreal w = std::floor(advance - 0.5) - 2; w <= std::ceil(advance) + 2; w += 1) {
        // The nudges probe 1/64 of a point either side of each whole width, the smallest step Qt's
        // text metrics resolve.
        for (qreal nudge : {-1.0 / 64, 0.0, 1.0 / 64}) {
            label->setFrame(QRectF(0, 0, w + nudge, 30));
            // Uses the width the label kept after setFrame rather than w, so the check follows
            // whatever rounding the label applies to its frame.
            const QString expected = QFontMetricsF(font).elidedText(text, qtMode, label->width() + 0.5);
            QCOMPARE(label->visibleLines(), QStringList{expected});
        }
    }
}

// TextMeasure::size fits text within a bounding size and reports the space it takes, in whole
// lines.
void tst_Views::measuringLimitsWidthAndWholeLines()
{
    const QFont f = ui::Fonts::system(16);
    const qreal lh = TextMeasure::lineHeight(f);
    // Empty text takes no space whatever the bound.
    QCOMPARE(TextMeasure::size(QString(), f, QSizeF(100, 100)), QSizeF(0, 0));
    const QSizeF one =
        TextMeasure::size(QStringLiteral("在售"), f, QSizeF(TextMeasure::Unbounded, TextMeasure::Unbounded));
    // A single unbounded line is one line height rounded up; taking 1e-6 off first keeps a height
    // that is whole up to float error, e.g. 19.0000001, at 19 rather than 20.
    QCOMPARE(one.height(), std::ceil(lh - 1e-6));
    const QString longText = QString(QStringLiteral("商机线索")).repeated(30);
    // 120 characters cannot fit 256 points across, so the text wraps; the result must stay within
    // both bounds and take more than two lines.
    const QSizeF wrapped = TextMeasure::size(longText, f, QSizeF(256, 454.4));
    QVERIFY(wrapped.width() <= 256);
    QVERIFY(wrapped.height() <= 454.4);
    QVERIFY(wrapped.height() > 2 * lh);
    // A bound of two and a half lines drops the half line instead of showing part of it.
    const QSizeF capped = TextMeasure::size(longText, f, QSizeF(256, lh * 2.5));
    QCOMPARE(capped.height(), std::ceil(2 * lh - 1e-6)); // whole lines only
}

// A button keeps titles and colours per state; a state with none of its own uses the normal one.
// Selected has a title but no colour, highlighted a colour but no title.
void tst_Views::buttonStateLookupFallsBackToNormal()
{
    auto *b = new ui::Button(QRectF(0, 0, 80, 40), m_root);
    b->setTitle(QStringLiteral("登  录"));
    b->setTitleColor(Qt::white);
    b->setTitleColor(Qt::gray, ui::Button::Highlighted);
    b->setTitle(QStringLiteral("  正在登录..."), ui::Button::Selected);
    QCOMPARE(b->currentTitle(), QStringLiteral("登  录"));
    b->setSelected(true);
    QCOMPARE(b->currentTitle(), QStringLiteral("  正在登录..."));
    QCOMPARE(b->currentTitleColor(), QColor(Qt::white)); // no colour of its own for selected
    b->setSelected(false);
    // Holding the button down makes it report Highlighted while it is not selected.
    b->setDown(true);
    QCOMPARE(b->currentState(), ui::Button::Highlighted);
    QCOMPARE(b->currentTitleColor(), QColor(Qt::gray));
    QCOMPARE(b->currentTitle(), QStringLiteral("登  录"));
    b->setDown(false);
    b->setEnabled(false);
    QCOMPARE(b->currentState(), ui::Button::Disabled);
}

// A click needs a press and a release inside the button while it is enabled; being selected does
// not stop it.
void tst_Views::buttonClickedOnlyOnReleaseInsideAndWhenEnabled()
{
    auto *b = new ui::Button(QRectF(20, 20, 80, 40), m_root);
    QSignalSpy clicked(b, &ui::Button::clicked);
    QVERIFY(PhoneFixture::tap(b));
    QCOMPARE(clicked.count(), 1);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    // (200, 200) in the button's coordinates is outside its 80 by 40 frame, so this press ends
    // without a click.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 200)); // let go outside
    QCOMPARE(clicked.count(), 1);
    b->setEnabled(false);
    QVERIFY(PhoneFixture::tap(b));
    QCOMPARE(clicked.count(), 1);
    b->setEnabled(true);
    b->setSelected(true); // selected buttons still take taps
    QVERIFY(PhoneFixture::tap(b));
    QCOMPARE(clicked.count(), 2);
}

// Edge insets move the image and title by half the difference between their left and right insets.
void tst_Views::buttonInsetsMoveContentByHalfTheDifference()
{
    auto *b = new ui::Button(QRectF(0, 0, 74, 36), m_root);
    QPixmap arrow(20, 12);
    // 20 by 12 pixels at a ratio of 2 is 10 by 6 points, the size the image rect must have.
    arrow.setDevicePixelRatio(2);
    arrow.fill(Qt::blue);
    b->setImage(arrow);
    b->setTitle(QStringLiteral("3"));
    const QRectF image0 = b->imageRect();
    const QRectF title0 = b->titleRect();
    QCOMPARE(image0.size(), QSizeF(10, 6));
    QCOMPARE(image0.right(), title0.left()); // the image sits left of the title
    b->setImageEdgeInsets(QMarginsF(50, 0, 0, 0));
    b->setTitleEdgeInsets(QMarginsF(0, 0, 24, 0));
    // Image insets of 50 left and 0 right move it by (50 - 0) / 2 = 25 to the right.
    QCOMPARE(b->imageRect().left(), image0.left() + 25);
    // Title insets of 0 left and 24 right move it by (0 - 24) / 2 = -12, to the left.
    QCOMPARE(b->titleRect().left(), title0.left() - 12);
    QVERIFY(b->imageRect().right() <= 74); // the arrow stays on the button
}

// A name with no resource gives a null pixmap, and the empty name does not exist; a name resolves
// with or without its .png extension.
void tst_Views::missingImageCountsAsAbsent()
{
    QVERIFY(ui::Images::named(QStringLiteral("no-such-picture")).isNull());
    QVERIFY(!ui::Images::exists(QString()));
    QVERIFY(ui::Images::exists(QStringLiteral("mfanhui")));
    QVERIFY(ui::Images::exists(QStringLiteral("mfanhui.png")));
    // Drawn at twice the size: the point size is half the pixels.
    const QPixmap pm = ui::Images::named(QStringLiteral("Upload-success@2x"));
    // An @2x image reports its point size as half its pixel size in each direction.
    QCOMPARE(ui::Images::pointSize(pm), QSize(32, 32));
    auto *b = new ui::Button(QRectF(0, 0, 50, 44), m_root);
    b->setImage(QStringLiteral("no-such-picture"));
    // A button given a missing image has no image and an image rect of zero width.
    QVERIFY(b->currentImage().isNull());
    QCOMPARE(b->imageRect().width(), 0.0);
}

// An image view keeps the resource name it was given, even a non-Latin one; a name that resolves
// to nothing clears both the image and the stored name rather than keeping the old ones.
void tst_Views::imageViewKeepsResourceName()
{
    auto *v = new ui::ImageView(QRectF(0, 0, 40, 40), m_root);
    v->setImageNamed(QStringLiteral("Flagged-拷贝"));
    QCOMPARE(v->imageName(), QStringLiteral("Flagged-拷贝"));
    QVERIFY(v->hasImage());
    v->setImageNamed(QStringLiteral("missing"));
    QVERIFY(!v->hasImage());
    QVERIFY(v->imageName().isEmpty());
    auto *sized = new ui::ImageView(QStringLiteral("mfanhui"), m_root);
    // Built from a name alone, the view takes the image's point size.
    QCOMPARE(sized->size(), ui::Images::pointSize(QStringLiteral("mfanhui")));
}

// The shared keyboard announces itself once when editing begins and once when it ends; moving
// between fields sends neither notice.
void tst_Views::keyboardNoticesFollowEditing()
{
    auto *user = new ui::TextField(QRectF(60, 220, 240, 21), m_root);
    auto *password = new ui::TextField(QRectF(60, 266, 240, 21), m_root);
    user->setClearButtonWhileEditing(true);
    user->setText(QStringLiteral("demo"));
    // The clear button shows only while the field is being edited, not just because it has text.
    QVERIFY(!user->isClearButtonEnabled()); // not while the field is idle
    QSignalSpy willShow(&ui::Keyboard::instance(), &ui::Keyboard::willShow);
    QSignalSpy willHide(&ui::Keyboard::instance(), &ui::Keyboard::willHide);
    QVERIFY(PhoneFixture::tap(user));
    QVERIFY(user->hasFocus());
    QCOMPARE(willShow.count(), 1);
    // The frame sent with willShow is the keyboard's: full 320-point width, 216 high, along the
    // bottom of the screen.
    QCOMPARE(willShow.first().first().toRect(), QRect(0, ui::Screen::height() - 216, 320, 216));
    QVERIFY(ui::Keyboard::instance().isVisible());
    QVERIFY(user->isClearButtonEnabled());
    // Moving to the next field keeps the keyboard up.
    password->becomeFirstResponder();
    // The field that gave up first responder loses its clear button at once.
    QVERIFY(!user->isClearButtonEnabled());
    QCOMPARE(willHide.count(), 0);
    QVERIFY(ui::Keyboard::instance().isVisible());
    // endEditing on the root resigns whichever field under it is editing, which hides the
    // keyboard.
    ui::endEditing(m_root);
    QVERIFY(!password->hasFocus());
    QCOMPARE(willHide.count(), 1);
    QVERIFY(!ui::Keyboard::instance().isVisible());
}

// As on the phone, a screen with fields comes up with none of them edited and no keyboard until
// one is tapped, however the window gets activated.
void tst_Views::anActivatedWindowBeginsNoEditing()
{
    // Drops the shared fixture first so this test's window is the only one that can be activated;
    // cleanup's later reset of an empty pointer does nothing.
    m_phone.reset();
    auto *window = new ui::PhoneWindow;
    // A screen built the usual way, a controller set as the window's root with a field in its
    // view, so the test sees what a real screen sees.
    auto *screen = new ui::ViewController;
    window->setRootViewController(screen);
    auto *user = new ui::TextField(QRectF(60, 220, 240, 21), screen->view());
    QSignalSpy began(user, &ui::TextField::editingBegan);
    QSignalSpy willShow(&ui::Keyboard::instance(), &ui::Keyboard::willShow);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Lets any queued focus handling from activation run before checking that no field took focus.
    QCoreApplication::processEvents();
    QVERIFY(!user->hasFocus());
    QCOMPARE(began.count(), 0);
    QCOMPARE(willShow.count(), 0);
    QVERIFY(!ui::Keyboard::instance().isVisible());
    // A tap still makes it the first responder.
    QVERIFY(PhoneFixture::tap(user));
    QVERIFY(user->hasFocus());
    QCOMPARE(began.count(), 1);
    // Done with, it stays done with when the window is activated again.
    ui::endEditing(screen->view());
    QVERIFY(!user->hasFocus());
    // A second window takes activation away, so bringing the phone window back is a fresh
    // activation, when a field could get focus again.
    auto *other = new QWidget;
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();
    QVERIFY(!user->hasFocus());
    QCOMPARE(began.count(), 1);
    // Neither window has a parent, so the test deletes both itself.
    delete other;
    delete window;
}

// Return asks the shouldReturn callback each time, and returnPressed is only sent when it agrees;
// the decimal pad keeps only digits and one decimal point.
void tst_Views::returnKeyAsksShouldReturn()
{
    auto *field = new ui::TextField(QRectF(0, 0, 200, 30), m_root);
    QSignalSpy returned(field, &ui::TextField::returnPressed);
    bool allow = false;
    int asked = 0;
    // Captures allow and asked by reference, so changing allow between key clicks changes the
    // answer.
    field->setShouldReturn([&](ui::TextField *) {
        ++asked;
        return allow;
    });
    // The field must be first responder for key clicks to reach it.
    field->becomeFirstResponder();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(asked, 1);
    QCOMPARE(returned.count(), 0);
    allow = true;
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    field->setKeyboardType(ui::TextField::KeyboardType::DecimalPad);
    // Traced through: 1 and 2 kept, a dropped, the first point kept, 5 kept, the second point
    // dropped, 1 kept, giving 12.51.
    QTest::keyClicks(field, QStringLiteral("12a.5.1"));
    QCOMPARE(field->text(), QStringLiteral("12.51"));
}

// A paged scroll view settles on whole pages when a drag ends; the manual scheduler moves its
// animation only when advanced, so the settled offset can be checked at once.
void tst_Views::scrollViewPagesOnDrag()
{
    ui::ManualScheduler clock;
    auto *strip = new ui::ScrollView(QRectF(0, 245, 320, 105), m_root);
    strip->setPagingEnabled(true);
    strip->setContentSize(QSizeF(640, 105));
    QSignalSpy scrolled(strip, &ui::ScrollView::didScroll);
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(250, 50));
    // Ten moves take the finger 100 points left, less than half the 320-point page, and the view
    // still turns to the second page.
    for (int x = 240; x >= 150; x -= 10)
        QTest::mouseMove(strip, QPoint(x, 50));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(150, 50));
    QVERIFY(scrolled.count() > 0);
    clock.advance(400);
    QCOMPARE(strip->contentOffset(), QPointF(320, 0)); // settled on the second page
    // A short drag back does not turn the page.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(100, 50));
    for (int x = 110; x <= 140; x += 10)
        QTest::mouseMove(strip, QPoint(x, 50));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(140, 50));
    clock.advance(400);
    QCOMPARE(strip->contentOffset(), QPointF(320, 0));
}

// A drag that starts on a button inside a scroll view scrolls the view and neither clicks nor
// leaves the button pressed.
void tst_Views::dragStartingOnButtonScrollsWithoutClick()
{
    ui::ManualScheduler clock;
    auto *strip = new ui::ScrollView(QRectF(0, 100, 320, 105), m_root);
    strip->setPagingEnabled(true);
    strip->setContentSize(QSizeF(640, 105));
    auto *tile = new ui::Button(QRectF(14, 5, 85, 85));
    // addSubview on a scroll view puts the tile in its content view, which is the view that
    // scrolls.
    ui::addSubview(strip, tile);
    QCOMPARE(tile->parentWidget(), strip->contentView());
    QSignalSpy clicked(tile, &ui::Button::clicked);
    // Coordinates are the tile's own; the press lands inside its 85 by 85 frame and the drag ends
    // 220 points to the left.
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(70, 40));
    for (int x = 60; x >= -150; x -= 15)
        QTest::mouseMove(tile, QPoint(x, 40));
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(-150, 40));
    clock.advance(400);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!tile->isDown());
    QCOMPARE(strip->contentOffset().x(), 320.0);
    QTest::mouseClick(tile, Qt::LeftButton); // a plain tap still clicks (the tile scrolled out of
    QCOMPARE(clicked.count(), 1); // sight, but QTest presses it where it is)
}

// A recogniser attached to a view reports taps on any view inside it, but not a press that moves
// 70 points before release, and nothing once detached.
void tst_Views::tapRecognizerSeesTapsButNotDrags()
{
    auto *area = new ui::View(QRectF(0, 0, 320, 300), m_root);
    auto *child = new ui::Label(QRectF(10, 10, 100, 30), area);
    ui::TapRecognizer tap;
    QSignalSpy tapped(&tap, &ui::TapRecognizer::tapped);
    tap.attach(area);
    QVERIFY(PhoneFixture::tap(child));
    QCOMPARE(tapped.count(), 1);
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(area, QPoint(50, 120));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(50, 120));
    QCOMPARE(tapped.count(), 1);
    tap.detach();
    QVERIFY(PhoneFixture::tap(child));
    QCOMPARE(tapped.count(), 1);
}

// Recognizers on nested views all see a tap, the last attached first; one that goes in another's
// handler sees nothing more, one detached sees nothing, and re-attaching makes it the newest.
void tst_Views::nestedTapRecognizersNewestFirst()
{
    auto *outer = new ui::View(QRectF(0, 0, 320, 300), m_root);
    auto *inner = new ui::View(QRectF(10, 10, 200, 200), outer);
    auto *leaf = new ui::Label(QRectF(10, 10, 100, 30), inner);
    // goner is created on the heap so innerTap's handler can delete it mid-tap.
    ui::TapRecognizer outerTap, innerTap;
    auto *goner = new ui::TapRecognizer;
    QStringList order;
    connect(&outerTap, &ui::TapRecognizer::tapped, [&] { order << QStringLiteral("outer"); });
    connect(&innerTap, &ui::TapRecognizer::tapped, [&] {
        order << QStringLiteral("inner");
        delete goner; // attached before: it would come next
        // Cleared so later taps, which run this handler again, delete nothing twice; deleting a
        // null pointer does nothing.
        goner = nullptr;
    });
    connect(goner, &ui::TapRecognizer::tapped, [&] { order << QStringLiteral("goner"); });
    outerTap.attach(outer);
    // Attached to inner before innerTap, so goner is older and would be called after it.
    goner->attach(inner);
    innerTap.attach(inner);
    QTest::mouseClick(leaf, Qt::LeftButton);
    QCOMPARE(order, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));

    order.clear();
    innerTap.detach();
    QTest::mouseClick(leaf, Qt::LeftButton);
    QCOMPARE(order, QStringList{QStringLiteral("outer")});

    order.clear();
    innerTap.attach(inner);
    outerTap.detach();
    // Detaching and attaching again makes outerTap the newest, so it now comes before innerTap
    // although its view is the outer one: the order follows attachment, not nesting.
    outerTap.attach(outer); // now the newest
    QTest::mouseClick(leaf, Qt::LeftButton);
    QCOMPARE(order, (QStringList{QStringLiteral("outer"), QStringLiteral("inner")}));
}

// isHidden reports only the view's own hidden flag, while isShownOnScreen also takes in its
// ancestors and alpha.
void tst_Views::hiddenFlagIsTheViewsOwn()
{
    auto *parent = new ui::View(QRectF(0, 0, 100, 100));
    auto *child = new ui::View(QRectF(0, 0, 10, 10), parent);
    // The parent has no superview yet, so the child is not on screen, but it was never hidden
    // itself.
    QVERIFY(!ui::isHidden(child)); // never hidden on purpose, though its parent is off screen
    child->hide();
    ui::addSubview(m_root, parent);
    QVERIFY(ui::isHidden(child)); // hidden on purpose stays hidden when its parent shows
    QVERIFY(!ui::isHidden(parent));
    QVERIFY(ui::isShownOnScreen(parent));
    // An alpha of 0 leaves the view not hidden but not shown on screen.
    ui::setAlpha(parent, 0);
    QVERIFY(!ui::isShownOnScreen(parent));
}

// Taking a view out of its superview does not hide it on purpose: added again (a popup shown
// a second time, a cell's view moved) it shows, unless it was hidden on purpose before.
void tst_Views::removedViewShowsAgainWhenAdded()
{
    // Neither view has a parent at first; both get one from addSubview.
    auto *shown = new ui::View(QRectF(0, 0, 10, 10));
    auto *hidden = new ui::View(QRectF(0, 0, 10, 10));
    ui::addSubview(m_root, shown);
    ui::addSubview(m_root, hidden);
    hidden->hide();
    // Two rounds, so showing again also works after a view has already been removed and added back
    // once.
    for (int round = 0; round < 2; ++round) {
        ui::removeFromSuperview(shown);
        ui::removeFromSuperview(hidden);
        QVERIFY(!shown->isVisible());
        // A widget left without a parent would become a top-level window; this checks none was
        // shown as one.
        QVERIFY(!shown->isWindow() || !shown->isVisible());
        ui::addSubview(m_root, shown);
        ui::addSubview(m_root, hidden);
        QVERIFY(!ui::isHidden(shown));
        QVERIFY(ui::isShownOnScreen(shown));
        QVERIFY(ui::isHidden(hidden));
    }
}

// Each height is tried with a translucent and an opaque fill: the translucent one shows a row
// blended twice, and both show a row missed; the clear row must leave the pixels under it as they
// were.
void tst_Views::backgroundsOfEveryHeightPaintAsOneFill_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QColor>("colour");
    for (int height : {1, 95, 96, 127, 128, 129, 568}) {
        QTest::addRow("%d rows, translucent", height) << height << QColor::fromRgba(0x77F8F8F8);
        QTest::addRow("%d rows, opaque", height) << height << QColor(Qt::white);
    }
    QTest::addRow("clear") << 300 << QColor(Qt::transparent);
}

// A view's background, filled in bands on the painting thread, shows the pixels of one fill of
// the whole rectangle (no seam, no row twice blended).
void tst_Views::backgroundsOfEveryHeightPaintAsOneFill()
{
    QFETCH(int, height);
    QFETCH(QColor, colour);
    // The canvas is 20 rows taller and wider than the 300-wide view, drawn at (10, 10), so paint
    // spilling past the view shows in the margin.
    QImage base(320, height + 20, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x)
            base.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 5) & 0xff, ((x + y) * 3) & 0xff));
    QImage expected = base;
    {
        QPainter p(&expected);
        // The reference is a single QPainter fill of the whole rectangle at the same offset.
        p.fillRect(QRect(10, 10, 300, height), colour);
    }
    ui::View view(QRectF(0, 0, 300, height));
    view.setBackgroundColor(colour);
    QImage painted = base;
    // An empty region means the whole view, and no render flags means neither the window
    // background nor children are drawn, only the view's own painting.
    view.render(&painted, QPoint(10, 10), QRegion(), QWidget::RenderFlags());
    QCOMPARE(painted, expected);
}

// A page control moves a page on a tap on the right, sending valueChanged only when the page
// changes; a switch sends valueChanged for a tap but not for setOn.
void tst_Views::pageControlAndSwitchFollowTaps()
{
    auto *dots = new ui::PageControl(QRectF(0, 335, 320, 25), m_root);
    dots->setNumberOfPages(2);
    QSignalSpy changed(dots, &ui::PageControl::valueChanged);
    // x = 300 is on the right of the 320-wide control, so the tap moves from page 0 to page 1.
    QVERIFY(PhoneFixture::tap(dots, QPoint(300, 12)));
    QCOMPARE(dots->currentPage(), 1);
    QVERIFY(PhoneFixture::tap(dots, QPoint(300, 12))); // already on the last page
    QCOMPARE(changed.count(), 1);
    auto *sw = new ui::Switch(m_root);
    QSignalSpy toggled(sw, &ui::Switch::valueChanged);
    QVERIFY(PhoneFixture::tap(sw));
    QVERIFY(sw->isOn());
    sw->setOn(false); // set by code: no signal
    QCOMPARE(toggled.count(), 1);
}

// kind picks the view's class; opaque is whether the view should mark itself as painting every
// pixel of its frame, which only a square, fully opaque fill with no border does.
void tst_Views::opaqueViewsHideOnlyWhatTheyCover_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<qreal>("corner");
    QTest::addColumn<qreal>("border");
    QTest::addColumn<qreal>("alpha");
    QTest::addColumn<bool>("opaque");
    const QColor white(Qt::white), translucent = QColor::fromRgba(0x80FFFFFF);
    QTest::newRow("square, opaque") << "view" << white << 0.0 << 0.0 << 1.0 << true;
    QTest::newRow("square, translucent") << "view" << translucent << 0.0 << 0.0 << 1.0 << false;
    QTest::newRow("clear") << "view" << QColor(Qt::transparent) << 0.0 << 0.0 << 1.0 << false;
    QTest::newRow("rounded") << "view" << white << 8.0 << 0.0 << 1.0 << false;
    QTest::newRow("bordered") << "view" << white << 0.0 << 1.5 << 1.0 << false;
    // Said opaque, yet painted as see-through: Qt counts a view with an opacity effect as such.
    QTest::newRow("faded") << "view" << white << 0.0 << 0.0 << 0.5 << true;
    QTest::newRow("label, opaque") << "label" << white << 0.0 << 0.0 << 1.0 << true;
    QTest::newRow("picture, opaque") << "image" << white << 0.0 << 0.0 << 1.0 << true;
    // A bar paints its own tint, not the view's colour: under a see-through tint the parent shows.
    QTest::newRow("navigation bar") << "bar" << white << 0.0 << 0.0 << 1.0 << false;
}

// A view that fills itself with an opaque colour spares the painting of what it covers, and the
// picture is the one painted with every view under it drawn: nothing shows through a view that
// does not cover itself (a rounded, translucent, faded view, or one that paints otherwise).
void tst_Views::opaqueViewsHideOnlyWhatTheyCover()
{
    // A parent with an opaque fill holds a label, and the view under test is placed over part of
    // that label, so anything the view fails to cover would show the label or parent.
    QFETCH(QString, kind);
    QFETCH(QColor, colour);
    QFETCH(qreal, corner);
    QFETCH(qreal, border);
    QFETCH(qreal, alpha);
    QFETCH(bool, opaque);
    ui::View parent(QRectF(0, 0, 200, 120));
    parent.setBackgroundColor(QColor(0xFF3366AA));
    auto *under = new ui::Label(QRectF(10, 10, 180, 100), &parent);
    under->setText(QStringLiteral("下面的字 under"));
    under->setBackgroundColor(QColor(0xFFFFCC00));
    ui::View *view = nullptr;
    if (kind == QLatin1String("label")) {
        auto *label = new ui::Label(QRectF(20, 20, 160, 80), &parent);
        label->setText(QStringLiteral("上面 over"));
        view = label;
    } else if (kind == QLatin1String("image")) {
        view = new ui::ImageView(QRectF(20, 20, 160, 80), &parent);
    } else if (kind == QLatin1String("bar")) {
        auto *bar = new ui::NavigationBar(&parent);
        // The bar is built with only a parent and gets its frame afterwards.
        bar->setFrame(QRectF(20, 20, 160, 80));
        bar->setBarTintColor(QColor::fromRgba(0x40FF0000));
        view = bar;
    } else {
        view = new ui::View(QRectF(20, 20, 160, 80), &parent);
    }
    // The same settings go to every kind, so only the kind and the row decide whether the view
    // marks itself opaque.
    view->setBackgroundColor(colour);
    view->setCornerRadius(corner);
    if (border > 0)
        view->setBorder(border, Qt::black);
    view->setAlpha(alpha);
    QCOMPARE(view->testAttribute(Qt::WA_OpaquePaintEvent), opaque);

    // Renders the parent with all its children; the magenta fill shows any pixel nobody painted.
    const auto picture = [&parent] {
        QImage image(parent.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta); // shows wherever nothing was painted
        parent.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // The first picture uses the views' own opaque flags; the second clears them on every
    // descendant (findChildren searches recursively) so everything under them is painted too, and
    // the two must match.
    const QImage spared = picture();
    for (QWidget *w : parent.findChildren<QWidget *>())
        w->setAttribute(Qt::WA_OpaquePaintEvent, false);
    QCOMPARE(spared, picture());
}

// Assistive tools read a label by its text and a button by its title, and a button's press
// action clicks it.
void tst_Views::viewsReadAsWhatTheyShow()
{
    // Assistive interfaces read a label as static text named by its text, a button as a button
    // named by its title, and an image view as a graphic.
    auto *label = new ui::Label(QRectF(10, 10, 200, 20), m_root);
    label->setText(QStringLiteral("车源列表"));
    auto *button = new ui::Button(m_root);
    button->setFrame(QRectF(10, 40, 100, 30));
    button->setTitle(QStringLiteral("刷新"), ui::Button::Normal);
    auto *picture = new ui::ImageView(QRectF(10, 80, 40, 40), m_root);
    QSignalSpy clicked(button, &ui::Button::clicked);

    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(label);
    QVERIFY(text);
    QCOMPARE(text->role(), QAccessible::StaticText);
    QCOMPARE(text->text(QAccessible::Name), QStringLiteral("车源列表"));
    label->setAccessibleName(QStringLiteral("标题"));
    // The interface queried before the change reads the new name, so the name is read when asked,
    // not when the interface was obtained.
    QCOMPARE(text->text(QAccessible::Name), QStringLiteral("标题"));

    QAccessibleInterface *press = QAccessible::queryAccessibleInterface(button);
    QVERIFY(press);
    QCOMPARE(press->role(), QAccessible::Button);
    QCOMPARE(press->text(QAccessible::Name), QStringLiteral("刷新"));
    QVERIFY(press->actionInterface());
    press->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 1);
    button->setEnabled(false);
    // A disabled button no longer offers the press action, and asking for it anyway sends no
    // click.
    QVERIFY(!press->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    press->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 1);

    QAccessibleInterface *graphic = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(graphic);
    QCOMPARE(graphic->role(), QAccessible::Graphic);
    // The plain screen's root view reads as a client area.
    QCOMPARE(QAccessible::queryAccessibleInterface(m_root)->role(), QAccessible::Client);
}

// QTEST_MAIN creates the application and runs every private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_Views)
#include "tst_Views.moc"
