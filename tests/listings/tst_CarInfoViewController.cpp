// The listing detail against the local service: what each state shows (bar buttons, action
// bar, banner), each action with its right, confirmation, loading popup and toast (allowed,
// refused by the dealer, no right, a refusal of the service), the pager shown after a delete
// or a sale, and a detail that does not arrive.

#include "ListsFixture.h"

#include "core/Session.h"
#include "listings/CarBasicInfoView.h"
#include "listings/CarBasicSetView.h"
#include "listings/CarInfoViewController.h"
#include "listings/QMBCarImageView.h"
#include "platform/ShareClient.h"
#include "screens/PQIconLabel.h"
#include "screens/PQLabel.h"
#include "screens/PaomaLabel.h"
#include "screens/ResourceId.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ScrollView.h"

#include <QMap>
#include <QScopeGuard>

using namespace liststest;

namespace {

// The route both delete and sell go through; tests count its requests and make it fail.
const QString kStateRoute = QStringLiteral("dadibasic/UpdateDadiState.api");
// The route the refresh action goes through.
const QString kRefreshRoute = QStringLiteral("dadibasic/RefreshCar.api");

// Installs the factory the list uses to make a detail for a tapped row. init resets ListingEntries
// before every test, so openDetail installs it again each time.
void registerDetail()
{
    ListingEntries::instance().detail = [](const CarListBeanPtr &row, const QImage &image,
                                           ListingState state) {
        auto *detail = new CarInfoViewController(row, image);
        detail->setStatusType(state);
        return detail;
    };
}

// Inverse of kStateOfTab: for example state 5 gives tab 2 and state 4 gives tab 5. A state with no
// tab gives -1.
int tabOfState(int state)
{
    for (int tab = 0; tab < 6; ++tab) {
        if (kStateOfTab[tab] == state)
            return tab;
    }
    return -1;
}

// Opens the pager on the tab of `state`, taps row `row` and waits for its detail.
CarInfoViewController *openDetail(ListsFixture &f, int state, int row = 0)
{
    // The factory must be in place before the row is tapped.
    registerDetail();
    const int tab = tabOfState(state);
    if (!f.openPager(tab))
        return nullptr;
    KXTableViewController *list = f.list(tab);
    // Returns nullptr when the list has no row at that index, instead of tapping nothing.
    if (list->carListArray().size() <= row)
        return nullptr;
    list->ListTableView()->tapRow(ui::IndexPath(0, row));
    auto *detail = qobject_cast<CarInfoViewController *>(f.nav->topViewController());
    if (!detail)
        return nullptr;
    QSignalSpy loaded(detail, &CarInfoViewController::carInfoLoaded);
    // isLoaded is checked first because the load may already have ended before the spy was made;
    // its signal would then never be seen.
    if (!detail->isLoaded() && !loaded.wait(LongWaitMs))
        return nullptr;
    return detail;
}

// The section bars made so far, by title, and where each lies in the body.
QMap<QString, int> barsMade(CarInfoViewController *detail)
{
    // Keyed by title, with each bar's y in the body's content view. Only bars that exist at the
    // call are found, which lets callers tell which sections have been made.
    QMap<QString, int> bars;
    for (QWidget *bar :
         detail->bgScrollView()->contentView()->findChildren<QWidget *>(QStringLiteral("SectionBar")))
        bars.insert(bar->property("barTitle").toString(), bar->y());
    return bars;
}

// Titles are ordered by x, left to right. There are none when the detail has no action bar.
QStringList toolBarTitles(CarInfoViewController *detail)
{
    QStringList titles;
    if (!detail->view_toolBar())
        return titles;
    QList<ui::Button *> buttons = detail->view_toolBar()->findChildren<ui::Button *>();
    std::sort(buttons.begin(), buttons.end(), [](ui::Button *a, ui::Button *b) { return a->x() < b->x(); });
    for (ui::Button *b : buttons)
        titles.append(b->title());
    return titles;
}

} // namespace

class tst_CarInfoViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test starts with the default entry points and no recorded share requests.
    void init()
    {
        ListingEntries::reset();
        ShareClient::instance()->clearRequests();
    }

    void eachState_data();
    void eachState();
    void bodyFollowsTheRecord();
    void lowerBodyIsMadeAsItScrollsIntoSight();
    void actions_data();
    void actions();
    void changeAnsweredUnderAnotherScreen();
    void sellAsksTheSellRightNotTheEditRight();
    void problemRowMarkedMinusOneOffersDeleteAlone();
    void shareUsesTheRowsTexts();
    void editOpensTheEditorOnThisListing();
    void failedDetailLeavesTheActionsInert();
    void priceText_data();
    void priceText();
    void paddedBusiness_data();
    void paddedBusiness();
};

// Per state: whether the delete and edit buttons exist, the action bar titles from left to right,
// and whether the problem banner shows. Sold has no buttons at all; problem has the banner but no
// action bar.
void tst_CarInfoViewController::eachState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("deleteButton");
    QTest::addColumn<bool>("editButton");
    QTest::addColumn<QStringList>("toolBar");
    QTest::addColumn<bool>("banner");
    QTest::newRow("on sale") << 1 << true << true
                             << QStringList{QStringLiteral("刷新"), QStringLiteral("售出"),
                                            QStringLiteral("分享")}
                             << false;
    QTest::newRow("off shelf") << 2 << true << true << QStringList{QStringLiteral("售出")} << false;
    QTest::newRow("sold") << 4 << false << false << QStringList() << false;
    QTest::newRow("problem") << 5 << true << true << QStringList() << true;
}

void tst_CarInfoViewController::eachState()
{
    QFETCH(int, state);
    QFETCH(bool, deleteButton);
    QFETCH(bool, editButton);
    QFETCH(QStringList, toolBar);
    QFETCH(bool, banner);

    ListsFixture f;
    QVERIFY(f.start());
    CarInfoViewController *detail = openDetail(f, state);
    QVERIFY(detail);
    QCOMPARE(detail->statusType(), ListingState::fromId(state));
    QVERIFY(detail->isLoaded());
    QCOMPARE(detail->title(), QStringLiteral("车源详情"));
    QCOMPARE(bool(detail->deleteButton()), deleteButton);
    QCOMPARE(bool(detail->editButton()), editButton);
    QCOMPARE(toolBarTitles(detail), toolBar);
    // The body fills the screen above the action bar, or the whole screen without one.
    const int bodyHeight = 568 - 64 - (toolBar.isEmpty() ? 0 : 44);
    QCOMPARE(detail->bgScrollView()->height(), bodyHeight);
    QCOMPARE(bool(detail->problemReasonLabel()), banner);
    // The banner shows the row's DadiMsg and pushes the car name down from y 15 to y 50.
    if (banner) {
        QCOMPARE(detail->problemReasonLabel()->btnText(), detail->listBean()->DadiMsg());
        QCOMPARE(detail->Label_carName()->y(), 50);
    } else {
        QCOMPARE(detail->Label_carName()->y(), 15);
    }
    QCOMPARE(detail->Label_carName()->text(), detail->carInfo()->CarTitle());
    // Every section in order, each below the one before.
    const QStringList bars{QStringLiteral("车辆基本信息"), QStringLiteral("特色配置"),
                           QStringLiteral("特色服务"), QStringLiteral("车主描述"),
                           QStringLiteral("联系方式")};
    int last = -1;
    for (const QString &title : bars) {
        ui::View *bar = detail->sectionBar(title);
        QVERIFY2(bar, qPrintable(title));
        QVERIFY(bar->y() > last);
        last = bar->y();
    }
    // QRect::bottom() is the last pixel row, so bottom() + 1 is the table's lower edge; the body's
    // height adds 20 below it.
    QCOMPARE(detail->bgScrollView()->contentSize().height(),
             qreal(detail->tableView_lianxi()->geometry().bottom() + 1 + 20));
}

void tst_CarInfoViewController::bodyFollowsTheRecord()
{
    ListsFixture f;
    QVERIFY(f.start());
    CarInfoViewController *detail = openDetail(f, 1);
    QVERIFY(detail);
    const CarMoreDeatilBeanPtr car = detail->carInfo();
    // The price label uses the same priceText that the data-driven priceText test checks.
    QCOMPARE(detail->Label_price()->text(),
             CarInfoViewController::priceText(car->SalePrice(), car->IsIncTransFee()));
    QCOMPARE(detail->Label_PersonCount()->text(), QStringLiteral(" %1人").arg(car->PageViewCount()));
    QCOMPARE(detail->Label_refreshTime()->text(), QStringLiteral(" ") + car->PublicTime());
    // The photos, one page each, the label on the first.
    const int photos = int(car->PicOBJList().size());
    QVERIFY(photos > 0);
    QCOMPARE(detail->carImage()->photoViews().size(), photos);
    QCOMPARE(detail->carImage()->pageControlLabel()->text(), QStringLiteral("1/%1").arg(photos));
    // Facts, configuration, services.
    QCOMPARE(detail->view_basicInfo()->height(), 172);
    QCOMPARE(detail->view_basicSet()->chips().size(), car->BasicSetOBJList().size());
    const int services = int(Session::business().toArray().size());
    // Holds only when DealerBusiness has at least as many flags as there are services, as
    // paddedBusiness makes it.
    QCOMPARE(detail->carInfo()->DealerBusiness().size(),
             qMax(services, int(detail->carInfo()->DealerBusiness().size())));
    QCOMPARE(detail->view_TeSeFuWu()->findChildren<PaomaLabel *>().size(), services);
    // One PaomaLabel per service, and the block is as tall as CarBasicSetView's grid for that
    // count.
    QCOMPARE(qreal(detail->view_TeSeFuWu()->height()), CarBasicSetView::gridHeight(services));
    // The description and the contacts.
    QCOMPARE(detail->label_miaoshu()->text(),
             car->CarIntroduction().isEmpty() ? QStringLiteral("暂无") : car->CarIntroduction());
    QVERIFY(!detail->linkManArray().isEmpty());
    QCOMPARE(detail->tableView_lianxi()->numberOfRows(0), detail->linkManArray().size());
    // Each contact row is 44 high, and the table is as tall as all its rows.
    QCOMPARE(detail->tableView_lianxi()->height(), 44 * int(detail->linkManArray().size()));
    QCOMPARE(detail->linkManArray().first().value(QStringLiteral("name")).toString(), car->LinkManName());
}

// The body comes with the first screen made (down to the facts) and the sections below laid
// out: each is made as the dealer's drag brings its top into sight, at the place it has in the
// whole body, and the body's height is the whole body's from the start.
void tst_CarInfoViewController::lowerBodyIsMadeAsItScrollsIntoSight()
{
    ListsFixture f;
    QVERIFY(f.start());
    CarInfoViewController *detail = openDetail(f, 1);
    QVERIFY(detail);
    ui::ScrollView *body = detail->bgScrollView();
    const QString facts = QStringLiteral("车辆基本信息");
    QCOMPARE(barsMade(detail).keys(), QStringList{facts});
    const qreal height = body->contentSize().height();

    // A finger's drag up the body, 10 points a move, until its end shows; what was made and
    // where the body stood after each move.
    QWidget *window = f.phone->window;
    // The finger goes down on the body once nothing covers it there: the screen may still be
    // sliding in, and the loading popup of a slow answer fades out after the detail came.
    QPoint start;
    QWidget *pressed = nullptr;
    // Start point and pressed widget are worked out again on every try until the widget under the
    // body's centre is the body or lies inside it.
    QTRY_VERIFY_WITH_TIMEOUT((start = body->mapTo(window, body->rect().center()),
                              pressed = window->childAt(start),
                              pressed && (pressed == body || body->isAncestorOf(pressed))),
                             LongWaitMs);
    // The press goes to the widget actually found there, in that widget's own coordinates.
    QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFrom(window, start));
    QList<QPair<qreal, QMap<QString, int>>> seen;
    QPoint at = start;
    // Moves 10 points at a time, stopping at the end of the body or after 200 moves (2000 points).
    for (int move = 0; move < 200 && body->contentOffset().y() < body->maximumOffset().y(); ++move) {
        at -= QPoint(0, 10);
        QTest::mouseMove(pressed, pressed->mapFrom(window, at));
        // Records the offset and the bars made after each move, to be checked against the final
        // layout.
        seen.append({body->contentOffset().y(), barsMade(detail)});
    }
    QVERIFY(body->contentOffset().y() >= body->maximumOffset().y());
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFrom(window, at));
    // After the release the offset must settle at the end of the body.
    QTRY_COMPARE_WITH_TIMEOUT(body->contentOffset().y(), body->maximumOffset().y(), LongWaitMs);

    // Every section is there now, in order, and the body's height was right from the start.
    const QStringList order{facts, QStringLiteral("特色配置"), QStringLiteral("特色服务"),
                            QStringLiteral("车主描述"), QStringLiteral("联系方式")};
    const QMap<QString, int> all = barsMade(detail);
    QCOMPARE(all.size(), order.size());
    for (int i = 1; i < order.size(); ++i)
        QVERIFY(all.value(order.at(i)) > all.value(order.at(i - 1)));
    // The content height taken before any drag still holds now that every section is made.
    QCOMPARE(body->contentSize().height(), height);
    QCOMPARE(height, qreal(detail->tableView_lianxi()->geometry().bottom() + 1 + 20));
    // After each move every bar whose top was in sight was made, where it stays.
    for (const auto &[offset, made] : std::as_const(seen)) {
        for (const QString &title : order) {
            if (all.value(title) < offset + body->height())
                QVERIFY2(made.contains(title), qPrintable(QStringLiteral("%1 at %2").arg(title).arg(offset)));
            if (made.contains(title))
                QCOMPARE(made.value(title), all.value(title));
        }
    }
}

// One row per action and case: allowed (the dealer confirms, the service accepts), refused
// (the dealer answers "取消"), no right, service refusal.
void tst_CarInfoViewController::actions_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("stateAfter"); // on the service; 0: gone
    QTest::addColumn<bool>("leaves");

    struct Action
    {
        const char *name;
        int state;
        QString action;
        QString right;
        QString route;
        bool confirms;
        QString okToast;
        QString failToast; // "<msg>": the service's message
        int okState;
        bool okLeaves;
    };
    const QList<Action> actions = {
        {"delete on sale", 1, QStringLiteral("delete"), ResourceId::DeleteOnSale, kStateRoute, true,
         QStringLiteral("删除车辆成功"), QStringLiteral("修改失败"), 0, true},
        {"delete off shelf", 2, QStringLiteral("delete"), ResourceId::DeleteOffShelf, kStateRoute, true,
         QStringLiteral("删除车辆成功"), QStringLiteral("修改失败"), 0, true},
        {"delete problem", 5, QStringLiteral("delete"), ResourceId::DeleteProblem, kStateRoute, true,
         QStringLiteral("删除车辆成功"), QStringLiteral("修改失败"), 0, true},
        {"sell on sale", 1, QStringLiteral("售出"), ResourceId::SellOnSale, kStateRoute, true,
         QStringLiteral("请在已售列表查看已售车辆信息"), QStringLiteral("售出失败"), 4, true},
        {"sell off shelf", 2, QStringLiteral("售出"), ResourceId::SellOffShelf, kStateRoute, true,
         QStringLiteral("请在已售列表查看已售车辆信息"), QStringLiteral("售出失败"), 4, true},
        {"refresh on sale", 1, QStringLiteral("刷新"), ResourceId::RefreshListing, kRefreshRoute, false,
         QStringLiteral("刷新成功"), QStringLiteral("<msg>"), 1, false},
    };
    const QString msg = QStringLiteral("该车源当前不能修改");
    for (const Action &a : actions) {
        // Only the toast, the state after and whether the screen leaves differ between the rows of
        // one action.
        auto row = [&](const char *kind, const QString &toast, int after, bool leaves) {
            QTest::addRow("%s, %s", a.name, kind) << a.state << a.action << a.right << a.route << a.confirms
                                                  << QString::fromLatin1(kind) << toast << after << leaves;
        };
        row("allowed", a.okToast, a.okState, a.okLeaves);
        if (a.confirms)
            row("refused", QString(), a.state, false);
        row("no right", QStringLiteral("您没有相应权限"), a.state, false);
        // Refresh shows the service's own message on refusal, so "<msg>" is replaced by the
        // message the fault sends. The other actions show a fixed text.
        row("service refusal", a.failToast == QStringLiteral("<msg>") ? msg : a.failToast, a.state, false);
    }
}

void tst_CarInfoViewController::actions()
{
    QFETCH(int, state);
    QFETCH(QString, action);
    QFETCH(QString, right);
    QFETCH(QString, route);
    QFETCH(bool, confirms);
    QFETCH(QString, kind);
    QFETCH(QString, toast);
    QFETCH(int, stateAfter);
    QFETCH(bool, leaves);

    ListsFixture f;
    QVERIFY(f.start());
    CarInfoViewController *detail = openDetail(f, state);
    QVERIFY(detail);
    const QString dadiId = detail->carID();
    // Counted after the detail has loaded, so only the action's own request changes the count.
    const int before = f.sim.sim().requestCount(route);
    ToastRecord::clear(); // what the action says

    // The right is taken away before the tap, so the check made on tapping sees it missing.
    if (kind == QStringLiteral("no right"))
        setRight(right, false);
    // Only the next request on the route is refused, with the message that refresh will show.
    if (kind == QStringLiteral("service refusal"))
        f.sim.sim().failNext(route, sim::SimFault::refusal(QStringLiteral("该车源当前不能修改")));

    ui::Button *button =
        action == QStringLiteral("delete") ? detail->deleteButton() : detail->toolBarButton(action);
    QVERIFY(button);
    QVERIFY(PhoneFixture::tap(button));

    // Without the right there is no alert, only the toast, and nothing reaches the service. The
    // right is given back before returning.
    if (kind == QStringLiteral("no right")) {
        QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
        QCOMPARE(ToastRecord::texts(), QStringList{toast});
        QCOMPARE(f.sim.sim().requestCount(route), before);
        setRight(right, true);
        return;
    }
    // Exactly one alert, tagged for delete or sell. Button 0 refuses and button 1 confirms.
    if (confirms) {
        QCOMPARE(ui::AlertView::visibleAlerts().size(), 1);
        QCOMPARE(ui::AlertView::visibleAlerts().first()->tag(),
                 action == QStringLiteral("delete") ? int(CarInfoViewController::DeleteAlertTag)
                                                    : int(CarInfoViewController::SellAlertTag));
        QVERIFY(answerAlert(kind == QStringLiteral("refused") ? 0 : 1));
    }
    QPointer<CarInfoViewController> screen(detail);
    if (kind == QStringLiteral("refused")) {
        QCOMPARE(f.sim.sim().requestCount(route), before);
        QVERIFY(ToastRecord::texts().isEmpty());
        QCOMPARE(f.nav->topViewController(), detail);
    } else {
        // Once confirmed (or at once for refresh), the loading popup shows while the request is
        // out.
        QVERIFY(detail->loadingView() && detail->loadingView()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(toast), LongWaitMs);
        QCOMPARE(f.sim.sim().requestCount(route), before + 1);
        // Delete and sell return to the pager on the tab of the listing's old state; after the
        // reload that list no longer holds the id.
        if (leaves) {
            // Back on the pager, which shows the list of the listing's state, reloaded.
            QTRY_COMPARE_WITH_TIMEOUT(f.nav->topViewController(), f.pager.data(), LongWaitMs);
            QCOMPARE(f.pager->selectedIndex(), tabOfState(state));
            QVERIFY(f.settle());
            QVERIFY(!dadiIds(f.list(tabOfState(state))->carListArray()).contains(dadiId));
        } else {
            QCOMPARE(f.nav->topViewController(), detail);
        }
    }
    // Waits out the reloads before reading the listing's state on the service; 0 means it is gone.
    QVERIFY(f.settle());
    QCOMPARE(stateOnService(f.sim, dadiId), stateAfter);
}

// A delete answered while another screen lies over the detail: the detail leaves with it, and the
// pager is on top.
void tst_CarInfoViewController::changeAnsweredUnderAnotherScreen()
{
    ListsFixture f;
    QVERIFY(f.start());
    CarInfoViewController *detail = openDetail(f, 1);
    QVERIFY(detail);
    const QString dadiId = detail->carID();
    // If the test stops early, the guard still lets the held request go, so the service is not
    // left waiting.
    auto release = qScopeGuard([&f] { f.sim.sim().releaseHeld(); });
    // The delete request is held until releaseHeld. This gives time to push another screen over
    // the detail.
    f.sim.sim().failNext(kStateRoute, sim::SimFault::holdThenAnswer());
    QVERIFY(PhoneFixture::tap(detail->deleteButton()));
    QVERIFY(answerAlert(1));
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
    auto *cover = new ui::ViewController;
    f.nav->pushViewController(cover, false);
    QTRY_VERIFY_WITH_TIMEOUT(cover->isVisible(), LongWaitMs);
    // The guard is dismissed because the request is released here on purpose.
    release.dismiss();
    f.sim.sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("删除车辆成功")), LongWaitMs);
    // On the answer both the covering screen and the detail leave, and the pager is on top again.
    QTRY_COMPARE_WITH_TIMEOUT(f.nav->topViewController(), f.pager.data(), LongWaitMs);
    QVERIFY(f.settle());
    QCOMPARE(stateOnService(f.sim, dadiId), 0);
}

void tst_CarInfoViewController::sellAsksTheSellRightNotTheEditRight()
{
    ListsFixture f;
    QVERIFY(f.start());
    CarInfoViewController *detail = openDetail(f, 2);
    QVERIFY(detail);
    // Without the edit right the sale still goes: it needs the sell right.
    setRight(ResourceId::EditOffShelf, false);
    QVERIFY(PhoneFixture::tap(detail->toolBarButton(QStringLiteral("售出"))));
    QCOMPARE(ui::AlertView::visibleAlerts().size(), 1);
    QVERIFY(answerAlert(0));
    setRight(ResourceId::EditOffShelf, true);
    // With the sell right gone, the same tap gives no alert, only the no-right toast.
    setRight(ResourceId::SellOffShelf, false);
    ToastRecord::clear();
    QVERIFY(PhoneFixture::tap(detail->toolBarButton(QStringLiteral("售出"))));
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
    QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("您没有相应权限")});
    setRight(ResourceId::SellOffShelf, true);
}

// Builds the detail itself from the first problem row (tab 2), its DadiStatus set to "-1". Such a
// row gets a delete button but no edit button, unlike the problem row in eachState.
void tst_CarInfoViewController::problemRowMarkedMinusOneOffersDeleteAlone()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(2));
    CarListBeanPtr row = f.list(2)->carListArray().first();
    row->setDadiStatus(QStringLiteral("-1"));
    auto *detail = new CarInfoViewController(row, QImage());
    detail->setStatusType(ListingState::Problem);
    QSignalSpy loaded(detail, &CarInfoViewController::carInfoLoaded);
    f.nav->pushViewController(detail, false);
    QVERIFY(loaded.wait(LongWaitMs));
    QVERIFY(detail->deleteButton());
    QVERIFY(!detail->editButton());
}

void tst_CarInfoViewController::shareUsesTheRowsTexts()
{
    ListsFixture f;
    QVERIFY(f.start());
    CarInfoViewController *detail = openDetail(f, 1);
    QVERIFY(detail);
    // One tap records exactly one share request. Its texts are built from the row's title, contact
    // and URL, and its image has the size of the detail's shareImage.
    QVERIFY(PhoneFixture::tap(detail->toolBarButton(QStringLiteral("分享"))));
    const QList<ShareRequest> requests = ShareClient::instance()->requests();
    QCOMPARE(requests.size(), 1);
    const CarListBeanPtr row = detail->listBean();
    const ShareRequest &request = requests.first();
    QCOMPARE(request.shareText,
             QStringLiteral("我在MorvalineAPP分享了一个新车源,各位快来看一看吧！@Morvaline 链接：%1")
                 .arg(row->DadiUrl()));
    QCOMPARE(request.smsText, QStringLiteral("%1,%2,联系方式:%3,详情地址:%4")
                                  .arg(row->CarTitle(), row->LinkMan(), row->Contact(), row->DadiUrl()));
    QCOMPARE(request.sinaText,
             QStringLiteral("%1 @Morvaline 链接：%2 ").arg(row->CarTitle(), row->DadiUrl()));
    QCOMPARE(request.weChatUrl, row->DadiUrl());
    QCOMPARE(request.title, row->CarTitle());
    QCOMPARE(request.shareImage.size(), detail->shareImage().size());
}

void tst_CarInfoViewController::editOpensTheEditorOnThisListing()
{
    ListsFixture f;
    QVERIFY(f.start());
    QList<ListingEntries::EditorRequest> editors;
    CarInfoViewController *detail = openDetail(f, 5);
    QVERIFY(detail);
    // The editor factory is installed after the detail opened and records each request instead of
    // opening the real editor.
    ListingEntries::instance().editor = [&](const ListingEntries::EditorRequest &r) {
        editors.append(r);
        return new ui::ViewController;
    };
    setRight(ResourceId::EditProblem, false);
    ToastRecord::clear();
    // Without the edit right no editor is asked for; only the no-right toast shows.
    QVERIFY(PhoneFixture::tap(detail->editButton()));
    QVERIFY(editors.isEmpty());
    QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("您没有相应权限")});
    setRight(ResourceId::EditProblem, true);
    // With the right, one editor is asked for on this listing on the service, for the problem
    // list, and pushed over the detail.
    QVERIFY(PhoneFixture::tap(detail->editButton()));
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.first().listing, ListingRef::onService(detail->carID()));
    QCOMPARE(editors.first().carInfoListType, ListingState(ListingState::Problem));
    QVERIFY(f.nav->topViewController() != detail);
}

void tst_CarInfoViewController::failedDetailLeavesTheActionsInert()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    registerDetail();
    // The detail's request is refused, so carInfoLoaded reports false and the body is never made.
    f.sim.sim().failNext(QStringLiteral("dadibasic/GetCarDetail.api"),
                         sim::SimFault::refusal(QStringLiteral("车源不存在")));
    ToastRecord::clear();
    f.list(0)->ListTableView()->tapRow(ui::IndexPath(0, 0));
    auto *detail = qobject_cast<CarInfoViewController *>(f.nav->topViewController());
    QVERIFY(detail);
    QSignalSpy loaded(detail, &CarInfoViewController::carInfoLoaded);
    QVERIFY(loaded.wait(LongWaitMs));
    QCOMPARE(loaded.first().first().toBool(), false);
    QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("获取车源详情失败")});
    QVERIFY(!detail->Label_carName());
    // Requests on both action routes are counted before the taps; afterwards the count must be
    // unchanged.
    const int requests = f.sim.sim().requestCount(kStateRoute) + f.sim.sim().requestCount(kRefreshRoute);
    // Every action button still exists but does nothing: no alert, no share request, no request
    // and no further toast.
    for (ui::Button *b :
         {detail->deleteButton(), detail->editButton(), detail->toolBarButton(QStringLiteral("刷新")),
          detail->toolBarButton(QStringLiteral("售出")), detail->toolBarButton(QStringLiteral("分享"))}) {
        QVERIFY(b);
        QVERIFY(PhoneFixture::tap(b));
    }
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
    QVERIFY(ShareClient::instance()->requests().isEmpty());
    QCOMPARE(f.sim.sim().requestCount(kStateRoute) + f.sim.sim().requestCount(kRefreshRoute), requests);
    QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("获取车源详情失败")});
}

// Price followed by "万", then "(含过户费)" for flag "1". Flag "0" and an empty flag both give
// "(无过户费)".
void tst_CarInfoViewController::priceText_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("text");
    QTest::newRow("with fee") << QStringLiteral("12.5") << QStringLiteral("1")
                              << QStringLiteral("12.5万(含过户费)");
    QTest::newRow("without") << QStringLiteral("12.5") << QStringLiteral("0")
                             << QStringLiteral("12.5万(无过户费)");
    QTest::newRow("empty flag") << QStringLiteral("8") << QString() << QStringLiteral("8万(无过户费)");
}

void tst_CarInfoViewController::priceText()
{
    QFETCH(QString, price);
    QFETCH(QString, fee);
    QFETCH(QString, text);
    QCOMPARE(CarInfoViewController::priceText(price, fee), text);
}

// Flags are padded on the right with "0" up to n characters; for example "1" with 3 gives "100".
// Longer flags stay as they are, and an empty string with n 0 stays empty.
void tst_CarInfoViewController::paddedBusiness_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("padded");
    QTest::newRow("short") << QStringLiteral("1") << 3 << QStringLiteral("100");
    QTest::newRow("empty") << QString() << 2 << QStringLiteral("00");
    QTest::newRow("long enough") << QStringLiteral("0101") << 3 << QStringLiteral("0101");
    QTest::newRow("no services") << QString() << 0 << QString();
}

void tst_CarInfoViewController::paddedBusiness()
{
    QFETCH(QString, flags);
    QFETCH(int, n);
    QFETCH(QString, padded);
    QCOMPARE(CarInfoViewController::paddedBusiness(flags, n), padded);
}

QTEST_MAIN(tst_CarInfoViewController)
#include "tst_CarInfoViewController.moc"
