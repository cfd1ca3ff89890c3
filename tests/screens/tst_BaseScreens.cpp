// The base screens: the rights check over the stored `Resource` dictionary, the bar-button
// factory, the look every screen gives the bar, ending editing, the tab switch after a listing
// changed, the list screen's placeholder, screens that go while their work runs (with their
// popups), and the loading popup of several waits and of a screen that is not in front.
#include "tests/support/PhoneFixture.h"

#include "platform/TextMeasure.h"
#include "platform/UserDefaults.h"
#include "screens/ConfirmAlert.h"
#include "screens/MTableViewController.h"
#include "screens/MyLoadingView.h"
#include "screens/PQLabel.h"
#include "screens/ResourceId.h"
#include "screens/StateListScreen.h"
#include "screens/StatePager.h"
#include "screens/Toast.h"
#include "screens/UIBaseViewController.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Keyboard.h"
#include "ui/ManualScheduler.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TapRecognizer.h"
#include "ui/TextField.h"
#include "ui/ViewTree.h"

#include <QJsonObject>
#include <QtTest>

#include <type_traits>

// A loading wait is its own type: no request number or count passes for one, nor one for them.
static_assert(!std::is_convertible_v<quint64, UIBaseViewController::LoadingWait>);
static_assert(!std::is_convertible_v<UIBaseViewController::LoadingWait, quint64>);

namespace {

// The least of the state pager and its lists that the tab switch needs; a list counts its loads.
class FakeList : public UIBaseViewController, public StateListScreen
{
public:
    int page = 3;
    QList<QPair<int, bool>> loads;
    int pageIndex() const override { return page; }
    void LoadDataList(int p, bool refresh) override { loads << qMakePair(p, refresh); }
};

class FakePager : public UIBaseViewController, public StatePager
{
public:
    FakePager()
    {
        for (int i = 0; i < 6; ++i)
            lists << new FakeList;
    }
    ~FakePager() override { qDeleteAll(lists); }
    QList<FakeList *> lists;
    QList<int> selected;
    void setSelectedIndex(int index) override { selected << index; }
    ui::ViewController *selectedViewController() const override
    {
        return lists.value(selected.isEmpty() ? 0 : selected.last());
    }
};

class PlainScreen : public UIBaseViewController
{ };

} // namespace

class tst_BaseScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rightsCheck_data();
    void rightsCheck();
    void rightsCheckWithoutStoredRights();
    void barButtonWithImageAndTitle();
    void barButtonWithTitleOnly_data();
    void barButtonWithTitleOnly();
    void barButtonWithImageOnlyTakesImageSize();
    void everyScreenStylesTheBarAndHasBack();
    void tapEndsEditingOnlyWhileKeyboardShows();
    void viewDestroyedBeforeItsScreen();
    void pageIndexFollowsPagerOrder_data();
    void pageIndexFollowsPagerOrder();
    void refreshSwitchesPager();
    void refreshOutsidePagerStackDoesNothing();
    void listPlaceholder();
    void placeholderKinds_data();
    void placeholderKinds();
    void poppedScreenTakesItsPopupAndTimersAlong();
    void screenLeavingAfterAnAnswerTakesItsQuestions();
    void loadPopupOnlyWhenTheAnswerTakesAFrame_data();
    void loadPopupOnlyWhenTheAnswerTakesAFrame();
    void popupGoesWithTheLastWait_data();
    void popupGoesWithTheLastWait();
    void popupOnlyWhileTheScreenIsInFront();

private:
    ui::NavigationController *pushOnStack(ui::ViewController *screen);
    PhoneFixture *m_phone = nullptr;
    ui::NavigationController *m_nav = nullptr;
};

void tst_BaseScreens::init()
{
    m_phone = new PhoneFixture;
    m_nav = nullptr;
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("Resource"));
}

void tst_BaseScreens::cleanup()
{
    delete m_phone;
}

ui::NavigationController *tst_BaseScreens::pushOnStack(ui::ViewController *screen)
{
    if (!m_nav) {
        m_nav = new ui::NavigationController(new PlainScreen);
        m_phone->window->setRootViewController(m_nav);
    }
    m_nav->pushViewController(screen, false);
    return m_nav;
}

void tst_BaseScreens::rightsCheck_data()
{
    QTest::addColumn<QJsonValue>("flag");
    QTest::addColumn<bool>("remind");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<int>("toasts");
    const QJsonValue missing(QJsonValue::Undefined);
    for (bool remind : {true, false}) {
        const char *r = remind ? " with reminder" : " silently";
        auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QString::fromLatin1(name) + QLatin1String(r)));
        };
        row("number 1") << QJsonValue(1) << remind << true << 0;
        row("text 1") << QJsonValue(QStringLiteral("1")) << remind << true << 0;
        row("true") << QJsonValue(true) << remind << true << 0;
        row("number 0") << QJsonValue(0) << remind << false << (remind ? 1 : 0);
        row("text 0") << QJsonValue(QStringLiteral("0")) << remind << false << (remind ? 1 : 0);
        row("missing entry") << missing << remind << false << (remind ? 1 : 0);
        row("null entry") << QJsonValue(QJsonValue::Null) << remind << false << (remind ? 1 : 0);
        row("list entry") << QJsonValue(QJsonArray{1}) << remind << false << (remind ? 1 : 0);
    }
}

void tst_BaseScreens::rightsCheck()
{
    QFETCH(QJsonValue, flag);
    QFETCH(bool, remind);
    QFETCH(bool, granted);
    QFETCH(int, toasts);
    ui::ManualScheduler clock;
    QJsonObject rights{{ResourceId::EditOnSale, 1}}; // another right, always granted
    if (!flag.isUndefined())
        rights.insert(ResourceId::PublishNewListing, flag);
    UserDefaults::standardUserDefaults().setObject(rights, QStringLiteral("Resource"));
    auto *screen = new PlainScreen;
    pushOnStack(screen);
    QCOMPARE(screen->QuanXianLeiXing(ResourceId::PublishNewListing, remind), granted);
    QCOMPARE(Toast::visibleToasts().size(), toasts);
    if (toasts) {
        auto *label = Toast::visibleToasts().first()->findChild<ui::Label *>(QStringLiteral("ToastMessage"));
        QCOMPARE(label->text(), QStringLiteral("您没有相应权限"));
    }
    QVERIFY(screen->QuanXianLeiXing(ResourceId::EditOnSale, true));
}

void tst_BaseScreens::rightsCheckWithoutStoredRights()
{
    ui::ManualScheduler clock;
    auto *screen = new PlainScreen;
    pushOnStack(screen);
    QVERIFY(!screen->QuanXianLeiXing(ResourceId::ManageContacts, true));
    QVERIFY(!screen->QuanXianLeiXing(ResourceId::ManageContacts, true));
    QCOMPARE(Toast::visibleToasts().size(), 2); // each time
    UserDefaults::standardUserDefaults().setString(QStringLiteral("not a dictionary"),
                                                   QStringLiteral("Resource"));
    QVERIFY(!UIBaseViewController::hasRight(ResourceId::ManageContacts));
}

void tst_BaseScreens::barButtonWithImageAndTitle()
{
    auto *screen = new PlainScreen;
    pushOnStack(screen);
    ui::Button *back =
        screen->createButtonWithImage(QStringLiteral("mfanhui"), QString(), QStringLiteral("返回"), {});
    const QSize image = ui::Images::pointSize(QStringLiteral("mfanhui"));
    const int title = int(TextMeasure::lineWidth(QStringLiteral("返回"), back->titleFont()));
    QCOMPARE(back->size(), QSize(image.width() + title, image.height()));
    QCOMPARE(back->titleEdgeInsets(), QMarginsF(-20, 0, 0, 0));
    QCOMPARE(back->imageEdgeInsets(), QMarginsF(-20, 0, 0, 0));
    QCOMPARE(back->imageRect().left(), 0.0); // moved to the left edge, and kept whole
    QCOMPARE(back->titleRect().left(), qreal(image.width()));
    QCOMPARE(back->titleColor(ui::Button::Normal), QColor(Qt::white));
    QCOMPARE(back->titleColor(ui::Button::Highlighted), QColor(0x81, 0x83, 0x8D));
    QCOMPARE(back->titleFont().pixelSize(), 17);
    delete back;
}

void tst_BaseScreens::barButtonWithTitleOnly_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("emptyTitle");
    QTest::newRow("empty title is 64 wide") << QString() << QString() << true;
    QTest::newRow("title sizes the button") << QString() << QStringLiteral("更多") << false;
    QTest::newRow("missing picture counts as none")
        << QStringLiteral("no-such-picture") << QStringLiteral("保存") << false;
}

void tst_BaseScreens::barButtonWithTitleOnly()
{
    QFETCH(QString, image);
    QFETCH(QString, title);
    QFETCH(bool, emptyTitle);
    auto *screen = new PlainScreen;
    pushOnStack(screen);
    ui::Button *b = screen->createButtonWithImage(image, QString(), title, {});
    QCOMPARE(b->height(), 44);
    if (emptyTitle)
        QCOMPARE(b->width(), 64);
    else
        QCOMPARE(b->width(), int(TextMeasure::lineWidth(title, b->titleFont())));
    QVERIFY(b->currentImage().isNull());
    delete b;
}

void tst_BaseScreens::barButtonWithImageOnlyTakesImageSize()
{
    auto *screen = new PlainScreen;
    pushOnStack(screen);
    int pressed = 0;
    ui::Button *scan = screen->rightBarButtomItemWithNormalName(QStringLiteral("saoma"), QString(), QString(),
                                                                [&] { ++pressed; });
    QCOMPARE(scan->size(), ui::Images::pointSize(QStringLiteral("saoma")));
    QCOMPARE(screen->navigationItem()->rightBarButtonItem()->customView(), scan);
    QVERIFY(ui::isShownOnScreen(scan));
    QVERIFY(PhoneFixture::tap(scan));
    QCOMPARE(pressed, 1);
}

void tst_BaseScreens::everyScreenStylesTheBarAndHasBack()
{
    auto *screen = new PlainScreen;
    ui::NavigationController *nav = pushOnStack(screen);
    nav->setNavigationBarHidden(true);
    auto *next = new PlainScreen;
    nav->pushViewController(next, false);
    QVERIFY(!nav->isNavigationBarHidden()); // every screen shows the bar
    ui::NavigationBar *bar = nav->navigationBar();
    QCOMPARE(bar->tintColor(), QColor(0xFC, 0xFC, 0xFC));
    QCOMPARE(bar->titleColor(), QColor(0xFC, 0xFC, 0xFC));
    QCOMPARE(bar->barTintColor(), QColor(0x39, 0x68, 0x96));
    QCOMPARE(bar->backgroundImageName(), QStringLiteral("xiangqinbutton_normal"));
    QCOMPARE(next->view()->backgroundColor(), QColor(0xFA, 0xFA, 0xFA));
    QCOMPARE(m_phone->window->statusBarStyle(), ui::PhoneWindow::StatusBarStyle::LightContent);
    auto *back = qobject_cast<ui::Button *>(bar->shownLeftView());
    QVERIFY(back);
    QCOMPARE(back->title(), QStringLiteral("返回"));
    QCOMPARE(back->imageName(), QStringLiteral("mfanhui"));
    QVERIFY(PhoneFixture::tap(back));
    QCOMPARE(nav->topViewController(), screen);
}

void tst_BaseScreens::tapEndsEditingOnlyWhileKeyboardShows()
{
    auto *screen = new PlainScreen;
    pushOnStack(screen);
    m_phone->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_phone->window));
    auto *field = new ui::TextField(QRectF(20, 100, 280, 30), screen->view());
    auto *button = new ui::Button(QRectF(20, 300, 100, 40), screen->view());
    int clicks = 0;
    connect(button, &ui::Button::clicked, [&] { ++clicks; });
    QCOMPARE(screen->tapGestrueRecognizer()->view(), nullptr);
    QVERIFY(PhoneFixture::tap(field));
    QVERIFY(field->isEditing());
    QCOMPARE(screen->tapGestrueRecognizer()->view(), screen->view());
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(screen->view()).topLeft() + QPoint(200, 250));
    QVERIFY(!field->isEditing());
    QVERIFY(!ui::Keyboard::instance().isVisible());
    QCOMPARE(screen->tapGestrueRecognizer()->view(), nullptr);
    QVERIFY(PhoneFixture::tap(button));
    QCOMPARE(clicks, 1);
    // With the keyboard up, a tap on another field moves editing there.
    auto *second = new ui::TextField(QRectF(20, 150, 280, 30), screen->view());
    QVERIFY(PhoneFixture::tap(field));
    QVERIFY(PhoneFixture::tap(second));
    QVERIFY(second->isEditing());
    QVERIFY(ui::Keyboard::instance().isVisible());
}

void tst_BaseScreens::viewDestroyedBeforeItsScreen()
{
    // At shutdown the window takes the screens' views with it while the screens still live:
    // the screen's event filter sees the view's last events (hide, child removal) while the view
    // is being destroyed, and must not reach it as a view then (the sanitizer build reports any
    // access to it as a wrong-typed object).
    PlainScreen screen;
    ui::addSubview(m_phone->window, screen.view());
    screen.view()->show();
    auto *field = new ui::TextField(QRectF(20, 100, 280, 30), screen.view());
    field->show();
    delete m_phone;
    m_phone = nullptr;
    QVERIFY(!screen.isViewLoaded()); // gone with the window, and not made again
    m_phone = new PhoneFixture;
}

void tst_BaseScreens::pageIndexFollowsPagerOrder_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("tab");
    QTest::newRow("on sale") << 1 << 0;
    QTest::newRow("off shelf") << 2 << 3;
    QTest::newRow("draft") << 3 << 1;
    QTest::newRow("sold") << 4 << 5;
    QTest::newRow("problem") << 5 << 2;
    QTest::newRow("pending review") << 6 << 4;
    QTest::newRow("unknown") << 9 << 0;
    QTest::newRow("zero") << 0 << 0;
}

void tst_BaseScreens::pageIndexFollowsPagerOrder()
{
    QFETCH(int, state);
    QFETCH(int, tab);
    QCOMPARE(UIBaseViewController::pageIndex(ListingState::fromId(state)), tab);
}

void tst_BaseScreens::refreshSwitchesPager()
{
    auto *pager = new FakePager;
    ui::NavigationController *nav = pushOnStack(pager);
    auto *detail = new PlainScreen;
    nav->pushViewController(detail, false);
    detail->refreshCheYuanList(ListingState::Problem); // a problem listing was deleted
    QCOMPARE(pager->selected, QList<int>({2}));
    detail->refreshCheYuanList(ListingState::Expired); // an off-shelf listing was sold
    QCOMPARE(pager->selected.last(), 3);
    // The lists load again on the news of the change, not through the switch.
    for (const FakeList *list : pager->lists)
        QVERIFY(list->loads.isEmpty());
}

void tst_BaseScreens::refreshOutsidePagerStackDoesNothing()
{
    auto *screen = new PlainScreen;
    ui::NavigationController *nav = pushOnStack(screen); // second screen is no pager
    auto *pager = new FakePager;
    nav->pushViewController(pager, false); // the pager third
    screen->refreshCheYuanList(ListingState::OnSale);
    pager->refreshCheYuanList(ListingState::OnSale);
    QVERIFY(pager->selected.isEmpty());
    auto *lonely = new PlainScreen;
    lonely->refreshCheYuanList(ListingState::OnSale); // on no stack at all
    delete lonely;
}

void tst_BaseScreens::listPlaceholder()
{
    auto *list = new MTableViewController;
    pushOnStack(list);
    ui::TableView *table = list->ListTableView();
    QCOMPARE(table->geometry(), QRect(0, 0, 320, ui::Screen::height() - 64));
    QCOMPARE(table->separatorStyle(), ui::TableView::SeparatorNone);
    QCOMPARE(table->dataSource(), static_cast<ui::TableViewDataSource *>(list));
    list->ListTableViewReloadData();
    QVERIFY(ui::isHidden(table));
    QVERIFY(list->noInfoView());
    QCOMPARE(list->noInfoView()->geometry(), QRect(0, 90, 320, 118 + 55)); // tall enough for its label
    QCOMPARE(list->noInfoView()->findChild<PQLabel *>()->text(),
             QStringLiteral("抱歉~没有找到相关的内容哦~"));
    list->noInfoViewInit(2);
    list->setDataArray({QStringLiteral("row")});
    list->ListTableViewReloadData();
    QVERIFY(!ui::isHidden(table));
    QVERIFY(!list->noInfoView()); // the network placeholder went too
    QCOMPARE(table->visibleCells().size(), 1);
}

void tst_BaseScreens::placeholderKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRect>("imageFrame");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing found") << 1 << QRect(0, 0, 320, 118) << "img_error_noinfo"
                                   << "抱歉~没有找到相关的内容哦~";
    QTest::newRow("network failure") << 2 << QRect(115, 19, 90, 90) << "errorImage"
                                     << "网络好像有问题哦!~";
    QTest::newRow("other kinds are empty") << 7 << QRect(0, 0, 320, 0) << ""
                                           << "";
}

void tst_BaseScreens::placeholderKinds()
{
    QFETCH(int, kind);
    QFETCH(QRect, imageFrame);
    QFETCH(QString, image);
    QFETCH(QString, text);
    auto *list = new MTableViewController;
    pushOnStack(list);
    list->noInfoViewInit(kind);
    list->noInfoViewInit(kind); // twice leaves one
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(list->view()->findChildren<ui::View *>(QStringLiteral("NoInfoView")).size(), 1);
    ui::View *placeholder = list->noInfoView();
    auto *imageView = placeholder->findChild<ui::ImageView *>();
    QCOMPARE(imageView->geometry(), imageFrame);
    QCOMPARE(imageView->imageName(), image);
    auto *label = placeholder->findChild<PQLabel *>();
    QCOMPARE(label->geometry(), QRect(0, imageFrame.height(), 320, 55));
    QCOMPARE(placeholder->geometry(), QRect(0, 90, 320, qMax(140, imageFrame.height() + 55)));
    QVERIFY(placeholder->rect().contains(label->geometry())); // nothing of the text is cut off
    QCOMPARE(label->text(), text);
    QCOMPARE(label->numberOfLines(), 3);
    QCOMPARE(label->textColor(), QColor(0x99, 0x99, 0x99));
    QCOMPARE(ui::subviews(list->view()).first(), placeholder); // behind the table
    list->noInfoViewInit(0);
    QVERIFY(!list->noInfoView());
}

void tst_BaseScreens::poppedScreenTakesItsPopupAndTimersAlong()
{
    ui::ManualScheduler clock;
    auto *screen = new PlainScreen;
    ui::NavigationController *nav = pushOnStack(screen);
    screen->showLoadingView(QStringLiteral("请稍候")); // forced wait: the mask covers the window
    QCOMPARE(m_phone->window->overlays().size(), 2);
    bool late = false;
    screen->after(2000, [&] { late = true; }); // as a reply that arrives after the pop
    nav->popViewController(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_phone->window->overlays().isEmpty()); // no popup, no mask left behind
    clock.advance(3000);
    QVERIFY(!late);
    // The screen below takes touches again.
    auto *below = nav->topViewController();
    auto *button = new ui::Button(QRectF(20, 200, 100, 40), below->view());
    int clicks = 0;
    connect(button, &ui::Button::clicked, [&] { ++clicks; });
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(button).center());
    QCOMPARE(clicks, 1);
}

// A screen that leaves once its work is answered (popSelf) while another screen lies over it and
// its question and sheet are still open: they go with it, unanswered, and the screen under it
// takes taps again.
void tst_BaseScreens::screenLeavingAfterAnAnswerTakesItsQuestions()
{
    auto *screen = new PlainScreen;
    ui::NavigationController *nav = pushOnStack(screen);
    ui::ViewController *below = nav->viewControllers().first();
    QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible(), LongWaitMs);
    int confirmed = 0;
    QList<int> chosen;
    confirmThen(screen, QStringLiteral("是否确认将该车售出"), 40003, [&confirmed] { ++confirmed; });
    auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("分享")});
    sheet->showInView(screen->view(), [&chosen](int index) { chosen << index; });
    QCOMPARE(ui::AlertView::visibleAlerts().size(), 1);
    QCOMPARE(ui::ActionSheet::visibleSheets().size(), 1);
    nav->pushViewController(new PlainScreen, false);
    screen->popSelf();
    QCOMPARE(nav->topViewController(), below);
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
    QVERIFY(ui::ActionSheet::visibleSheets().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_phone->window->overlays().isEmpty());
    QCOMPARE(confirmed, 0);
    QVERIFY(chosen.isEmpty());
    auto *button = new ui::Button(QRectF(20, 200, 100, 40), below->view());
    int clicks = 0;
    connect(button, &ui::Button::clicked, [&] { ++clicks; });
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(button).center());
    QCOMPARE(clicks, 1);
}

void tst_BaseScreens::loadPopupOnlyWhenTheAnswerTakesAFrame_data()
{
    QTest::addColumn<int>("answerMs");
    QTest::addColumn<bool>("popupShown");
    QTest::newRow("at once") << 0 << false;
    QTest::newRow("within the frame") << 15 << false;
    QTest::newRow("after the frame") << 16 << true;
    QTest::newRow("slow") << 800 << true;
}

// A load that answers within a frame shows no popup (and so no fade); a slower one shows the
// popup with its text and touch mask from the next frame until the answer, then fades it out.
void tst_BaseScreens::loadPopupOnlyWhenTheAnswerTakesAFrame()
{
    QFETCH(int, answerMs);
    QFETCH(bool, popupShown);
    ui::ManualScheduler clock;
    auto *screen = new PlainScreen;
    pushOnStack(screen);
    const auto wait = screen->showLoadingViewAfterAFrame(QStringLiteral("加载中"));
    bool everShown = false;
    for (int ms = 0; ms < answerMs; ++ms) {
        clock.advance(1);
        if (screen->loadingView() && screen->loadingView()->isShown()) {
            everShown = true;
            QCOMPARE(screen->loadingView()->getLoadingText(), QStringLiteral("加载中"));
            QVERIFY(screen->loadingView()->mask() && screen->loadingView()->mask()->parentWidget());
        }
    }
    QCOMPARE(everShown, popupShown);
    screen->dismissLoadingView(wait);
    clock.advance(MyLoadingView::DismissMs + 100);
    QVERIFY(!screen->loadingView() || !screen->loadingView()->isShown());
    QVERIFY(m_phone->window->overlays().isEmpty());
}

void tst_BaseScreens::popupGoesWithTheLastWait_data()
{
    QTest::addColumn<bool>("loadEndsFirst");
    QTest::newRow("the load ends first") << true;
    QTest::newRow("the action ends first") << false;
}

// A page load and an action wait at once: the popup shows the text of the latest, stays when
// one of them ends (with the text of the other), and fades out only when the last one ends.
void tst_BaseScreens::popupGoesWithTheLastWait()
{
    QFETCH(bool, loadEndsFirst);
    ui::ManualScheduler clock;
    auto *screen = new PlainScreen;
    pushOnStack(screen);
    const auto load = screen->showLoadingViewAfterAFrame(QStringLiteral("加载中"));
    clock.advance(20);
    const auto action = screen->showLoadingView(QStringLiteral("请稍等..."));
    MyLoadingView *popup = screen->loadingView();
    QVERIFY(popup && popup->isShown());
    QCOMPARE(popup->getLoadingText(), QStringLiteral("请稍等..."));
    QCOMPARE(screen->openLoadingWaits(), 2);

    screen->dismissLoadingView(loadEndsFirst ? load : action);
    screen->dismissLoadingView(loadEndsFirst ? load : action); // ending it again changes nothing
    clock.advance(MyLoadingView::DismissMs + 100);
    QVERIFY(popup->isShown());
    QCOMPARE(popup->getLoadingText(), loadEndsFirst ? QStringLiteral("请稍等...") : QStringLiteral("加载中"));
    QVERIFY(popup->mask() && popup->mask()->isVisible());

    screen->dismissLoadingView(loadEndsFirst ? action : load);
    clock.advance(MyLoadingView::DismissMs + 100);
    QVERIFY(!popup->isShown());
    QVERIFY(m_phone->window->overlays().isEmpty());
    QCOMPARE(screen->openLoadingWaits(), 0);
}

// A screen with a wait open goes behind another one: its popup and mask go at once and a wait
// begun behind shows nothing; back in front, the popup of the waits still open shows again.
void tst_BaseScreens::popupOnlyWhileTheScreenIsInFront()
{
    ui::ManualScheduler clock;
    auto *screen = new PlainScreen;
    ui::NavigationController *nav = pushOnStack(screen);
    const auto first = screen->showLoadingView(QStringLiteral("请稍候"));
    QVERIFY(screen->loadingView()->isShown());
    auto *front = new PlainScreen;
    nav->pushViewController(front, false);
    QVERIFY(!screen->isInFront());
    QVERIFY(front->isInFront());
    QVERIFY(!screen->loadingView()->isShown());
    QVERIFY(m_phone->window->overlays().isEmpty());
    const auto second = screen->showLoadingViewAfterAFrame(QStringLiteral("加载中"));
    clock.advance(100);
    QVERIFY(m_phone->window->overlays().isEmpty());
    // The screen in front takes the dealer's taps.
    auto *button = new ui::Button(QRectF(20, 200, 100, 40), front->view());
    int clicks = 0;
    connect(button, &ui::Button::clicked, [&] { ++clicks; });
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(button).center());
    QCOMPARE(clicks, 1);

    nav->popViewController(false);
    QVERIFY(screen->isInFront());
    QVERIFY(screen->loadingView()->isShown());
    QCOMPARE(screen->loadingView()->getLoadingText(), QStringLiteral("加载中"));
    QVERIFY(screen->loadingView()->mask() && screen->loadingView()->mask()->isVisible());
    screen->dismissLoadingView(first);
    screen->dismissLoadingView(second);
    clock.advance(MyLoadingView::DismissMs + 100);
    QVERIFY(m_phone->window->overlays().isEmpty());
}

QTEST_MAIN(tst_BaseScreens)
#include "tst_BaseScreens.moc"
