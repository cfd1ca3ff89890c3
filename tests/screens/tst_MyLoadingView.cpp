// The loading popup: its layout and the sticky larger layout for long texts, the touch mask of
// a forced wait, dismissing with and without the 0.35 s fade, and showing it again once it went.
#include "tests/support/PhoneFixture.h"

#include "screens/MyLoadingView.h"
#include "ui/ActivityIndicator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ManualScheduler.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QPushButton>
#include <QtTest>

// Each test checks touches by counting clicks on a button placed under where the popup could be.
class tst_MyLoadingView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void layoutOfThePopup();
    void longTextSwitchesToLargerLayoutForGood();
    void forcedWaitMasksEveryTouch();
    void withoutMaskOnlyTheSquareTakesTouches();
    void dismissAnimatedFadesThenRemoves();
    void dismissWithoutAnimationRemovesAtOnce();
    void showDuringFadeKeepsPopupAndMask();
    void showingTwiceKeepsOnePopupAndMask();
    void shownAgainAfterItWent_data();
    void shownAgainAfterItWent();
    void marksSwitch_data();
    void marksSwitch();

private:
    // Reset to 0 in init, so each test counts only its own taps.
    int clicks = 0;
    PhoneFixture *m_phone = nullptr;
    ui::View *m_root = nullptr;
    QPushButton *m_button = nullptr;
};

void tst_MyLoadingView::init()
{
    m_phone = new PhoneFixture;
    m_root = m_phone->plainScreen();
    clicks = 0;
    // The button sits at y 500, below the popup's square at y 180–300. A tap reaches it unless
    // something covers the whole screen.
    m_button = new QPushButton(QStringLiteral("under"), m_root);
    m_button->setGeometry(10, 500, 100, 40);
    m_button->show();
    connect(m_button, &QPushButton::clicked, this, [this] { ++clicks; });
}

void tst_MyLoadingView::cleanup()
{
    delete m_phone;
}

void tst_MyLoadingView::layoutOfThePopup()
{
    // With an empty-string argument the label keeps one line. The default constructor instead
    // gives "正在加载..." and no line limit, as checked below.
    MyLoadingView popup{QString()};
    // 120 × 120 at x 100 centres the square in the 320-point width: (320 − 120) / 2 = 100.
    QCOMPARE(popup.geometry(), QRect(100, 180, 120, 120));
    QCOMPARE(popup.cornerRadius(), 10.0);
    // The spinner is centred in the square: (120 − 32) / 2 = 44.
    QCOMPARE(popup.activityView()->geometry(), QRect(44, 34, 32, 32));
    QVERIFY(popup.activityView()->isAnimating());
    QCOMPARE(popup.loadingLabel()->geometry(), QRect(5, 80, 115, 35));
    QCOMPARE(popup.loadingLabel()->numberOfLines(), 1);
    QCOMPARE(popup.loadingLabel()->textColor(), QColor(Qt::white));
    QCOMPARE(popup.loadingLabel()->font().pixelSize(), 16);
    // Both marks start hidden, but the failure image is already loaded.
    QVERIFY(ui::isHidden(popup.failedImageView()));
    QVERIFY(ui::isHidden(popup.successImageView()));
    QVERIFY(popup.failedImageView()->hasImage());
    MyLoadingView plain;
    QCOMPARE(plain.getLoadingText(), QStringLiteral("正在加载..."));
    QCOMPARE(plain.loadingLabel()->numberOfLines(), 0);
}

void tst_MyLoadingView::longTextSwitchesToLargerLayoutForGood()
{
    MyLoadingView popup{QString()};
    popup.setLoadingText(QStringLiteral("正在加载..."));
    QCOMPARE(popup.loadingLabel()->geometry(), QRect(5, 80, 115, 35));
    // Seven characters of 16 points need more than 110 points: a second line.
    popup.setLoadingText(QStringLiteral("获取车源信息中"));
    // In the larger layout the label moves up to y 50, grows to 80 high and 110 wide, and drops to
    // a 14-point font. The marks move up to y 24.
    QCOMPARE(popup.loadingLabel()->geometry(), QRect(5, 50, 110, 80));
    QCOMPARE(popup.loadingLabel()->font().pixelSize(), 14);
    QCOMPARE(popup.failedImageView()->geometry(), QRect(44, 24, 32, 32));
    QCOMPARE(popup.successImageView()->geometry(), QRect(44, 24, 32, 32));
    QCOMPARE(popup.activityView()->geometry(), QRect(44, 34, 32, 32)); // the spinner stays
    QCOMPARE(popup.loadingLabel()->visibleLines().join(QString()),
             QStringLiteral("获取车源信息中")); // all of it
    // A short text afterwards keeps the larger layout; there is no switch back.
    popup.setLoadingText(QStringLiteral("请稍候"));
    QCOMPARE(popup.loadingLabel()->geometry(), QRect(5, 50, 110, 80));
    QCOMPARE(popup.getLoadingText(), QStringLiteral("请稍候"));
}

void tst_MyLoadingView::forcedWaitMasksEveryTouch()
{
    MyLoadingView popup{QString()};
    popup.setLoadingText(QStringLiteral("正在查看权限..."));
    // true asks for a mask covering the full screen at alpha 0.5 behind the square at alpha 0.8.
    popup.showInView(m_root, true);
    QVERIFY(popup.isShown());
    QVERIFY(popup.mask());
    QCOMPARE(popup.mask()->geometry(), QRect(0, 0, 320, ui::Screen::height()));
    QCOMPARE(ui::alpha(popup.mask()), 0.5);
    QCOMPARE(ui::alpha(&popup), 0.8);
    QCOMPARE(popup.geometry().center(), m_phone->window->rect().center());
    // The mask takes the tap, so the button counts nothing until the popup is dismissed.
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(m_button).center());
    QCOMPARE(clicks, 0);
    popup.dismissPopupViewAnimated(false);
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(m_button).center());
    QCOMPARE(clicks, 1);
}

void tst_MyLoadingView::withoutMaskOnlyTheSquareTakesTouches()
{
    MyLoadingView popup{QString()};
    // Without a mask, a tap outside the square reaches the button. Under the square, the hit
    // widget is the popup or one of its children.
    popup.showInView(m_root, false);
    QVERIFY(!popup.mask());
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(m_button).center());
    QCOMPARE(clicks, 1);
    m_button->setGeometry(popup.geometry().adjusted(10, 10, -10, -10)); // under the square
    QWidget *hit = m_phone->window->childAt(ui::frameIn(m_button).center());
    QVERIFY(hit == &popup || popup.isAncestorOf(hit));
}

void tst_MyLoadingView::dismissAnimatedFadesThenRemoves()
{
    ui::ManualScheduler clock;
    MyLoadingView popup{QString()};
    popup.showInView(m_root, true);
    popup.dismissLoadingView();
    // The fade takes 350 ms. At 349 ms the popup is still shown with an alpha between 0 and 0.8.
    // At 350 ms it is removed and fully transparent.
    clock.advance(349);
    QVERIFY(popup.isShown());
    QVERIFY(ui::alpha(&popup) < 0.8 && ui::alpha(&popup) > 0.0);
    clock.advance(1);
    QVERIFY(!popup.isShown());
    // The popup still holds its mask after dismissal, only unparented, so a later show can attach
    // the same one again.
    QCOMPARE(popup.mask()->parentWidget(), nullptr);
    QCOMPARE(ui::alpha(&popup), 0.0);
    popup.dismissLoadingView(); // dismissing while off screen is harmless
}

void tst_MyLoadingView::dismissWithoutAnimationRemovesAtOnce()
{
    MyLoadingView popup{QString()};
    popup.showInView(m_root, true);
    popup.dismissLoadingViewAnimated(false);
    QVERIFY(!popup.isShown());
    QCOMPARE(popup.mask()->parentWidget(), nullptr);
}

void tst_MyLoadingView::showDuringFadeKeepsPopupAndMask()
{
    ui::ManualScheduler clock;
    MyLoadingView popup{QString()};
    popup.showInView(m_root, true);
    popup.dismissLoadingView();
    clock.advance(100);
    popup.showInView(m_root, true); // the next request starts while the last one's popup fades
    // 1000 ms is well past the old fade's end. The popup is still shown at full alpha with its
    // mask attached, so the new show must override the pending removal.
    clock.advance(1000);
    QVERIFY(popup.isShown());
    QCOMPARE(ui::alpha(&popup), 0.8);
    QVERIFY(popup.mask()->parentWidget());
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(m_button).center());
    QCOMPARE(clicks, 0);
}

void tst_MyLoadingView::showingTwiceKeepsOnePopupAndMask()
{
    MyLoadingView popup{QString()};
    // Showing twice must reuse the same mask and add neither overlay again. The popup comes later
    // than the mask in the window's children, which Qt paints above earlier siblings.
    popup.showInView(m_root, true);
    QWidget *mask = popup.mask();
    popup.showInView(m_root, true);
    QCOMPARE(popup.mask(), mask);
    QCOMPARE(m_phone->window->overlays().count(&popup), 1);
    QCOMPARE(m_phone->window->overlays().count(mask), 1);
    QVERIFY(m_phone->window->children().indexOf(&popup) > m_phone->window->children().indexOf(mask));
}

void tst_MyLoadingView::shownAgainAfterItWent_data()
{
    QTest::addColumn<bool>("animated");
    QTest::newRow("after the fade") << true;
    QTest::newRow("taken away at once") << false;
}

// The next wait after one whose popup went: the popup and its mask show again and take the
// touches meant for what lies under them.
void tst_MyLoadingView::shownAgainAfterItWent()
{
    QFETCH(bool, animated);
    ui::ManualScheduler clock;
    MyLoadingView popup{QString()};
    popup.showInView(m_root, true);
    popup.dismissLoadingViewAnimated(animated);
    // DismissMs + 100 outlasts the fade in the animated row. In the other row the popup is already
    // gone.
    clock.advance(MyLoadingView::DismissMs + 100);
    QVERIFY(!popup.isShown());
    popup.showInView(m_root, true);
    QVERIFY(popup.isShown());
    // Checks real visibility of the popup and mask, not just the shown flag.
    QVERIFY(popup.isVisible());
    QVERIFY(popup.mask()->isVisible());
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(m_button).center());
    QCOMPARE(clicks, 0);
}

void tst_MyLoadingView::marksSwitch_data()
{
    // hide and success are passed in; spinner, failure and successMark are the expected states.
    QTest::addColumn<bool>("hide");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("spinner");
    QTest::addColumn<bool>("failure");
    QTest::addColumn<bool>("successMark");
    // Success shows the success mark whatever hide is. Without success, hide chooses between the
    // failure mark and a running, visible spinner.
    QTest::newRow("success") << false << true << false << false << true;
    QTest::newRow("hidden success") << true << true << false << false << true;
    QTest::newRow("failure") << true << false << false << true << false;
    QTest::newRow("working") << false << false << true << false << false;
}

void tst_MyLoadingView::marksSwitch()
{
    QFETCH(bool, hide);
    QFETCH(bool, success);
    QFETCH(bool, spinner);
    QFETCH(bool, failure);
    QFETCH(bool, successMark);
    MyLoadingView popup{QString()};
    popup.setHideActivityIndicatorViewOrNot(hide, success);
    // The spinner is both stopped and hidden, or both running and shown.
    QCOMPARE(popup.activityView()->isAnimating(), spinner);
    QCOMPARE(!ui::isHidden(popup.activityView()), spinner);
    QCOMPARE(!ui::isHidden(popup.failedImageView()), failure);
    QCOMPARE(!ui::isHidden(popup.successImageView()), successMark);
}

QTEST_MAIN(tst_MyLoadingView)
#include "tst_MyLoadingView.moc"
