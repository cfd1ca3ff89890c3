// The listing lists end to end against the local service on a free loopback port: the dealer
// signs in through the real fields, opens each of the home screen's six state buttons, then
// the on-sale list: sees the rows the service serves, and sells a listing through the row's
// real button and the alert; opens a row's detail and edits it. From the on-sale list's search
// button the dealer searches by a keyword, sees the service's matches, opens one's detail and
// edits another from its row.

#include "tests/support/AppFixture.h"
#include "tests/support/WiredService.h"

#include "editor/CarInfoEditViewController.h"
#include "listings/CarInfoViewController.h"
#include "listings/CarListTypeCell.h"
#include "listings/KXTabBarController.h"
#include "listings/KXTableViewController.h"
#include "listings/ListingEntries.h"
#include "listings/SearchBar.h"
#include "listings/SearchController.h"
#include "shell/AppDelegate.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"
#include "sim/SimDealerHooks.h"
#include "sim/SimListingBook.h"
#include "tests/support/HomeTip.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Waits.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/TextField.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_ListingsEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString())); // as main() does
    }
    void cleanupTestCase()
    {
        ListingEntries::reset();
        m_harness.stop();
    }

    void onSaleButtonShowsTheServedRowsAndARowSells();
    void searchFromTheOnSaleListFindsOpensAndEdits();

private:
    // Starts the application and signs the demo dealer in through the sign-in screen's fields;
    // returns when the home screen shows its counts.
    static void signIn(AppDelegate &app)
    {
        app.didFinishLaunching(QVariantMap());
        QTRY_VERIFY_WITH_TIMEOUT(app.login() && app.login()->credentialsLoaded(), LongWaitMs);
        LoginViewController *login = app.login();
        QVERIFY(PhoneFixture::tap(login->userIDTextField()));
        QTest::keyClicks(login->userIDTextField(), QStringLiteral("demo"));
        QTest::keyClick(login->userIDTextField(), Qt::Key_Return);
        QTest::keyClicks(login->passwordTextField(), QStringLiteral("demo1234"));
        QVERIFY(PhoneFixture::tap(login->loginButton()));
        QTRY_VERIFY_WITH_TIMEOUT(app.homePage() && app.window()->topViewController() == login->nav(),
                                 LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(app.homePage()->state(), LongWaitMs);
    }

    WiredService m_harness;
};

void tst_ListingsEndToEnd::onSaleButtonShowsTheServedRowsAndARowSells()
{
    FreshHome home;
    auto app = std::make_unique<AppDelegate>();
    signIn(*app);
    if (QTest::currentTestFailed())
        return;
    LoginViewController *login = app->login();
    HomePageViewController *homePage = app->homePage();

    // Each of the six state buttons opens a new pager on its own list, with its title.
    const QStringList titles{QStringLiteral("在售"), QStringLiteral("草稿"), QStringLiteral("问题"),
                             QStringLiteral("过期"), QStringLiteral("待审"), QStringLiteral("已售")};
    QVERIFY(tapAwayFirstVisitTip(homePage));
    for (int tab = 0; tab < 6; ++tab) {
        HomePageButton *tile = homePage->buttonWithTag(HomePageViewController::FirstTileTag + tab);
        QVERIFY(tile);
        PhoneFixture::scrollIntoSight(tile);
        QVERIFY(PhoneFixture::tap(tile));
        KXTabBarController *opened = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (opened = qobject_cast<KXTabBarController *>(login->nav()->topViewController())) != nullptr,
            LongWaitMs);
        QCOMPARE(opened->selectedIndex(), tab);
        QCOMPARE(opened->titleButton()->title(), titles.at(tab));
        auto *shown = static_cast<KXTableViewController *>(opened->selectedViewController());
        QTRY_VERIFY_WITH_TIMEOUT(shown->loadsInFlight() == 0 && shown->pageCount() > 0, LongWaitMs);
        QVERIFY(shown->view()->isVisible());
        login->nav()->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(login->nav()->topViewController() == homePage, LongWaitMs);
    }

    // The home screen's on-sale button.
    HomePageButton *onSale = homePage->buttonWithTag(HomePageViewController::FirstTileTag);
    QVERIFY(onSale);
    PhoneFixture::scrollIntoSight(onSale);
    QVERIFY(PhoneFixture::tap(onSale));
    KXTabBarController *pager = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (pager = qobject_cast<KXTabBarController *>(login->nav()->topViewController())) != nullptr,
        LongWaitMs);
    auto *list = static_cast<KXTableViewController *>(pager->selectedViewController());
    QCOMPARE(pager->titleButton()->title(), QStringLiteral("在售"));
    QTRY_VERIFY_WITH_TIMEOUT(list->loadsInFlight() == 0 && list->carListArray().size() == 20, LongWaitMs);

    // The rows as the service serves them, newest change first.
    sim::SimDealerHooks hooks(m_harness->sim().store());
    const QString dva = QStringLiteral("20481");
    const QList<QJsonObject> served = hooks.listings(dva, 1);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(list->carListArray().at(i)->DadiID(),
                 served.at(i).value(QStringLiteral("DadiID")).toString());
    auto *first = static_cast<CarListTypeCell *>(list->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(first && first->isVisible());
    QCOMPARE(first->carNameLabel()->text(), list->carListArray().first()->CarTitle());
    QCOMPARE(list->footerPageView()->allPageCount(), 3);

    // "售出" on the first row, confirmed in the alert.
    ui::Button *sell = nullptr;
    for (auto *b : first->toolBarView()->findChildren<ui::Button *>())
        if (b->tag() == CarListTypeCell::Sell)
            sell = b;
    QVERIFY(sell);
    const QString dadiId = list->carListArray().first()->DadiID();
    QVERIFY(PhoneFixture::tap(sell));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    QCOMPARE(alert->message(), QStringLiteral("是否确认将该车售出"));
    QVERIFY(PhoneFixture::tap(alert->button(1)));
    QTRY_VERIFY_WITH_TIMEOUT(hooks.listing(dva, dadiId)->value(QStringLiteral("DadiStatus")).toInt() == 4,
                             LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(list->loadsInFlight() == 0 && !list->carListArray().isEmpty() &&
                                 list->carListArray().first()->DadiID() != dadiId,
                             LongWaitMs);
    QCOMPARE(list->carListArray().first()->DadiID(), served.at(1).value(QStringLiteral("DadiID")).toString());

    // A tap on the first row opens its detail, as the service holds it.
    const CarListBeanPtr row = list->carListArray().first();
    list->ListTableView()->tapRow(ui::IndexPath(0, 0));
    CarInfoViewController *detail = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (detail = qobject_cast<CarInfoViewController *>(login->nav()->topViewController())) != nullptr,
        LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(detail->isLoaded(), LongWaitMs);
    QCOMPARE(detail->carID(), row->DadiID());
    QCOMPARE(detail->statusType(), ListingState(ListingState::OnSale));
    QCOMPARE(detail->Label_carName()->text(), hooks.listing(dva, row->DadiID())
                                                  ->value(QStringLiteral("Fields"))
                                                  .toObject()
                                                  .value(QStringLiteral("CarTitle"))
                                                  .toString());
    QVERIFY(detail->Label_carName()->isVisible());
    // Edit: the editor on this listing, loaded from the service.
    QVERIFY(PhoneFixture::tap(detail->editButton()));
    CarInfoEditViewController *editor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (editor = qobject_cast<CarInfoEditViewController *>(login->nav()->topViewController())) != nullptr,
        LongWaitMs);
    QCOMPARE(editor->carID(), row->DadiID());
    QVERIFY(!editor->isNewCar());
    QTRY_VERIFY_WITH_TIMEOUT(editor->isLoaded(), LongWaitMs);
}

void tst_ListingsEndToEnd::searchFromTheOnSaleListFindsOpensAndEdits()
{
    FreshHome home;
    auto app = std::make_unique<AppDelegate>();
    signIn(*app);
    if (QTest::currentTestFailed())
        return;
    LoginViewController *login = app->login();
    ui::NavigationController *nav = login->nav();

    QVERIFY(tapAwayFirstVisitTip(app->homePage()));
    QVERIFY(PhoneFixture::tap(app->homePage()->buttonWithTag(HomePageViewController::FirstTileTag)));
    KXTabBarController *pager = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (pager = qobject_cast<KXTabBarController *>(nav->topViewController())) != nullptr, LongWaitMs);
    // The search button stands second on the right of the on-sale list's bar.
    const QList<ui::BarButtonItem *> items = pager->navigationItem()->rightBarButtonItems();
    QCOMPARE(items.size(), 2);
    auto *searchButton = qobject_cast<ui::Button *>(items.at(1)->customView());
    QVERIFY(searchButton && searchButton->isVisible());
    QVERIFY(PhoneFixture::tap(searchButton));
    SearchController *search = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((search = qobject_cast<SearchController *>(nav->topViewController())) != nullptr,
                             LongWaitMs);
    QCOMPARE(search->title(), QStringLiteral("搜索"));
    QVERIFY(search->results().isEmpty());

    // A keyword typed into the bar and the search key: the service's on-sale matches, newest
    // change first, in on-sale rows; the keyword joins the history.
    const QString keyword = QStringLiteral("奥迪");
    ui::TextField *field = search->mSearchBar()->textField();
    QVERIFY(PhoneFixture::tap(field));
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), LongWaitMs);
    field->insert(keyword); // typed text (key events carry Latin-1 only)
    QSignalSpy done(search, &SearchController::searchFinished);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(done.wait(LongWaitMs));
    QCOMPARE(done.first().first().toBool(), true);
    sim::SimDealerHooks hooks(m_harness->sim().store());
    const QString dva = QStringLiteral("20481");
    QStringList expected;
    for (const QJsonObject &l : hooks.listings(dva, 1))
        if (sim::SimListingBook::matches(l, keyword) && expected.size() < 20)
            expected.append(l.value(QStringLiteral("DadiID")).toString());
    QVERIFY(!expected.isEmpty());
    QStringList shown;
    for (const CarListBeanPtr &r : search->results())
        shown.append(r->DadiID());
    QCOMPARE(shown, expected);
    QCOMPARE(SearchController::storedHistory().value(0), keyword);
    auto *first = static_cast<CarListTypeCell *>(search->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(first && first->isVisible());
    QCOMPARE(first->carNameLabel()->text(), search->results().first()->CarTitle());

    // A tap on a result opens its detail as on sale; back to the search.
    search->ListTableView()->tapRow(ui::IndexPath(0, 0));
    CarInfoViewController *detail = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (detail = qobject_cast<CarInfoViewController *>(nav->topViewController())) != nullptr, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(detail->isLoaded(), LongWaitMs);
    QCOMPARE(detail->carID(), expected.first());
    QCOMPARE(detail->statusType(), ListingState(ListingState::OnSale));
    nav->popViewController(false);
    QTRY_COMPARE_WITH_TIMEOUT(nav->topViewController(), static_cast<ui::ViewController *>(search),
                              LongWaitMs);

    // The row's edit button opens the editor on that listing.
    first = static_cast<CarListTypeCell *>(search->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(first);
    ui::Button *edit = nullptr;
    for (auto *b : first->toolBarView()->findChildren<ui::Button *>())
        if (b->tag() == CarListTypeCell::Edit)
            edit = b;
    QVERIFY(edit && edit->isVisible());
    QVERIFY(PhoneFixture::tap(edit));
    CarInfoEditViewController *editor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((editor = qobject_cast<CarInfoEditViewController *>(nav->topViewController())) !=
                                 nullptr,
                             LongWaitMs);
    QCOMPARE(editor->carID(), expected.first());
    QTRY_VERIFY_WITH_TIMEOUT(editor->isLoaded(), LongWaitMs);
}

QTEST_MAIN(tst_ListingsEndToEnd)
#include "tst_ListingsEndToEnd.moc"
