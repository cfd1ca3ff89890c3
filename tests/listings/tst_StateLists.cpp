// The six listing-state lists against the local service and a real outbox database: pages,
// paging, pull-to-refresh, the outbox rows in front of page 1, failures and the way back from
// them, the reload version, completions of a pager that is gone, and what a tap opens. The row
// actions are in tst_ListRowActions.

#include "ListsFixture.h"

#include "core/CarDBControl.h"
#include "core/HttpRequest.h"
#include "core/ListReloadVersion.h"
#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "listings/CarListTypeCell.h"
#include "screens/FooterPageView.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ViewTree.h"

#include <QNetworkAccessManager>

using namespace liststest;

class tst_StateLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ListingEntries::reset(); }

    void firstPageOfEachList_data();
    void firstPageOfEachList();
    void pagingWalksThreePages();
    void pullToRefreshLoadsPageOneAgain();
    void outboxRowsStandInFrontOfPageOne();
    void failedLoadKeepsRetryReachable();
    void emptyListKeepsRetryReachable();
    void staleTokenOnTheWay();
    void eachListSeesTheReloadVersion();
    void listOnScreenHearsTheNewsOfItsState_data();
    void listOnScreenHearsTheNewsOfItsState();
    void completionsOfAGonePagerAreDropped();
    void tapsOpenTheDetailOnlyForServiceRows();
};

void tst_StateLists::firstPageOfEachList_data()
{
    QTest::addColumn<int>("tab");
    for (int tab = 0; tab < 6; ++tab)
        QTest::newRow(qPrintable(StateDropDown::titleAt(tab))) << tab;
}

void tst_StateLists::firstPageOfEachList()
{
    QFETCH(int, tab);
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(tab));
    KXTableViewController *list = f.list(tab);
    QCOMPARE(f.pager->selectedIndex(), tab);
    QCOMPARE(f.pager->titleButton()->title(), StateDropDown::titleAt(tab));
    QCOMPARE(list->carStatus(), ListingState::fromId(kStateOfTab[tab]));
    QCOMPARE(dadiIds(list->carListArray()), servedIds(f.sim, kStateOfTab[tab], 1));
    QCOMPARE(list->ListTableView()->numberOfRows(0), list->carListArray().size());
    QVERIFY(!list->noInfoView());
    // The on-sale list has loaded its first page behind the chosen one.
    QCOMPARE(dadiIds(f.list(0)->carListArray()), servedIds(f.sim, 1, 1));
    // The pager's bar carries add and search only while the on-sale list is in front.
    QCOMPARE(f.pager->navigationItem()->rightBarButtonItems().size(), tab == 0 ? 2 : 0);
}

void tst_StateLists::pagingWalksThreePages()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    QCOMPARE(list->pageCount(), 3);
    FooterPageView *footer = list->footerPageView();
    QVERIFY(footer && !footer->isHidden());
    QVERIFY(footer->leftPageButton()->isSelected()); // no page before 1

    QStringList seen = dadiIds(list->carListArray());
    for (int page = 2; page <= 3; ++page) {
        QSignalSpy loaded(list, &KXTableViewController::pageLoaded);
        PhoneFixture::scrollIntoSight(list->footerPageView()->rightPageButton());
        QVERIFY(PhoneFixture::tap(list->footerPageView()->rightPageButton()));
        QVERIFY(loaded.wait(LongWaitMs));
        QCOMPARE(list->pageIndex(), page);
        QCOMPARE(dadiIds(list->carListArray()), servedIds(f.sim, 1, page));
        seen += dadiIds(list->carListArray());
    }
    QCOMPARE(list->carListArray().size(), 8);
    QVERIFY(list->footerPageView()->rightPageButton()->isSelected()); // no page after the last
    seen.removeDuplicates();
    QCOMPARE(seen.size(), 48);
}

void tst_StateLists::pullToRefreshLoadsPageOneAgain()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    QVERIFY(f.load(list, 2));
    QCOMPARE(list->refreshControl()->title(ui::RefreshControl::Idle), QStringLiteral("下拉刷新"));

    QSignalSpy loaded(list, &KXTableViewController::pageLoaded);
    ui::TableView *table = list->ListTableView();
    table->beginDrag(QPointF(160, 100));
    table->dragBy(QPointF(0, 150));
    QCOMPARE(list->refreshControl()->shownTitle(), QStringLiteral("释放立即刷新"));
    table->endDrag();
    QVERIFY(loaded.wait(LongWaitMs));
    QCOMPARE(list->pageIndex(), 1);
    QCOMPARE(dadiIds(list->carListArray()), servedIds(f.sim, 1, 1));
}

void tst_StateLists::outboxRowsStandInFrontOfPageOne()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QStringList page1 = servedIds(f.sim, 1, 1);
    const QStringList page2 = servedIds(f.sim, 1, 2);
    // A failed edit of a listing on page 1, a new listing never sent, a failed edit of a
    // listing on page 2.
    const QString editOfPage1 =
        storeOutboxRow(QStringLiteral("编辑一"), 1, CarDBControl::Failed, page1.at(3));
    const QString fresh =
        storeOutboxRow(QStringLiteral("新车"), 1, CarDBControl::NotSubmitted, QStringLiteral("0"));
    const QString editOfPage2 =
        storeOutboxRow(QStringLiteral("编辑二"), 1, CarDBControl::Failed, page2.at(0));
    QVERIFY(!editOfPage1.isEmpty() && !fresh.isEmpty() && !editOfPage2.isEmpty());

    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    const QStringList shown = dadiIds(list->carListArray());
    QStringList expected{QStringLiteral("local:") + fresh, QStringLiteral("local:") + editOfPage1,
                         QStringLiteral("local:") + editOfPage2};
    for (const QString &id : page1) {
        if (id != page1.at(3))
            expected.append(id);
    }
    QCOMPARE(shown, expected);
    QCOMPARE(shown.size(), 22);
    // The overlay of a failed row covers its tool bar; a server row's bar is reachable.
    auto *failed = static_cast<CarListTypeCell *>(list->ListTableView()->cellForRow(ui::IndexPath(0, 1)));
    QVERIFY(failed->submitView());
    QCOMPARE(failed->submitTypeLabel()->text(), QStringLiteral("发布失败"));
    QVERIFY(rowButton(list, 3, CarListTypeCell::Sell));

    // Page 2 still shows the listing whose edit waits on page 1.
    QVERIFY(f.load(list, 2));
    QCOMPARE(dadiIds(list->carListArray()), page2);
}

void tst_StateLists::failedLoadKeepsRetryReachable()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    f.sim.sim().failNext(QStringLiteral("dadibasic/getcarlist.api"), sim::SimFault::html500());
    ToastRecord::clear();
    QVERIFY(f.load(list, 1));
    QVERIFY(list->noInfoView());
    QCOMPARE(list->noInfoView()->findChild<ui::Label *>()->text(), QStringLiteral("网络好像有问题哦!~"));
    QVERIFY(ToastRecord::texts().isEmpty());
    // The table stays, empty, under the placeholder: a pull reaches it and loads again.
    QVERIFY(list->ListTableView()->isVisible());
    QCOMPARE(list->ListTableView()->numberOfRows(0), 0);
    QVERIFY(list->noInfoView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QSignalSpy loaded(list, &KXTableViewController::pageLoaded);
    ui::TableView *table = list->ListTableView();
    table->beginDrag(QPointF(160, 150));
    table->dragBy(QPointF(0, 150));
    table->endDrag();
    QVERIFY(loaded.wait(LongWaitMs));
    QCOMPARE(loaded.last().at(1).toBool(), true);
    QVERIFY(!list->noInfoView());
    QCOMPARE(list->ListTableView()->numberOfRows(0), 20);
}

void tst_StateLists::emptyListKeepsRetryReachable()
{
    ListsFixture f;
    QVERIFY(f.start());
    // Every pending listing goes: the list is empty.
    for (const QJsonObject &l : f.sim.hooks().listings(f.sim.dvaId, 6)) {
        bool done = false;
        ListingOperations::UpdateDadiStateWithDadiId(l.value(QStringLiteral("DadiID")).toString(), 5,
                                                     [&](const Result<void> &) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    }
    QVERIFY(f.openPager(4));
    KXTableViewController *list = f.list(4);
    QVERIFY(list->noInfoView());
    QCOMPARE(list->noInfoView()->findChild<ui::Label *>()->text(),
             QStringLiteral("抱歉~没有找到相关的内容哦~"));
    QVERIFY(list->ListTableView()->isVisible());
    QVERIFY(list->refreshControl());
    QSignalSpy loaded(list, &KXTableViewController::pageLoaded);
    list->ListTableView()->beginDrag(QPointF(160, 150));
    list->ListTableView()->dragBy(QPointF(0, 150));
    list->ListTableView()->endDrag();
    QVERIFY(loaded.wait(LongWaitMs));
}

void tst_StateLists::staleTokenOnTheWay()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    f.sim.sim().expireAllTokens();
    QVERIFY(f.load(list, 2));
    // The refused load shows the failure; the token was renewed on the way, so the next works.
    QVERIFY(list->noInfoView());
    QTRY_VERIFY_WITH_TIMEOUT(f.load(list, 2) && !list->noInfoView(), LongWaitMs);
    QCOMPARE(dadiIds(list->carListArray()), servedIds(f.sim, 1, 2));
}

void tst_StateLists::eachListSeesTheReloadVersion()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    f.pager->listTableViewSelectedIndex(1);
    QVERIFY(f.settle());
    const int loads = f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api"));
    // Showing a list again without a change loads nothing.
    f.pager->listTableViewSelectedIndex(0);
    f.pager->listTableViewSelectedIndex(1);
    QVERIFY(f.settle());
    QCOMPARE(f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api")), loads);
    // After a change the list on screen reloads at once, and every other list reloads page 1
    // when it next appears, not only the first; none loads twice.
    QSignalSpy onSale(f.list(0), &KXTableViewController::pageLoaded);
    QSignalSpy drafts(f.list(1), &KXTableViewController::pageLoaded);
    ListReloadVersion::bump();
    QVERIFY(drafts.wait(LongWaitMs));
    QCOMPARE(onSale.count(), 0);
    f.pager->listTableViewSelectedIndex(0);
    QVERIFY(onSale.wait(LongWaitMs));
    f.pager->listTableViewSelectedIndex(1);
    f.pager->listTableViewSelectedIndex(0);
    QVERIFY(f.settle());
    QCOMPARE(onSale.count(), 1);
    QCOMPARE(drafts.count(), 1);
}

void tst_StateLists::listOnScreenHearsTheNewsOfItsState_data()
{
    QTest::addColumn<int>("state"); // 0: every list
    QTest::addColumn<bool>("covered"); // a screen pushed over the pager
    QTest::addColumn<int>("loads");
    QTest::newRow("its own state") << int(ListingState::OnSale) << false << 1;
    QTest::newRow("its own state, under another screen") << int(ListingState::OnSale) << true << 1;
    QTest::newRow("every list") << 0 << false << 1;
    QTest::newRow("another state") << int(ListingState::Draft) << false << 0;
}

// The list its pager shows loads the page it shows as soon as its state's news comes, also under
// a screen pushed over the pager, once for news told twice in one go; the news of another
// state leaves it as it is.
void tst_StateLists::listOnScreenHearsTheNewsOfItsState()
{
    QFETCH(int, state);
    QFETCH(bool, covered);
    QFETCH(int, loads);
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    QVERIFY(f.load(f.list(0), 2));
    if (covered)
        f.nav->pushViewController(new UIBaseViewController, false);
    QVERIFY(f.settle());
    const QString route = QStringLiteral("dadibasic/getcarlist.api");
    const int before = f.sim.sim().requestCount(route);
    QSignalSpy loaded(f.list(0), &KXTableViewController::pageLoaded);
    if (state == 0) {
        ListReloadVersion::bump();
        ListReloadVersion::bump();
    } else {
        ListReloadVersion::bump(ListingState::fromId(state));
        ListReloadVersion::bump(ListingState::fromId(state));
    }
    QVERIFY(f.settle());
    QCOMPARE(f.sim.sim().requestCount(route) - before, loads);
    QCOMPARE(loaded.count(), loads);
    if (loads > 0)
        QCOMPARE(loaded.first().at(0).toInt(), 2); // the page it shows
}

void tst_StateLists::completionsOfAGonePagerAreDropped()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    f.sim.sim().failNext(QStringLiteral("dadibasic/getcarlist.api"), sim::SimFault::hold());
    list->LoadDataList(1, true);
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
    // The dealer leaves; the held answer comes after the list is gone.
    QPointer<KXTableViewController> gone(list);
    f.nav->popViewController(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY_WITH_TIMEOUT(!gone, LongWaitMs);
    auto *network = HttpRequest::sharedHttpRequest()->findChild<QNetworkAccessManager *>();
    QVERIFY(network);
    QSignalSpy answered(network, &QNetworkAccessManager::finished);
    f.sim.sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(answered.count() >= 1, LongWaitMs);
    QCoreApplication::processEvents(); // its completion, posted to the main queue, is dropped
    // The home screen builds a new pager, which works as before.
    QVERIFY(f.openPager(0));
    QCOMPARE(dadiIds(f.list(0)->carListArray()), servedIds(f.sim, 1, 1));
}

void tst_StateLists::tapsOpenTheDetailOnlyForServiceRows()
{
    ListsFixture f;
    QVERIFY(f.start());
    QList<std::tuple<QString, ListingState>> opened;
    ListingEntries::instance().detail = [&](const CarListBeanPtr &row, const QImage &, ListingState state) {
        opened.append({row->DadiID(), state});
        return new ui::ViewController;
    };
    storeOutboxRow(QStringLiteral("等待"), 1, CarDBControl::Failed, QStringLiteral("0"));
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    list->ListTableView()->tapRow(ui::IndexPath(0, 0)); // the outbox row
    QVERIFY(opened.isEmpty());
    list->ListTableView()->tapRow(ui::IndexPath(0, 1));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(std::get<1>(opened.first()), ListingState(ListingState::OnSale));
    // Drafts open nothing; sold rows open with state 4.
    f.nav->popToRootViewController(false);
    QVERIFY(f.openPager(1));
    f.list(1)->ListTableView()->tapRow(ui::IndexPath(0, 0));
    QCOMPARE(opened.size(), 1);
    f.nav->popToRootViewController(false);
    QVERIFY(f.openPager(5));
    f.list(5)->ListTableView()->tapRow(ui::IndexPath(0, 0));
    QCOMPARE(opened.size(), 2);
    QCOMPARE(std::get<1>(opened.last()), ListingState(ListingState::Sold));
}

QTEST_MAIN(tst_StateLists)
#include "tst_StateLists.moc"
