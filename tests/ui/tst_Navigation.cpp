// Screens, the navigation stack and modal presentation: the order of the lifecycle hooks, the
// bar's items, ownership of screens that leave, and guards on screens that are gone.
#include "tests/support/PhoneFixture.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ManualScheduler.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QtTest>

#include <memory>

namespace {

// Each hook appends "<name>.<hook>" to a list that several recorders share, so a test can compare
// the order of lifecycle calls across all the screens involved in one push, pop, present or
// dismiss.
class Recorder : public ui::ViewController
{
public:
    // The log is not owned and must outlive the recorder. The title is set to the name, so a test
    // can read a stack back as a list of titles, as doubleClickStaysWithTheControlItPressed does.
    Recorder(const QString &name, QStringList *log, QObject *parent = nullptr)
        : ui::ViewController(parent), m_name(name), m_log(log)
    {
        setTitle(name);
    }
    // The base hook runs first and the entry is written after it. The same pattern applies to all
    // four appear and disappear overrides.
    void viewWillAppear(bool a) override
    {
        ui::ViewController::viewWillAppear(a);
        *m_log << m_name + ".willAppear";
    }
    void viewDidAppear(bool a) override
    {
        ui::ViewController::viewDidAppear(a);
        *m_log << m_name + ".didAppear";
    }
    void viewWillDisappear(bool a) override
    {
        ui::ViewController::viewWillDisappear(a);
        *m_log << m_name + ".willDisappear";
    }
    void viewDidDisappear(bool a) override
    {
        ui::ViewController::viewDidDisappear(a);
        *m_log << m_name + ".didDisappear";
    }

protected:
    // This writes "<name>.load". The tests expect it before any appear hook of the same
    // transition: a push logs "B.load" ahead of "A.willDisappear".
    void viewDidLoad() override { *m_log << m_name + ".load"; }

private:
    QString m_name;
    // This points at the test's m_log. It is not owned, and it is shared by every recorder made in
    // one case.
    QStringList *m_log;
};

// A double click of the desktop's mouse at the widget's centre, through the window as the
// windowing system delivers it: press, release, then a second press (which arrives as a double
// click) and release at the same point.
bool doubleClick(QWidget *widget)
{
    // Coordinates are in the top-level window, because the click goes through the window handle
    // and not straight to the widget.
    QWidget *window = widget->window();
    const QPoint p = widget->mapTo(window, widget->rect().center());
    // The widget at that point decides whether the click would really reach the target. A sibling
    // or overlay on top would take it instead.
    QWidget *hit = window->childAt(p);
    // If the target is hidden or covered, nothing is clicked and false is returned, so the
    // caller's QVERIFY fails instead of silently pressing something else.
    if (!widget->isVisible() || (hit != widget && !widget->isAncestorOf(hit))) {
        qWarning("doubleClick: %s is not under the pointer", qPrintable(PhoneFixture::describe(widget)));
        return false;
    }
    // QTest sends press, release, double-click press and release at p. This lets the test see
    // where the second press lands after the first one has changed the screen.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, p);
    return true;
}

} // namespace

// Every case builds a fresh phone window and puts a new root controller on it. Recorder logs are
// compared against the exact hook order expected.
class tst_Navigation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pushAndPopCallHooksInPhoneOrder();
    void popToRootAndToScreenReportOnlyTheVisibleScreens();
    void stackListsScreensInOrder();
    void poppedScreenIsDeletedUnlessKept();
    void guardedCallbackOfPoppedScreenNeverRuns();
    void barShowsTitleItemsAndAutomaticBack();
    void barHiddenGivesWholeWindowToContent();
    void presentCrossDissolvesThenCompletes();
    void dismissFromInsidePresentedStack();
    void dismissDuringPresentFadeKeepsPresenterShown_data();
    void dismissDuringPresentFadeKeepsPresenterShown();
    void viewWithTagFindsSubviews();
    void doubleClickStaysWithTheControlItPressed_data();
    void doubleClickStaysWithTheControlItPressed();

private:
    // This owns the window and everything set on it. Resetting it in cleanup tears down all the
    // screens of a case.
    std::unique_ptr<PhoneFixture> m_phone;
    // This is a non-owning alias of m_phone->window. It is cleared in cleanup together with the
    // fixture.
    ui::PhoneWindow *m_window = nullptr;
    QStringList m_log;
};

// The log is cleared and a new fixture is made for each case, so no screens or entries carry over.
// The case fails early if the window never became exposed.
void tst_Navigation::init()
{
    m_log.clear();
    m_phone = std::make_unique<PhoneFixture>();
    m_window = m_phone->window;
    QVERIFY(m_phone->exposed);
}

// Deferred deletes are flushed after the fixture goes. Screens released with deleteLater then die
// before the next case starts.
void tst_Navigation::cleanup()
{
    m_phone.reset();
    m_window = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_Navigation::pushAndPopCallHooksInPhoneOrder()
{
    auto *a = new Recorder("A", &m_log);
    auto *nav = new ui::NavigationController(a);
    m_window->setRootViewController(nav);
    // Setting a root loads and shows it at once, with no animation step left pending.
    QCOMPARE(m_log, QStringList({"A.load", "A.willAppear", "A.didAppear"}));

    m_log.clear();
    auto *b = new Recorder("B", &m_log);
    nav->pushViewController(b, true);
    // The new screen loads first. Then both will-hooks run, outgoing before incoming, then both
    // did-hooks in the same order.
    QCOMPARE(m_log,
             QStringList({"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    QVERIFY(ui::isShownOnScreen(b->view()));
    QVERIFY(!ui::isShownOnScreen(a->view()));
    QCOMPARE(b->navigationController(), nav);

    m_log.clear();
    // The popped controller is returned. Its hooks mirror the push, with the roles swapped.
    QCOMPARE(nav->popViewController(true), b);
    QCOMPARE(m_log, QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    QVERIFY(ui::isShownOnScreen(a->view()));

    m_log.clear();
    // The root is never popped: nullptr is returned and no hook runs.
    QCOMPARE(nav->popViewController(true), nullptr); // the root stays
    QVERIFY(m_log.isEmpty());
}

void tst_Navigation::popToRootAndToScreenReportOnlyTheVisibleScreens()
{
    auto *a = new Recorder("A", &m_log);
    auto *nav = new ui::NavigationController(a);
    m_window->setRootViewController(nav);
    auto *b = new Recorder("B", &m_log);
    auto *c = new Recorder("C", &m_log);
    auto *d = new Recorder("D", &m_log);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    nav->pushViewController(d, false);

    m_log.clear();
    // The removed screens are returned in stack order, {c, d}. Only the top screen D and the
    // target B get hooks; C was never shown, so it logs nothing.
    QCOMPARE(nav->popToViewController(b, true), QList<ui::ViewController *>({c, d}));
    QCOMPARE(m_log, QStringList({"D.willDisappear", "B.willAppear", "D.didDisappear", "B.didAppear"}));

    m_log.clear();
    QCOMPARE(nav->popToRootViewController(true), QList<ui::ViewController *>({b}));
    QCOMPARE(m_log, QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    QCOMPARE(nav->viewControllers(), QList<ui::ViewController *>({a}));
}

void tst_Navigation::stackListsScreensInOrder()
{
    auto *a = new Recorder("A", &m_log);
    auto *nav = new ui::NavigationController(a);
    m_window->setRootViewController(nav);
    auto *b = new Recorder("B", &m_log);
    auto *c = new Recorder("C", &m_log);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    QCOMPARE(nav->viewControllers(), QList<ui::ViewController *>({a, b, c}));
    QCOMPARE(nav->topViewController(), c);
    // A controller already on the stack is not pushed a second time, so the size stays at 3.
    nav->pushViewController(b, false); // already on the stack: ignored
    QCOMPARE(nav->viewControllers().size(), 3);
    // Replacing the whole stack drops b without any pop call.
    nav->setViewControllers({a, c});
    QCOMPARE(nav->viewControllers(), QList<ui::ViewController *>({a, c}));
}

void tst_Navigation::poppedScreenIsDeletedUnlessKept()
{
    auto *nav = new ui::NavigationController(new Recorder("A", &m_log));
    m_window->setRootViewController(nav);
    // QPointer turns null once its object is deleted, which is how deletion is observed here.
    QPointer<ui::ViewController> adopted = new Recorder("B", &m_log);
    QObject keeper;
    // C has a parent, keeper, so the stack does not delete it when it is popped.
    QPointer<ui::ViewController> kept = new Recorder("C", &m_log, &keeper);

    nav->pushViewController(adopted, false);
    nav->popViewController(false);
    nav->pushViewController(kept, false);
    nav->popViewController(false);
    // Popped screens are released with a deferred delete, so the check must flush the posted
    // deletes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(adopted.isNull());
    QVERIFY(!kept.isNull());
    QVERIFY(kept->isViewLoaded());
    // The kept screen's view is detached from the window but stays loaded. Pushing it again
    // reattaches it.
    QCOMPARE(kept->view()->parentWidget(), nullptr); // off screen, still whole
    nav->pushViewController(kept, false); // and it can come back
    QVERIFY(ui::isShownOnScreen(kept->view()));
}

void tst_Navigation::guardedCallbackOfPoppedScreenNeverRuns()
{
    // Time in this case passes only through clock.advance, which makes the 2000 ms callback
    // deterministic.
    ui::ManualScheduler clock;
    auto *nav = new ui::NavigationController(new Recorder("A", &m_log));
    m_window->setRootViewController(nav);
    auto *screen = new Recorder("B", &m_log);
    nav->pushViewController(screen, true);
    bool called = false;
    // The screen is the guard. Once it has been popped and deleted, advancing well past 2000 ms
    // must not run the callback.
    ui::Scheduler::instance().after(2000, screen, [&] { called = true; });
    nav->popViewController(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock.advance(5000);
    QVERIFY(!called);
}

void tst_Navigation::barShowsTitleItemsAndAutomaticBack()
{
    auto *a = new Recorder("首页", &m_log);
    auto *nav = new ui::NavigationController(a);
    m_window->setRootViewController(nav);
    ui::NavigationBar *bar = nav->navigationBar();
    QCOMPARE(bar->shownTitle(), QStringLiteral("首页"));
    // The root screen gets no automatic back button.
    QVERIFY(!bar->backButton()); // the root has none

    auto *right = new ui::Button(QRectF(0, 0, 30, 30));
    a->navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(right));
    QCOMPARE(bar->shownRightViews(), QList<QWidget *>({right}));
    // The right item is set 8 points in from the screen edge. QRect::right() is left + width - 1,
    // so with a width of 320 this is 311.
    QCOMPARE(right->geometry().right(), ui::Screen::width() - 8 - 1);

    // The back item is set on A but shown on the bar while B is on top. endsWith allows for
    // anything drawn before the word.
    a->navigationItem()->setBackBarButtonItem(new ui::BarButtonItem(QStringLiteral("返回")));
    auto *b = new Recorder("详情", &m_log);
    nav->pushViewController(b, false);
    QCOMPARE(bar->shownTitle(), QStringLiteral("详情"));
    QVERIFY(bar->backButton());
    QVERIFY(bar->backButton()->title().endsWith(QStringLiteral("返回")));
    QVERIFY(bar->shownRightViews().isEmpty());
    // Tapping the back button pops B, leaving A on top.
    QVERIFY(PhoneFixture::tap(bar->backButton()));
    QCOMPARE(nav->topViewController(), a);

    // A left item replaces the automatic back button; a title view replaces the title.
    auto *c = new Recorder("C", &m_log);
    // A left item replaces the automatic back button.
    auto *left = new ui::Button(QRectF(0, 0, 40, 30));
    c->navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(left));
    // A title view replaces the title.
    auto *titleView = new ui::Button(QRectF(0, 0, 120, 40));
    c->navigationItem()->setTitleView(titleView);
    nav->pushViewController(c, false);
    QCOMPARE(bar->shownLeftView(), left);
    QCOMPARE(bar->shownTitleView(), titleView);
    // The title view is centred on the bar. A 120-wide view on a 320 screen spans x 100 to 219,
    // and QRect::center gives (100 + 219) / 2 = 159.
    QCOMPARE(titleView->geometry().center().x(), 159);
}

void tst_Navigation::barHiddenGivesWholeWindowToContent()
{
    auto *a = new Recorder("A", &m_log);
    auto *nav = new ui::NavigationController(a);
    m_window->setRootViewController(nav);
    // The content starts under the 64-point bar and fills the rest of the screen's height.
    QCOMPARE(ui::frameIn(a->view()), QRect(0, 64, 320, ui::Screen::height() - 64));
    nav->setNavigationBarHidden(true);
    QVERIFY(ui::isHidden(nav->navigationBar()));
    // With the bar hidden, the content moves up to y = 0 and its height grows by 64.
    QCOMPARE(ui::frameIn(a->view()), QRect(0, 0, 320, ui::Screen::height()));
}

void tst_Navigation::presentCrossDissolvesThenCompletes()
{
    ui::ManualScheduler clock;
    auto *login = new Recorder("Login", &m_log);
    auto *root = new ui::NavigationController(login);
    m_window->setRootViewController(root);
    auto *home = new Recorder("Home", &m_log);
    auto *stack = new ui::NavigationController(home);

    m_log.clear();
    bool completed = false;
    login->presentViewController(stack, true, [&] { completed = true; });
    // The will-hooks and the load run at once. The presented stack starts fully transparent.
    QCOMPARE(m_log, QStringList({"Home.load", "Login.willDisappear", "Home.willAppear"}));
    QCOMPARE(ui::alpha(stack->view()), 0.0);
    // Halfway through the 300 ms fade, alpha sits strictly between 0 and 1, and the completion has
    // not yet run.
    clock.advance(150);
    QVERIFY(ui::alpha(stack->view()) > 0.0 && ui::alpha(stack->view()) < 1.0);
    QVERIFY(!completed);
    clock.advance(150);
    QVERIFY(completed);
    // The did-hooks arrive only when the fade ends. mid(3) skips the three entries already
    // checked.
    QCOMPARE(m_log.mid(3), QStringList({"Login.didDisappear", "Home.didAppear"}));
    QCOMPARE(m_window->topViewController(), stack);
    // The presenter recorded is the root navigation controller, not the login screen that called
    // present.
    QCOMPARE(home->presentingViewController(), root);

    // The toast layer stays above a screen presented later.
    auto *overlay = new QWidget;
    m_window->addOverlay(overlay);
    auto *third = new Recorder("Third", &m_log);
    home->presentViewController(third, false);
    // In the window's child list, the overlay stays after the view presented later, so it is
    // stacked above it.
    QVERIFY(m_window->children().indexOf(overlay) > m_window->children().indexOf(third->view()));
}

void tst_Navigation::dismissFromInsidePresentedStack()
{
    ui::ManualScheduler clock;
    auto *login = new Recorder("Login", &m_log);
    m_window->setRootViewController(new ui::NavigationController(login));
    auto *home = new Recorder("Home", &m_log);
    QPointer<ui::NavigationController> stack = new ui::NavigationController(home);
    login->presentViewController(stack, false);
    auto *account = new Recorder("Account", &m_log);
    stack->pushViewController(account, false);

    m_log.clear();
    bool completed = false;
    // Dismissing from a screen pushed inside the presented stack removes the whole stack. Only the
    // visible Account screen and the revealed Login screen get hooks; Home logs nothing.
    account->dismissViewController(true, [&] { completed = true; }); // sign-out from deep inside
    QCOMPARE(m_log, QStringList({"Account.willDisappear", "Login.willAppear"}));
    clock.advance(300);
    QVERIFY(completed);
    QCOMPARE(m_log.mid(2), QStringList({"Account.didDisappear", "Login.didAppear"}));
    QCOMPARE(m_window->topViewController(), m_window->rootViewController());
    QVERIFY(ui::isShownOnScreen(login->view()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Dismissal deletes the presented stack, which the presenter had adopted. It becomes null once
    // deferred deletes are flushed.
    QVERIFY(stack.isNull()); // adopted by the presenter, gone after dismissal
}

void tst_Navigation::dismissDuringPresentFadeKeepsPresenterShown_data()
{
    QTest::addColumn<bool>("animatedDismiss");
    QTest::newRow("at once") << false;
    QTest::newRow("animated") << true;
}

void tst_Navigation::dismissDuringPresentFadeKeepsPresenterShown()
{
    QFETCH(bool, animatedDismiss);
    ui::ManualScheduler clock;
    auto *login = new Recorder("Login", &m_log);
    m_window->setRootViewController(new ui::NavigationController(login));
    auto *home = new Recorder("Home", &m_log);
    auto *stack = new ui::NavigationController(home);
    bool presented = false;
    login->presentViewController(stack, true, [&] { presented = true; });
    // At 100 of the 300 ms fade, the presentation is still running when the dismissal starts.
    clock.advance(100); // still fading in
    bool dismissed = false;
    home->dismissViewController(animatedDismiss, [&] { dismissed = true; });
    // 1000 ms covers the dismissal whether it is animated or not.
    clock.advance(1000);
    QVERIFY(dismissed);
    if (!animatedDismiss)
        QVERIFY(!presented); // the presentation was cut short
    QCOMPARE(m_window->topViewController(), m_window->rootViewController());
    QVERIFY(ui::isShownOnScreen(login->view()));
}

void tst_Navigation::viewWithTagFindsSubviews()
{
    auto *a = new Recorder("A", &m_log);
    m_window->setRootViewController(a);
    auto *outer = new ui::View(QRectF(0, 0, 100, 100), a->view());
    auto *inner = new ui::Button(QRectF(10, 10, 20, 20), outer);
    inner->setTag(2003);
    outer->setTag(7);
    // The search goes below direct children: inner sits two levels under the root view.
    QCOMPARE(ui::viewWithTag(a->view(), 2003), inner);
    QCOMPARE(ui::viewWithTag<ui::Button>(a->view(), 2003), inner);
    QCOMPARE(ui::viewWithTag(a->view(), 7), outer);
    // A tag no view has gives nullptr. A view that was never tagged reports 0.
    QCOMPARE(ui::viewWithTag(a->view(), 9999), nullptr);
    QCOMPARE(ui::tag(a->view()), 0);
}

void tst_Navigation::doubleClickStaysWithTheControlItPressed_data()
{
    QTest::addColumn<QString>("pressed"); // what the double click lands on
    QTest::addColumn<QStringList>("stack"); // the titles of the stack afterwards
    QTest::addColumn<int>("clicks"); // clicks the counting button heard
    // The second click would land on "返回" of the screen the first one opened.
    QTest::newRow("a bar button that opens a screen") << "open" << QStringList{"首页", "详情"} << 0;
    // The second click would land on the bar button that opens the screen again.
    QTest::newRow("返回") << "back" << QStringList{"首页"} << 0;
    // Both clicks of a double click on a control that stays reach it.
    QTest::newRow("a button that stays") << "count" << QStringList{"首页"} << 2;
}

void tst_Navigation::doubleClickStaysWithTheControlItPressed()
{
    QFETCH(QString, pressed);
    QFETCH(QStringList, stack);
    QFETCH(int, clicks);
    auto *home = new Recorder("首页", &m_log);
    auto *nav = new ui::NavigationController(home);
    m_window->setRootViewController(nav);
    // The bar button that opens "详情" lies where the next screen's "返回" shows.
    auto *open = new ui::Button(QRectF(0, 0, 60, 44));
    open->setTitle(QStringLiteral("打开"));
    home->navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(open));
    // The connection's context is nav, so it is dropped when the stack goes.
    connect(open, &ui::Button::clicked, nav,
            [&] { nav->pushViewController(new Recorder("详情", &m_log), false); });
    home->navigationItem()->setBackBarButtonItem(new ui::BarButtonItem(QStringLiteral("返回")));
    auto *count = new ui::Button(QRectF(100, 200, 120, 44), home->view());
    count->setTitle(QStringLiteral("加一"));
    int heard = 0;
    connect(count, &ui::Button::clicked, count, [&heard] { ++heard; });

    QWidget *target = count;
    if (pressed == QLatin1String("open")) {
        target = open;
    } else if (pressed == QLatin1String("back")) {
        nav->pushViewController(new Recorder("详情", &m_log), false);
        target = nav->navigationBar()->backButton();
        QVERIFY(target);
    }
    // One double click is sent. The test then checks that the stack changed at most once, and that
    // the counting button heard both clicks.
    QVERIFY(doubleClick(target));
    // Screens popped by the back button are released late. Flushing here makes sure the stack read
    // next no longer includes them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList titles;
    for (ui::ViewController *screen : nav->viewControllers())
        titles << screen->title();
    QCOMPARE(titles, stack);
    QCOMPARE(heard, clicks);
}

QTEST_MAIN(tst_Navigation)
#include "tst_Navigation.moc"
