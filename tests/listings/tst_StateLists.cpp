// The six listing-state lists against the local service and a real outbox database: pages,
// paging, pull-to-refresh, the outbox rows in front of page 1, the row actions with their
// rights, confirmations and toasts, failures and the way back from them.

#include "ListsFixture.h"

#include "core/CarDBControl.h"
#include "core/ListReloadVersion.h"
#include "core/ListingOperations.h"
#include "listings/CarListTypeCell.h"
#include "listings/OutboxSender.h"
#include "listings/WenTiTableViewCell.h"
#include "platform/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewTree.h"
#include "shell/common/FooterPageView.h"
#include "shell/common/PQLabel.h"
#include "shell/common/PaomaLabel.h"
#include "shell/common/ResourceId.h"

using namespace liststest;
using outboxtest::makeListing;

namespace {

constexpr int kStateOfTab[] = {1, 3, 5, 2, 6, 4};

QStringList servedIds(SimOutbox &s, int state, int page)
{
    QStringList ids;
    const QList<QJsonObject> all = s.hooks().listings(s.dvaId, state);
    for (int i = (page - 1) * 20; i < qMin(int(all.size()), page * 20); ++i)
        ids.append(all.at(i).value(QStringLiteral("DadiID")).toString());
    return ids;
}

ui::Button *rowButton(KXTableViewController *list, int row, int tag)
{
    ui::TableViewCell *cell = list->ListTableView()->cellForRow(ui::IndexPath(0, row));
    if (!cell)
        return nullptr;
    for (auto *b : cell->findChildren<ui::Button *>()) {
        if (b->tag() == tag && b->isVisibleTo(cell))
            return b;
    }
    return nullptr;
}

QString storeOutboxRow(const QString &title, int state, const QString &submitType, const QString &dadiId)
{
    auto l = makeListing(title, QString::number(state), submitType);
    l->setDadiId(dadiId);
    return CarDBControl::SaveCarBeanToDb(l) ? l->id() : QString();
}

} // namespace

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
    void rowActions_data();
    void rowActions();
    void actionActsOnTheListingPressedNotTheOneShownAtConfirmation();
    void problemRowsShowEditOnlyForState6();
    void deletingTheLastRowOfTheLastPageFallsBack();
    void failedLoadKeepsRetryReachable();
    void emptyListKeepsRetryReachable();
    void staleTokenOnTheWay();
    void eachListSeesTheReloadVersion();
    void completionsOfAGonePagerAreDropped();
    void tapsOpenTheDetailOnlyForServiceRows();
    void addButtonChecksRightsThenOpensTheEditor();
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
    f.openPager(tab);
    KXTableViewController *list = f.list(tab);
    QCOMPARE(f.pager->selectedIndex(), tab);
    QCOMPARE(f.pager->titleButton()->title(), StateDropDown::titleAt(tab));
    QCOMPARE(list->carStatus(), kStateOfTab[tab]);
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
    f.openPager(0);
    KXTableViewController *list = f.list(0);
    QCOMPARE(list->pageCount(), 3);
    FooterPageView *footer = list->footerPageView();
    QVERIFY(footer && !footer->isHidden());
    QVERIFY(footer->leftPageButton()->isSelected()); // no page before 1

    QStringList seen = dadiIds(list->carListArray());
    for (int page = 2; page <= 3; ++page) {
        QSignalSpy loaded(list, &KXTableViewController::pageLoaded);
        QTest::mouseClick(list->footerPageView()->rightPageButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(10000));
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
    f.openPager(0);
    KXTableViewController *list = f.list(0);
    QVERIFY(f.load(list, 2));
    QCOMPARE(list->refreshControl()->title(ui::RefreshControl::Idle), QStringLiteral("下拉刷新"));

    QSignalSpy loaded(list, &KXTableViewController::pageLoaded);
    ui::TableView *table = list->ListTableView();
    table->beginDrag(QPointF(160, 100));
    table->dragBy(QPointF(0, 150));
    QCOMPARE(list->refreshControl()->shownTitle(), QStringLiteral("释放立即刷新"));
    table->endDrag();
    QVERIFY(loaded.wait(10000));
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

    f.openPager(0);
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

// One row per action and case. Cases: allowed (the dealer confirms, the service accepts),
// refused (the dealer answers "取消"), no right, service refusal, dead port.
void tst_StateLists::rowActions_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("stateAfter"); // the listing's state on the service; 0: gone

    struct Action
    {
        const char *name;
        int tab;
        int tag;
        QString right;
        QString route;
        bool confirms;
        QString okToast;
        QString refusedToast; // "<msg>": the service's message
        QString deadToast;
        int okState;
    };
    const QString state = QStringLiteral("dadibasic/UpdateDadiState.api");
    const QList<Action> actions = {
        {"sell on sale", 0, 20001, ResourceId::SellOnSale, state, true,
         QStringLiteral("请在已售列表查看已售车辆信息"), QStringLiteral("修改失败"),
         QStringLiteral("修改失败"), 4},
        {"refresh on sale", 0, 20003, ResourceId::RefreshListing, QStringLiteral("dadibasic/RefreshCar.api"),
         false, QStringLiteral("刷新成功"), QStringLiteral("<msg>"),
         QStringLiteral("刷新车辆失败,请检查网络"), 1},
        {"sell off shelf", 3, 20001, ResourceId::SellOffShelf, state, true,
         QStringLiteral("请在已售列表查看已售车辆信息"), QStringLiteral("售出失败"),
         QStringLiteral("售出失败"), 4},
        {"relist off shelf", 3, 20004, ResourceId::RelistOffShelf, state, true, QStringLiteral("上架成功"),
         QStringLiteral("<msg>"), QStringLiteral("修改车辆失败,请检查网络"), 1},
        {"delete off shelf", 3, 20006, ResourceId::DeleteOffShelf, state, true,
         QStringLiteral("车辆删除成功"), QStringLiteral("删除失败"), QStringLiteral("删除失败"), 0},
        {"delete draft", 1, 20006, ResourceId::DeleteDraft, state, true, QStringLiteral("车辆删除成功"),
         QStringLiteral("删除失败"), QStringLiteral("删除失败"), 0},
        {"delete problem", 2, 20006, ResourceId::DeleteProblem, state, true, QStringLiteral("车辆删除成功"),
         QStringLiteral("删除失败"), QStringLiteral("删除失败"), 0},
        {"delete pending", 4, 20006, ResourceId::DeletePending, state, true, QStringLiteral("车辆删除成功"),
         QStringLiteral("删除失败"), QStringLiteral("删除失败"), 0},
    };
    const QString msg = QStringLiteral("该车源当前不能修改");
    for (const Action &a : actions) {
        const int unchanged = kStateOfTab[a.tab];
        auto row = [&](const char *kind, const QString &toast, int after) {
            QTest::addRow("%s, %s", a.name, kind) << a.tab << a.tag << a.right << a.route << a.confirms
                                                  << QString::fromLatin1(kind) << toast << after;
        };
        row("allowed", a.okToast, a.okState);
        if (a.confirms)
            row("refused", QString(), unchanged);
        row("no right", QStringLiteral("您没有相应权限"), unchanged);
        row("service refusal", a.refusedToast == QStringLiteral("<msg>") ? msg : a.refusedToast, unchanged);
        row("dead port", a.deadToast, unchanged);
    }
}

void tst_StateLists::rowActions()
{
    QFETCH(int, tab);
    QFETCH(int, tag);
    QFETCH(QString, right);
    QFETCH(QString, route);
    QFETCH(bool, confirms);
    QFETCH(QString, kind);
    QFETCH(QString, toast);
    QFETCH(int, stateAfter);

    ListsFixture f;
    QVERIFY(f.start());
    f.openPager(tab);
    KXTableViewController *list = f.list(tab);
    QVERIFY(!list->carListArray().isEmpty());
    const QString dadiId = list->carListArray().first()->DadiID();
    const int requestsBefore = f.sim.sim().requestCount(route);

    if (kind == QStringLiteral("no right"))
        setRight(right, false);
    if (kind == QStringLiteral("service refusal"))
        f.sim.sim().failNext(route, sim::SimFault::refusal(QStringLiteral("该车源当前不能修改")));
    if (kind == QStringLiteral("dead port"))
        Settings::setOverride(Settings::DealerApiHost, QStringLiteral("127.0.0.1:1"));

    ui::Button *button = rowButton(list, 0, tag);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);

    if (kind == QStringLiteral("no right")) {
        QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
        QCOMPARE(toastTexts(), QStringList{toast});
        QCOMPARE(f.sim.sim().requestCount(route), requestsBefore);
        setRight(right, true);
        return;
    }
    if (confirms) {
        QCOMPARE(ui::AlertView::visibleAlerts().size(), 1);
        QCOMPARE(ui::AlertView::visibleAlerts().first()->tag(), tag);
        QVERIFY(answerAlert(kind == QStringLiteral("refused") ? 0 : 1));
    }
    if (kind == QStringLiteral("refused")) {
        QTest::qWait(50);
        QVERIFY(toastTexts().isEmpty());
        // No popup waits for an answer (the page load's own fades out).
        QTRY_VERIFY(!list->loadingView() || !list->loadingView()->isVisible());
    } else {
        QVERIFY(list->loadingView() && list->loadingView()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(toast), 10000);
        QTRY_VERIFY(!list->loadingView() || !list->loadingView()->isVisible() || list->loadsInFlight() > 0);
    }
    if (kind == QStringLiteral("dead port"))
        Settings::setOverride(Settings::DealerApiHost, f.sim.harness.hostText());
    else
        QCOMPARE(f.sim.sim().requestCount(route),
                 requestsBefore + (kind == QStringLiteral("refused") ? 0 : 1));
    f.settle();

    const auto listing = f.sim.hooks().listing(f.sim.dvaId, dadiId);
    QCOMPARE(listing ? listing->value(QStringLiteral("DadiStatus")).toInt() : 0, stateAfter);
    if (kind == QStringLiteral("allowed") && tag == CarListTypeCell::Refresh) {
        // Only the row's time changes; nothing is loaded.
        QCOMPARE(list->carListArray().first()->LastModifyTime(), KXTableViewCell::JustRefreshed);
        auto *cell = static_cast<KXTableViewCell *>(list->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
        QCOMPARE(cell->timeLabel()->text(), KXTableViewCell::JustRefreshed);
    } else if (kind == QStringLiteral("allowed")) {
        // The list was loaded again and no longer shows the listing.
        QVERIFY(!dadiIds(list->carListArray()).contains(dadiId));
    }
}

void tst_StateLists::actionActsOnTheListingPressedNotTheOneShownAtConfirmation()
{
    ListsFixture f;
    QVERIFY(f.start());
    f.openPager(0);
    KXTableViewController *list = f.list(0);
    const QString pressed = list->carListArray().first()->DadiID();
    QTest::mouseClick(rowButton(list, 0, CarListTypeCell::Sell), Qt::LeftButton);
    QCOMPARE(ui::AlertView::visibleAlerts().size(), 1);
    // While the alert shows, the list goes to page 2: another listing stands in row 0.
    QVERIFY(f.load(list, 2));
    const QString shownAtConfirmation = list->carListArray().first()->DadiID();
    QVERIFY(shownAtConfirmation != pressed);
    QVERIFY(answerAlert(1));
    QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(QStringLiteral("请在已售列表查看已售车辆信息")), 10000);
    f.settle();
    QCOMPARE(f.sim.hooks().listing(f.sim.dvaId, pressed)->value(QStringLiteral("DadiStatus")).toInt(), 4);
    QCOMPARE(
        f.sim.hooks().listing(f.sim.dvaId, shownAtConfirmation)->value(QStringLiteral("DadiStatus")).toInt(),
        1);
}

void tst_StateLists::problemRowsShowEditOnlyForState6()
{
    ListsFixture f;
    QVERIFY(f.start());
    f.openPager(2);
    KXTableViewController *list = f.list(2);
    QVERIFY(!list->carListArray().isEmpty());
    for (int i = 0; i < list->carListArray().size(); ++i) {
        auto *cell =
            static_cast<WenTiTableViewCell *>(list->ListTableView()->cellForRow(ui::IndexPath(0, i)));
        const CarListBeanPtr row = list->carListArray().at(i);
        QCOMPARE(cell->Label_reason()->btnText(), row->DadiMsg());
        QVERIFY(!row->DadiMsg().isEmpty());
        QCOMPARE(cell->button_Edit()->isHidden(), row->DadiStatus().toInt() != 6);
        QVERIFY(!cell->button_delete()->isHidden());
    }
}

void tst_StateLists::deletingTheLastRowOfTheLastPageFallsBack()
{
    ListsFixture f;
    QVERIFY(f.start());
    // 41 on sale: page 3 holds one listing.
    const QList<QJsonObject> onSale = f.sim.hooks().listings(f.sim.dvaId, 1);
    f.openPager(0);
    KXTableViewController *list = f.list(0);
    for (int i = 41; i < onSale.size(); ++i) {
        bool done = false;
        ListingOperations::UpdateDadiStateWithDadiId(onSale.at(i).value(QStringLiteral("DadiID")).toString(),
                                                     4, [&](const QVariant &, bool) { done = true; });
        QTRY_VERIFY(done);
    }
    QVERIFY(f.load(list, 3));
    QCOMPARE(list->carListArray().size(), 1);
    // Delete is not an on-sale action: sell the last one, which leaves page 3 empty.
    QTest::mouseClick(rowButton(list, 0, CarListTypeCell::Sell), Qt::LeftButton);
    QVERIFY(answerAlert(1));
    QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(QStringLiteral("请在已售列表查看已售车辆信息")), 10000);
    f.settle();
    // A sale goes back to page 1; a reload of page 3 that no longer exists shows page 2.
    QVERIFY(f.load(list, 3));
    f.settle();
    QCOMPARE(list->pageIndex(), 2);
    QCOMPARE(list->carListArray().size(), 20);
    QVERIFY(!list->noInfoView());
}

void tst_StateLists::failedLoadKeepsRetryReachable()
{
    ListsFixture f;
    QVERIFY(f.start());
    f.openPager(0);
    KXTableViewController *list = f.list(0);
    f.sim.sim().failNext(QStringLiteral("dadibasic/getcarlist.api"), sim::SimFault::html500());
    QVERIFY(f.load(list, 1));
    QVERIFY(list->noInfoView());
    QCOMPARE(list->noInfoView()->findChild<ui::Label *>()->text(), QStringLiteral("网络好像有问题哦!~"));
    QVERIFY(toastTexts().isEmpty());
    // The table stays, empty, under the placeholder: a pull reaches it and loads again.
    QVERIFY(list->ListTableView()->isVisible());
    QCOMPARE(list->ListTableView()->numberOfRows(0), 0);
    QVERIFY(list->noInfoView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QSignalSpy loaded(list, &KXTableViewController::pageLoaded);
    ui::TableView *table = list->ListTableView();
    table->beginDrag(QPointF(160, 150));
    table->dragBy(QPointF(0, 150));
    table->endDrag();
    QVERIFY(loaded.wait(10000));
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
                                                     [&](const QVariant &, bool) { done = true; });
        QTRY_VERIFY(done);
    }
    f.openPager(4);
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
    QVERIFY(loaded.wait(10000));
}

void tst_StateLists::staleTokenOnTheWay()
{
    ListsFixture f;
    QVERIFY(f.start());
    f.openPager(0);
    KXTableViewController *list = f.list(0);
    f.sim.sim().expireAllTokens();
    QVERIFY(f.load(list, 2));
    // The refused load shows the failure; the token was renewed on the way, so the next works.
    QVERIFY(list->noInfoView());
    QTRY_VERIFY_WITH_TIMEOUT(f.load(list, 2) && !list->noInfoView(), 10000);
    QCOMPARE(dadiIds(list->carListArray()), servedIds(f.sim, 1, 2));
}

void tst_StateLists::eachListSeesTheReloadVersion()
{
    ListsFixture f;
    QVERIFY(f.start());
    f.openPager(0);
    f.pager->listTableViewSelectedIndex(1);
    f.settle();
    const int loads = f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api"));
    // Showing a list again without a change loads nothing.
    f.pager->listTableViewSelectedIndex(0);
    f.pager->listTableViewSelectedIndex(1);
    f.settle();
    QCOMPARE(f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api")), loads);
    // After a change every list reloads page 1 when it next appears, not only the first.
    ListReloadVersion::bump();
    QSignalSpy onSale(f.list(0), &KXTableViewController::pageLoaded);
    QSignalSpy drafts(f.list(1), &KXTableViewController::pageLoaded);
    f.pager->listTableViewSelectedIndex(0);
    QVERIFY(onSale.wait(10000));
    f.pager->listTableViewSelectedIndex(1);
    QVERIFY(drafts.wait(10000));
    f.pager->listTableViewSelectedIndex(0);
    f.settle();
    QCOMPARE(onSale.count(), 1);
}

void tst_StateLists::completionsOfAGonePagerAreDropped()
{
    ListsFixture f;
    QVERIFY(f.start());
    f.openPager(0);
    KXTableViewController *list = f.list(0);
    f.sim.sim().failNext(QStringLiteral("dadibasic/getcarlist.api"), sim::SimFault::hold());
    list->LoadDataList(1, true);
    QTRY_VERIFY(f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api")) > 0);
    // The dealer leaves; the home screen builds a new pager.
    QPointer<KXTableViewController> gone(list);
    f.nav->popViewController(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(!gone);
    f.sim.sim().releaseHeld();
    f.openPager(0);
    QTest::qWait(100);
    QCOMPARE(dadiIds(f.list(0)->carListArray()), servedIds(f.sim, 1, 1));
}

void tst_StateLists::tapsOpenTheDetailOnlyForServiceRows()
{
    ListsFixture f;
    QVERIFY(f.start());
    QList<std::tuple<QString, int>> opened;
    ListingEntries::instance().detail = [&](const CarListBeanPtr &row, const QImage &, int state) {
        opened.append({row->DadiID(), state});
        return new ui::ViewController;
    };
    storeOutboxRow(QStringLiteral("等待"), 1, CarDBControl::Failed, QStringLiteral("0"));
    f.openPager(0);
    KXTableViewController *list = f.list(0);
    list->ListTableView()->tapRow(ui::IndexPath(0, 0)); // the outbox row
    QVERIFY(opened.isEmpty());
    list->ListTableView()->tapRow(ui::IndexPath(0, 1));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(std::get<1>(opened.first()), 1);
    // Drafts open nothing; sold rows open with state 4.
    f.nav->popToRootViewController(false);
    f.openPager(1);
    f.list(1)->ListTableView()->tapRow(ui::IndexPath(0, 0));
    QCOMPARE(opened.size(), 1);
    f.nav->popToRootViewController(false);
    f.openPager(5);
    f.list(5)->ListTableView()->tapRow(ui::IndexPath(0, 0));
    QCOMPARE(opened.size(), 2);
    QCOMPARE(std::get<1>(opened.last()), 4);
}

void tst_StateLists::addButtonChecksRightsThenOpensTheEditor()
{
    ListsFixture f;
    QVERIFY(f.start());
    QList<ListingEntries::EditorRequest> editors;
    ListingEntries::instance().editor = [&](const ListingEntries::EditorRequest &r) {
        editors.append(r);
        return new ui::ViewController;
    };
    f.openPager(0);
    auto *add =
        qobject_cast<ui::Button *>(f.pager->navigationItem()->rightBarButtonItems().first()->customView());
    QVERIFY(add);
    const int asks = f.sim.sim().requestCount(QStringLiteral("dadibasic/IsCanPublishCar.api"));
    setRight(ResourceId::PublishNewListing, false);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(toastTexts(), QStringList{QStringLiteral("您没有相应权限")});
    QCOMPARE(f.sim.sim().requestCount(QStringLiteral("dadibasic/IsCanPublishCar.api")), asks);
    setRight(ResourceId::PublishNewListing, true);
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(editors.size(), 1, 10000);
    QVERIFY(editors.first().isNewCar);
    QVERIFY(editors.first().carId.isEmpty());
    QCOMPARE(editors.first().carInfoListType, 0);

    // The row's edit opens the editor on the service's listing.
    f.nav->popToViewController(f.pager, false);
    QTest::mouseClick(rowButton(f.list(0), 0, CarListTypeCell::Edit), Qt::LeftButton);
    QCOMPARE(editors.size(), 2);
    QCOMPARE(editors.last().carId, f.list(0)->carListArray().first()->DadiID());
    QCOMPARE(editors.last().carInfoListType, 1);
}

QTEST_MAIN(tst_StateLists)
#include "tst_StateLists.moc"
