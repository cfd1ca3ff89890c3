// The row actions of the listing-state lists against the local service: each action with its
// right, confirmation, loading popup and toast (allowed, refused by the dealer, no right, a
// refusal of the service, a dead port), the listing an action acts on, the problem rows' edit,
// the page left after the last row of the last page goes, and the on-sale list's add button.

#include "ListsFixture.h"

#include "core/HttpRequest.h"
#include "core/ListingOperations.h"
#include "core/PublishOperations.h"
#include "editor/CarInfoEditViewController.h"
#include "listings/CarListTypeCell.h"
#include "listings/WenTiTableViewCell.h"
#include "platform/Settings.h"
#include "screens/PQLabel.h"
#include "screens/PaomaLabel.h"
#include "screens/ResourceId.h"
#include "shell/HomeEntries.h"
#include "shell/app/ScreenWiring.h"
#include "sim/SimListingBook.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"

using namespace liststest;

class tst_ListRowActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ListingEntries::reset(); }
    void cleanup() { HomeEntries::reset(); }

    void rowActions_data();
    void rowActions();
    void aLostAnswerShowsWhatTheServiceHolds_data();
    void aLostAnswerShowsWhatTheServiceHolds();
    void aDraftPublishWhoseAnswerIsLostShowsWhatTheServiceHolds_data();
    void aDraftPublishWhoseAnswerIsLostShowsWhatTheServiceHolds();
    void actionActsOnTheListingPressedNotTheOneShownAtConfirmation();
    void problemRowsShowEditOnlyForState6();
    void deletingTheLastRowOfTheLastPageFallsBack();
    void addButtonChecksRightsThenOpensTheEditor();
    void failedRowEditOpensTheEditorOnTheOutboxRow();
};

// One row per action and case. Cases: allowed (the dealer confirms, the service accepts),
// refused (the dealer answers "取消"), no right, service refusal, dead port.
void tst_ListRowActions::rowActions_data()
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

void tst_ListRowActions::rowActions()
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
    QVERIFY(f.openPager(tab));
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
    // The service holds its answer to an allowed action until the popup has been seen waiting
    // for it; it answers as it would once released.
    const bool held = kind == QStringLiteral("allowed");
    if (held)
        f.sim.sim().failNext(route, sim::SimFault::holdThenAnswer());

    ui::Button *button = rowButton(list, 0, tag);
    QVERIFY(button);
    ToastRecord::clear(); // what the action says
    QVERIFY(PhoneFixture::tap(button));

    if (kind == QStringLiteral("no right")) {
        QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
        QCOMPARE(ToastRecord::texts(), QStringList{toast});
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
        // No popup waits for an answer (the page load's own fades out). A page load after the
        // answer has been through the event loop: nothing was sent, nothing was said.
        QTRY_VERIFY_WITH_TIMEOUT(!list->loadingView() || !list->loadingView()->isVisible(), LongWaitMs);
        QVERIFY(f.load(list, 1));
        QVERIFY(ToastRecord::texts().isEmpty());
    } else {
        // The popup shows with the press (or the confirmation), before any answer can come.
        QVERIFY(list->loadingView() && list->loadingView()->isVisible());
        if (held) {
            // And it stays while the service has the request and has not answered.
            QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
            QVERIFY(list->loadingView() && list->loadingView()->isVisible());
            QVERIFY(ToastRecord::texts().isEmpty());
            f.sim.sim().releaseHeld();
        }
        QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(toast), LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!list->loadingView() || !list->loadingView()->isVisible() ||
                                     list->loadsInFlight() > 0,
                                 LongWaitMs);
    }
    if (kind == QStringLiteral("dead port"))
        Settings::setOverride(Settings::DealerApiHost, f.sim.harness.hostText());
    else
        QCOMPARE(f.sim.sim().requestCount(route),
                 requestsBefore + (kind == QStringLiteral("refused") ? 0 : 1));
    QVERIFY(f.settle());

    QCOMPARE(stateOnService(f.sim, dadiId), stateAfter);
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

// The service acts on the change, then its answer is lost (a gateway's 502, or held and then
// 503). The list says the result is unknown, not that the change failed, and loads its page
// again, so it shows what the service holds; the list the listing went to shows it when it
// next appears.
void tst_ListRowActions::aLostAnswerShowsWhatTheServiceHolds_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<bool>("held"); // held then 503; otherwise a 502 page
    QTest::addColumn<int>("stateAfter"); // on the service; 0: gone
    QTest::addColumn<int>("tabAfter"); // the list it went to; -1: none or its own

    const QString state = QStringLiteral("dadibasic/UpdateDadiState.api");
    const QString refresh = QStringLiteral("dadibasic/RefreshCar.api");
    QTest::newRow("sell on sale, 502") << 0 << 0 << 20001 << state << true << false << 4 << 5;
    QTest::newRow("sell on sale, held then 503") << 0 << 0 << 20001 << state << true << true << 4 << 5;
    QTest::newRow("sell off shelf") << 3 << 0 << 20001 << state << true << false << 4 << 5;
    QTest::newRow("relist off shelf") << 3 << 0 << 20004 << state << true << false << 1 << 0;
    QTest::newRow("delete off shelf") << 3 << 0 << 20006 << state << true << true << 0 << -1;
    QTest::newRow("delete draft") << 1 << 0 << 20006 << state << true << false << 0 << -1;
    QTest::newRow("refresh on sale") << 0 << 5 << 20003 << refresh << false << false << 1 << -1;
}

void tst_ListRowActions::aLostAnswerShowsWhatTheServiceHolds()
{
    QFETCH(int, tab);
    QFETCH(int, row);
    QFETCH(int, tag);
    QFETCH(QString, route);
    QFETCH(bool, confirms);
    QFETCH(bool, held);
    QFETCH(int, stateAfter);
    QFETCH(int, tabAfter);

    ListsFixture f;
    QVERIFY(f.start());
    // The list the listing goes to has been seen already, before the change.
    QVERIFY(f.openPager(tabAfter >= 0 ? tabAfter : tab));
    f.pager->setSelectedIndex(tab);
    QVERIFY(f.settle());
    KXTableViewController *list = f.list(tab);
    QVERIFY(list->carListArray().size() > row);
    const QString dadiId = list->carListArray().at(row)->DadiID();
    if (tabAfter >= 0)
        QVERIFY(!dadiIds(f.list(tabAfter)->carListArray()).contains(dadiId));

    f.sim.sim().failNext(route, held ? sim::SimFault::actThenHold()
                                     : sim::SimFault::actThenReply(502, QByteArrayLiteral("<html>502</html>"),
                                                                   QByteArrayLiteral("text/html")));
    list->ListTableView()->scrollToRow(ui::IndexPath(0, row), ui::TableView::PositionTop, false);
    ToastRecord::clear(); // what the action says
    QVERIFY(PhoneFixture::tap(rowButton(list, row, tag)));
    if (confirms)
        QVERIFY(answerAlert(1));
    if (held) {
        QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
        f.sim.sim().releaseHeld();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!ToastRecord::texts().isEmpty(), LongWaitMs);
    QCOMPARE(ToastRecord::texts(), QStringList{HttpRequest::ResultUnknownText});
    QVERIFY(f.settle());

    // The service made the change, and the list shows it.
    QCOMPARE(stateOnService(f.sim, dadiId), stateAfter);
    QCOMPARE(list->pageIndex(), 1);
    QCOMPARE(dadiIds(list->carListArray()), servedIds(f.sim, kStateOfTab[tab], 1));
    if (stateAfter == kStateOfTab[tab])
        QCOMPARE(list->carListArray().first()->DadiID(), dadiId); // refreshed: on top
    else
        QVERIFY(!dadiIds(list->carListArray()).contains(dadiId));
    if (tabAfter >= 0) {
        f.pager->setSelectedIndex(tabAfter);
        QVERIFY(f.settle());
        QCOMPARE(dadiIds(f.list(tabAfter)->carListArray()), servedIds(f.sim, stateAfter, 1));
        QVERIFY(dadiIds(f.list(tabAfter)->carListArray()).contains(dadiId));
    }
}

void tst_ListRowActions::aDraftPublishWhoseAnswerIsLostShowsWhatTheServiceHolds_data()
{
    QTest::addColumn<bool>("held"); // held then 503, or a gateway's 502
    QTest::addColumn<int>("stateAfter"); // the state the service gives the listing
    QTest::addColumn<int>("tabAfter"); // the list it goes to
    QTest::newRow("on sale, held then 503") << true << 1 << 0;
    QTest::newRow("on sale, 502") << false << 1 << 0;
    QTest::newRow("under review, 502") << false << 6 << 4;
}

// "发布" on a complete draft's row: the editor publishes it as it loads, the service lists it
// and the answer is lost. Back on the draft list the draft is gone, and the list the service put
// it in, seen before, shows it.
void tst_ListRowActions::aDraftPublishWhoseAnswerIsLostShowsWhatTheServiceHolds()
{
    QFETCH(bool, held);
    QFETCH(int, stateAfter);
    QFETCH(int, tabAfter);
    const QString publishRoute = QStringLiteral("dadibasic/publish.api");

    ListsFixture f;
    QVERIFY(f.start());
    ScreenWiring::connectAll(nullptr); // the lists open the real editor
    // A draft with everything a publish needs: the fields and photos of a listing on sale.
    const QString draftId = servedIds(f.sim, 3, 1).first();
    {
        sim::SimListingBook book(f.sim.sim().store());
        std::lock_guard lock(f.sim.sim().store().mutex());
        QJsonObject draft = *book.listing(f.sim.dvaId, draftId);
        for (const QJsonObject &onSale : book.listingsOf(f.sim.dvaId, 1)) {
            const QJsonObject fields = onSale.value(QStringLiteral("Fields")).toObject();
            if (fields.value(QStringLiteral("CarId")).toString() == QLatin1String("0"))
                continue;
            draft.insert(QStringLiteral("Fields"), fields);
            draft.insert(QStringLiteral("Photos"), onSale.value(QStringLiteral("Photos")));
            break;
        }
        book.put(draft);
    }
    if (stateAfter != 1)
        f.sim.hooks().forceNextPublishState(stateAfter);

    // The list the listing goes to has been seen already, before the publish.
    QVERIFY(f.openPager(tabAfter));
    QVERIFY(!dadiIds(f.list(tabAfter)->carListArray()).contains(draftId));
    f.pager->setSelectedIndex(1);
    QVERIFY(f.settle());
    KXTableViewController *drafts = f.list(1);
    const int row = int(dadiIds(drafts->carListArray()).indexOf(draftId));
    QVERIFY(row >= 0);

    f.sim.sim().failNext(publishRoute,
                         held ? sim::SimFault::actThenHold()
                              : sim::SimFault::actThenReply(502, QByteArrayLiteral("<html>502</html>"),
                                                            QByteArrayLiteral("text/html")));
    drafts->ListTableView()->scrollToRow(ui::IndexPath(0, row), ui::TableView::PositionTop, false);
    QVERIFY(PhoneFixture::tap(rowButton(drafts, row, CarListTypeCell::Publish)));
    CarInfoEditViewController *editor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (editor = qobject_cast<CarInfoEditViewController *>(f.nav->topViewController())) != nullptr,
        LongWaitMs);
    QSignalSpy sent(editor, &CarInfoEditViewController::sendFinished);
    if (held) {
        QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
        f.sim.sim().releaseHeld();
    }
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, LongWaitMs);
    QCOMPARE(sent.first().at(0).toBool(), false);
    QCOMPARE(sent.first().at(1).toString(), PublishOperations::unknownText(ListingState::OnSale));
    // Nothing tells the app which list the service chose: the text sends the dealer to both.
    QCOMPARE(sent.first().at(1).toString(),
             QStringLiteral("发布结果未知,车源可能已发布成功,请先在在售或待审列表中查看"));
    QCOMPARE(f.sim.sim().requestCount(publishRoute), 1);
    QCOMPARE(stateOnService(f.sim, draftId), stateAfter);

    // Back on the draft list: the draft is gone from it.
    f.nav->popToViewController(f.pager, false);
    QVERIFY(f.settle());
    QCOMPARE(dadiIds(drafts->carListArray()), servedIds(f.sim, 3, 1));
    QVERIFY(!dadiIds(drafts->carListArray()).contains(draftId));
    // The list the service put it in shows it, on top.
    f.pager->setSelectedIndex(tabAfter);
    QVERIFY(f.settle());
    QCOMPARE(dadiIds(f.list(tabAfter)->carListArray()), servedIds(f.sim, stateAfter, 1));
    QCOMPARE(f.list(tabAfter)->carListArray().first()->DadiID(), draftId);
}

void tst_ListRowActions::actionActsOnTheListingPressedNotTheOneShownAtConfirmation()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    const QString pressed = list->carListArray().first()->DadiID();
    QVERIFY(PhoneFixture::tap(rowButton(list, 0, CarListTypeCell::Sell)));
    QCOMPARE(ui::AlertView::visibleAlerts().size(), 1);
    // While the alert shows, the list goes to page 2: another listing stands in row 0.
    QVERIFY(f.load(list, 2));
    const QString shownAtConfirmation = list->carListArray().first()->DadiID();
    QVERIFY(shownAtConfirmation != pressed);
    QVERIFY(answerAlert(1));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("请在已售列表查看已售车辆信息")),
                             LongWaitMs);
    QVERIFY(f.settle());
    QCOMPARE(f.sim.hooks().listing(f.sim.dvaId, pressed)->value(QStringLiteral("DadiStatus")).toInt(), 4);
    QCOMPARE(
        f.sim.hooks().listing(f.sim.dvaId, shownAtConfirmation)->value(QStringLiteral("DadiStatus")).toInt(),
        1);
}

void tst_ListRowActions::problemRowsShowEditOnlyForState6()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(2));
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

void tst_ListRowActions::deletingTheLastRowOfTheLastPageFallsBack()
{
    ListsFixture f;
    QVERIFY(f.start());
    // 41 on sale: page 3 holds one listing.
    const QList<QJsonObject> onSale = f.sim.hooks().listings(f.sim.dvaId, 1);
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    for (int i = 41; i < onSale.size(); ++i) {
        bool done = false;
        ListingOperations::UpdateDadiStateWithDadiId(onSale.at(i).value(QStringLiteral("DadiID")).toString(),
                                                     4, [&](const Result<void> &) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    }
    QVERIFY(f.load(list, 3));
    QCOMPARE(list->carListArray().size(), 1);
    // Delete is not an on-sale action: sell the last one, which leaves page 3 empty.
    QVERIFY(PhoneFixture::tap(rowButton(list, 0, CarListTypeCell::Sell)));
    QVERIFY(answerAlert(1));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("请在已售列表查看已售车辆信息")),
                             LongWaitMs);
    QVERIFY(f.settle());
    // A sale goes back to page 1; a reload of page 3 that no longer exists shows page 2.
    QVERIFY(f.load(list, 3));
    QVERIFY(f.settle());
    QCOMPARE(list->pageIndex(), 2);
    QCOMPARE(list->carListArray().size(), 20);
    QVERIFY(!list->noInfoView());
}

void tst_ListRowActions::addButtonChecksRightsThenOpensTheEditor()
{
    ListsFixture f;
    QVERIFY(f.start());
    QList<ListingEntries::EditorRequest> editors;
    ListingEntries::instance().editor = [&](const ListingEntries::EditorRequest &r) {
        editors.append(r);
        return new ui::ViewController;
    };
    QVERIFY(f.openPager(0));
    auto *add =
        qobject_cast<ui::Button *>(f.pager->navigationItem()->rightBarButtonItems().first()->customView());
    QVERIFY(add);
    const int asks = f.sim.sim().requestCount(QStringLiteral("dadibasic/IsCanPublishCar.api"));
    setRight(ResourceId::PublishNewListing, false);
    ToastRecord::clear();
    QVERIFY(PhoneFixture::tap(add));
    QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("您没有相应权限")});
    QCOMPARE(f.sim.sim().requestCount(QStringLiteral("dadibasic/IsCanPublishCar.api")), asks);
    setRight(ResourceId::PublishNewListing, true);
    QVERIFY(PhoneFixture::tap(add));
    QTRY_COMPARE_WITH_TIMEOUT(editors.size(), 1, LongWaitMs);
    QVERIFY(editors.first().isNewCar);
    QCOMPARE(editors.first().listing, ListingRef());
    QCOMPARE(editors.first().carInfoListType, ListingState(ListingState::None));

    // The row's edit opens the editor on the service's listing.
    f.nav->popToViewController(f.pager, false);
    QVERIFY(PhoneFixture::tap(rowButton(f.list(0), 0, CarListTypeCell::Edit)));
    QCOMPARE(editors.size(), 2);
    QCOMPARE(editors.last().listing, ListingRef::onService(f.list(0)->carListArray().first()->DadiID()));
    QCOMPARE(editors.last().carInfoListType, ListingState(ListingState::OnSale));
}

// A failed edit of a listing on the service is an outbox row of its own: its 编辑 opens the
// editor on that row, not on the service's listing the row keeps in its record.
void tst_ListRowActions::failedRowEditOpensTheEditorOnTheOutboxRow()
{
    ListsFixture f;
    QVERIFY(f.start());
    const QString dadiId = servedIds(f.sim, 1, 1).at(3);
    const QString rowId = storeOutboxRow(QStringLiteral("编辑一"), 1, CarDBControl::Failed, dadiId);
    QVERIFY(!rowId.isEmpty());
    QList<ListingEntries::EditorRequest> editors;
    ListingEntries::instance().editor = [&](const ListingEntries::EditorRequest &r) {
        editors.append(r);
        return new ui::ViewController;
    };
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    QCOMPARE(dadiIds(list->carListArray()).first(), QStringLiteral("local:") + rowId);
    auto *failed = static_cast<CarListTypeCell *>(list->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(failed && failed->submitEditButton());
    QVERIFY(PhoneFixture::tap(failed->submitEditButton()));
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.first().listing, ListingRef::outboxRow(rowId));
    QCOMPARE(editors.first().listing.serviceId(), QString());
    QCOMPARE(editors.first().carInfoListType, ListingState(ListingState::OnSale));
}

QTEST_MAIN(tst_ListRowActions)
#include "tst_ListRowActions.moc"
