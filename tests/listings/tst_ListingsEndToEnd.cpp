// The listing lists end to end against the local service on a free loopback port: the dealer
// signs in through the real fields, opens each of the home screen's six state buttons, then
// the on-sale list: sees the rows the service serves, and sells a listing through the row's
// real button and the alert.

#include "tests/support/AppFixture.h"

#include "listings/CarInfoViewController.h"
#include "listings/CarListTypeCell.h"
#include "listings/KXTabBarController.h"
#include "listings/KXTableViewController.h"
#include "listings/ListingEntries.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "shell/AppDelegate.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"
#include "shell/common/PQLabel.h"
#include "sim/SimDealerHooks.h"
#include "tests/support/SimHarness.h"

#include <QTest>

#include <memory>

class tst_ListingsEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_harness = std::make_unique<SimHarness>();
        QVERIFY2(m_harness->start(), qPrintable(m_harness->errorString()));
        // As the application registers them at start-up.
        HomeEntries::registerAreas();
    }
    void cleanupTestCase()
    {
        HomeEntries::reset();
        ListingEntries::reset();
        m_harness.reset();
    }

    void onSaleButtonShowsTheServedRowsAndARowSells();

private:
    std::unique_ptr<SimHarness> m_harness;
};

void tst_ListingsEndToEnd::onSaleButtonShowsTheServedRowsAndARowSells()
{
    FreshHome home;
    auto app = std::make_unique<AppDelegate>();
    app->didFinishLaunching(QVariantMap());
    QTRY_VERIFY_WITH_TIMEOUT(app->login() && app->login()->credentialsLoaded(), 20000);
    LoginViewController *login = app->login();
    QTest::mouseClick(login->userIDTextField(), Qt::LeftButton);
    QTest::keyClicks(login->userIDTextField(), QStringLiteral("demo"));
    QTest::keyClick(login->userIDTextField(), Qt::Key_Return);
    QTest::keyClicks(login->passwordTextField(), QStringLiteral("demo1234"));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app->homePage() && app->window()->topViewController() == login->nav(), 20000);
    HomePageViewController *homePage = app->homePage();
    QTRY_VERIFY_WITH_TIMEOUT(homePage->state(), 20000);

    // Each of the six state buttons opens a new pager on its own list, with its title.
    const QStringList titles{QStringLiteral("在售"), QStringLiteral("草稿"), QStringLiteral("问题"),
                             QStringLiteral("过期"), QStringLiteral("待审"), QStringLiteral("已售")};
    for (int tab = 0; tab < 6; ++tab) {
        HomePageButton *tile = homePage->buttonWithTag(HomePageViewController::FirstTileTag + tab);
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        KXTabBarController *opened = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (opened = qobject_cast<KXTabBarController *>(login->nav()->topViewController())) != nullptr,
            20000);
        QCOMPARE(opened->selectedIndex(), tab);
        QCOMPARE(opened->titleButton()->title(), titles.at(tab));
        auto *shown = static_cast<KXTableViewController *>(opened->selectedViewController());
        QTRY_VERIFY_WITH_TIMEOUT(shown->loadsInFlight() == 0 && shown->pageCount() > 0, 20000);
        QVERIFY(shown->view()->isVisible());
        login->nav()->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(login->nav()->topViewController() == homePage, 20000);
    }

    // The home screen's on-sale button.
    HomePageButton *onSale = homePage->buttonWithTag(HomePageViewController::FirstTileTag);
    QVERIFY(onSale);
    QTest::mouseClick(onSale, Qt::LeftButton);
    KXTabBarController *pager = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (pager = qobject_cast<KXTabBarController *>(login->nav()->topViewController())) != nullptr, 5000);
    auto *list = static_cast<KXTableViewController *>(pager->selectedViewController());
    QCOMPARE(pager->titleButton()->title(), QStringLiteral("在售"));
    QTRY_VERIFY_WITH_TIMEOUT(list->loadsInFlight() == 0 && list->carListArray().size() == 20, 20000);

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
    QTest::mouseClick(sell, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, 20000);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    QCOMPARE(alert->message(), QStringLiteral("是否确认将该车售出"));
    QTest::mouseClick(alert->button(1), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(hooks.listing(dva, dadiId)->value(QStringLiteral("DadiStatus")).toInt() == 4,
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(list->loadsInFlight() == 0 && !list->carListArray().isEmpty() &&
                                 list->carListArray().first()->DadiID() != dadiId,
                             10000);
    QCOMPARE(list->carListArray().first()->DadiID(), served.at(1).value(QStringLiteral("DadiID")).toString());

    // A tap on the first row opens its detail, as the service holds it.
    const CarListBeanPtr row = list->carListArray().first();
    list->ListTableView()->tapRow(ui::IndexPath(0, 0));
    CarInfoViewController *detail = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (detail = qobject_cast<CarInfoViewController *>(login->nav()->topViewController())) != nullptr,
        20000);
    QTRY_VERIFY_WITH_TIMEOUT(detail->isLoaded(), 20000);
    QCOMPARE(detail->carID(), row->DadiID());
    QCOMPARE(detail->statusType(), 1);
    QCOMPARE(detail->Label_carName()->text(), hooks.listing(dva, row->DadiID())
                                                  ->value(QStringLiteral("Fields"))
                                                  .toObject()
                                                  .value(QStringLiteral("CarTitle"))
                                                  .toString());
    QVERIFY(detail->Label_carName()->isVisible());
    // Edit: the editor on this listing once the application has one; until then nothing opens.
    QTest::mouseClick(detail->editButton(), Qt::LeftButton);
    if (ListingEntries::instance().editor)
        QTRY_VERIFY_WITH_TIMEOUT(login->nav()->topViewController() != detail, 20000);
    else
        QCOMPARE(login->nav()->topViewController(), detail);
}

QTEST_MAIN(tst_ListingsEndToEnd)
#include "tst_ListingsEndToEnd.moc"
