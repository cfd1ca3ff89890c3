// The listing operations against the local dealer service: the list queries, page 1 with the
// outbox rows of its state, the stored first-row times, detail, state change, refresh, the
// publish right, and refusals and failures.

#include "OutboxSimFixture.h"

#include "core/ListingOperations.h"
#include "core/Session.h"
#include "platform/UserDefaults.h"
#include "tests/support/TypedReply.h"
#include "tests/support/Waits.h"

#include <QTest>

using namespace outboxtest;
using typedreply::toPair;

namespace {

// Route of the listing request. target() looks up the last request the simulator received on it.
const QString kList = QStringLiteral("dadibasic/getcarlist.api");

// Returns the path and query of the most recent request the simulator saw on the route, as text.
QString target(SimOutbox &s, const QString &route)
{
    return QString::fromUtf8(s.sim().lastRequest(route).target);
}

// Collects each row's DadiID in row order, so whole row sequences can be compared.
QStringList dadiIds(const QList<CarListBeanPtr> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out.append(r->DadiID());
    return out;
}

QStringList titlesOf(const QList<CarListBeanPtr> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out.append(r->CarTitle());
    return out;
}

// Unwraps the ListingPage that a list reply carries in its QVariant result.
ListingPage pageOf(const Reply &r)
{
    return r.result.value<ListingPage>();
}

} // namespace

class tst_ListingOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listQuery_data();
    void listQuery();
    void outboxRowsOfAPage_data();
    void outboxRowsOfAPage();
    void pageOneMergesOutboxRows();
    void pageOneWithRowBeingSentChangesNothing();
    void laterPagesShowEveryServerRow();
    void firstRowTimes();
    void firstRowTimeIsTheAskingDealers();
    void detailStateChangeAndRefresh();
    void publishRight();
    void refusalsAndFailures();
};

void tst_ListingOperations::listQuery_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("expected"); // the query before the signature
    // %1 is the dealer's DVAID. The query is checked only up to timestamp= because the signature
    // follows it. With no keyword, DadiWhere is left out entirely.
    QTest::newRow("page 1") << 1 << ""
                            << "?DVAID=%1&DAdiStatus=1&PageSize=20&PageIndex=1&timestamp=";
    QTest::newRow("page 3, no keyword") << 3 << ""
                                        << "?DVAID=%1&DAdiStatus=1&PageSize=20&PageIndex=3&timestamp=";
    // The keyword goes into DadiWhere percent-encoded as UTF-8. In the next row, &, =, + and /
    // become %26, %3D, %2B and %2F, so they cannot split or alter the query.
    QTest::newRow("space and Chinese")
        << 1 << "宝马 X5"
        << "?DVAID=%1&DAdiStatus=1&DadiWhere=%E5%AE%9D%E9%A9%AC%20X5&PageSize=20&PageIndex=1&timestamp=";
    QTest::newRow("ampersand, equals, plus")
        << 2 << "a&b=c+d/e"
        << "?DVAID=%1&DAdiStatus=1&DadiWhere=a%26b%3Dc%2Bd%2Fe&PageSize=20&PageIndex=2&timestamp=";
}

void tst_ListingOperations::listQuery()
{
    QFETCH(int, page);
    QFETCH(QString, keyword);
    QFETCH(QString, expected);
    SimOutbox s;
    QVERIFY(s.start());
    Reply r;
    // An empty keyword goes through getCarList and any other through searchCarList, so both
    // builders are checked against the same query form.
    if (keyword.isEmpty())
        ListingOperations::getCarList(ListingState::OnSale, page, toPair<ListingPage>(into(r)));
    else
        ListingOperations::searchCarList(ListingState::OnSale, page, keyword, toPair<ListingPage>(into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text()));
    const QString sent = target(s, kList);
    // The whole expected query, with the simulator's DVAID filled in, must follow the route's file
    // name directly.
    QVERIFY2(sent.contains("getcarlist.api" + expected.arg(s.dvaId)), qPrintable(sent));
    // Only for an unsearched list does the page total equal the simulator's count of state 1
    // listings.
    if (keyword.isEmpty())
        QCOMPARE(pageOf(r).totalCount, s.hooks().listingCount(s.dvaId, 1));
}

// The outbox rows a page shows, read from the store alone: the groups in their order, the first
// waiting row shown as being sent only when nothing is, the unsent rows on page 1 only, and
// the merge leaving out every service row an outbox row stands for.
void tst_ListingOperations::outboxRowsOfAPage_data()
{
    QTest::addColumn<QStringList>("stored"); // title:state:submitType
    QTest::addColumn<bool>("withUnsent");
    QTest::addColumn<QStringList>("sending");
    QTest::addColumn<QStringList>("waiting"); // with the submitType each shows
    QTest::addColumn<QStringList>("unsent"); // "-": not read
    // The row with state 3 is outside the on-sale list. In these rows, submitType 2 means waiting,
    // 1 and 4 are unsent, and 3 is being sent.
    const QStringList mixed{"等待一:1:2", "未提交:1:1", "等待二:1:2", "失败:1:4", "草稿:3:2"};
    // With nothing being sent, the first waiting row is shown with submitType 3 and the second
    // keeps 2.
    QTest::newRow("page 1, nothing being sent")
        << mixed << true << QStringList() << QStringList({"等待一:3", "等待二:2"})
        << QStringList({"未提交", "失败"});
    // On later pages the unsent group is not read at all, which the "-" marks.
    QTest::newRow("other pages") << mixed << false << QStringList() << QStringList({"等待一:3", "等待二:2"})
                                 << QStringList({"-"});
    // Once a stored row already has submitType 3, it is the one being sent and the waiting row
    // keeps 2.
    QTest::newRow("one being sent") << QStringList({"等待:1:2", "发送中:1:3", "失败:1:4"}) << true
                                    << QStringList({"发送中"}) << QStringList({"等待:2"})
                                    << QStringList({"失败"});
}

void tst_ListingOperations::outboxRowsOfAPage()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, withUnsent);
    QFETCH(QStringList, sending);
    QFETCH(QStringList, waiting);
    QFETCH(QStringList, unsent);
    OutboxHome home;
    QVERIFY(home.isValid());
    signInAs("u1");
    QString standsFor;
    for (const QString &row : std::as_const(stored)) {
        const QStringList parts = row.split(':');
        auto listing = makeListing(parts.at(0), parts.at(1), parts.at(2));
        // The row titled "失败" gets DadiID 4711 so it stands for a published listing. Every data
        // row includes such a row, so standsFor is always set.
        if (parts.at(0) == QStringLiteral("失败")) {
            standsFor = QStringLiteral("4711"); // an edit of a published listing
            listing->setDadiId(standsFor);
        }
        QVERIFY(CarDBControl::SaveCarBeanToDb(listing));
    }

    // Reads only from the local store. withUnsent is true for page 1.
    const ListingOutboxRows rows = ListingOperations::outboxRowsForPage(ListingState::OnSale, withUnsent);
    QCOMPARE(titlesOf(rows.sending), sending);
    QStringList shownWaiting;
    for (const auto &r : rows.waiting)
        shownWaiting << r->CarTitle() + ':' + r->submitType();
    QCOMPARE(shownWaiting, waiting);
    // "-" requires the unsent group to be absent, not an empty list.
    if (unsent == QStringList({"-"}))
        QVERIFY(!rows.unsent.has_value());
    else
        QCOMPARE(titlesOf(rows.unsent.value_or(QList<CarListBeanPtr>())), unsent);

    // The merge: the outbox rows in their order, then the service rows none of them stands for.
    QList<CarListBeanPtr> service;
    // Three service rows. The middle one has the same DadiID as the stored failed edit.
    for (const QString &id : {QStringLiteral("100"), standsFor, QStringLiteral("101")}) {
        auto row = CarListBean::create();
        row->setDadiID(id);
        row->setCarTitle(QStringLiteral("服务") + id);
        service << row;
    }
    QStringList expected = sending;
    for (const QString &w : std::as_const(waiting))
        expected << w.section(':', 0, 0);
    if (withUnsent)
        expected << unsent;
    expected << QStringLiteral("服务100");
    if (!withUnsent)
        expected << QStringLiteral("服务4711");
    expected << QStringLiteral("服务101");
    QCOMPARE(titlesOf(ListingOperations::mergedPageOneRows(rows, service)), expected);
}

// Page 1: the outbox groups in their order, the first waiting row shown as being sent, and
// every server row an outbox row stands for left out.
void tst_ListingOperations::pageOneMergesOutboxRows()
{
    SimOutbox s;
    QVERIFY(s.start());
    const QList<QJsonObject> onSale = s.hooks().listings(s.dvaId, 1);
    // More than 20 on-sale listings, so page 1 is full and the page size is visible.
    QVERIFY(onSale.size() > 20);
    // Index 2 lies on page 1, which covers indices 0 to 19 at 20 a page, so the failed edit hides
    // a row the page would otherwise show.
    const QString edited = onSale.at(2).value("DadiID").toString(); // on page 1

    auto failedEdit = makeListing("失败的修改", "1", "4");
    failedEdit->setDadiId(edited);
    QVERIFY(CarDBControl::SaveCarBeanToDb(failedEdit));
    const QString waiting1 = storedListing("等待一", "1", "2");
    const QString unsent = storedListing("未提交", "1", "1");
    const QString waiting2 = storedListing("等待二", "1", "2");
    // A row in draft state 3 that must not appear among the on-sale outbox rows.
    QVERIFY(!storedListing("草稿的", "3", "2").isEmpty()); // another state
    QVERIFY(!waiting1.isEmpty() && !unsent.isEmpty() && !waiting2.isEmpty());

    Reply r;
    ListingOperations::getCarList(ListingState::OnSale, 1, toPair<ListingPage>(into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY2(r.succ, qPrintable(r.text()));
    const ListingPage page = pageOf(r);
    // The service still returns a full 20-row page, and pageCount follows EdReq::pagesForTotal of
    // the simulator's count.
    QCOMPARE(page.serviceRows.size(), 20);
    QCOMPARE(page.pageCount, EdReq::pagesForTotal(s.hooks().listingCount(s.dvaId, 1)));
    QVERIFY(page.outbox.sending.isEmpty());
    QCOMPARE(titlesOf(page.outbox.waiting), QStringList({"等待一", "等待二"}));
    // The first waiting row shows submitType 3 because nothing else is being sent.
    QCOMPARE(page.outbox.waiting.first()->value("submitType").toString(), QStringLiteral("3"));
    QCOMPARE(page.outbox.waiting.at(1)->value("submitType").toString(), QStringLiteral("2"));
    QVERIFY(page.outbox.unsent.has_value());
    QCOMPARE(titlesOf(*page.outbox.unsent), QStringList({"未提交", "失败的修改"}));
    // Only the page shows it as being sent; the store keeps it waiting.
    QCOMPARE(CarDBControl::getCarBeanFromDb(waiting1)->submitType(), QStringLiteral("2"));

    // The page hands its list the merged rows.
    const QList<CarListBeanPtr> rows = page.rows;
    QCOMPARE(dadiIds(ListingOperations::mergedPageOneRows(page.outbox, page.serviceRows)), dadiIds(rows));
    // Four outbox rows (two waiting, two unsent) plus the 20 service rows minus the one the failed
    // edit stands for: 4 + 19 = 23.
    QCOMPARE(rows.size(), 4 + 19);
    // The three new rows carry DadiID "0". The failed edit carries the id of the published listing
    // it changes.
    QCOMPARE(dadiIds(rows.mid(0, 4)), QStringList({"0", "0", "0", edited}));
    QStringList server = dadiIds(rows.mid(4));
    QVERIFY(!server.contains(edited));
    QCOMPARE(server.size(), 19);
    for (const auto &row : rows.mid(0, 4))
        QVERIFY(row->IsLocalData());
}

void tst_ListingOperations::pageOneWithRowBeingSentChangesNothing()
{
    SimOutbox s;
    QVERIFY(s.start());
    // All three rows are in draft state 3, and one already has submitType 3.
    QVERIFY(!storedListing("发送中", "3", "3").isEmpty());
    QVERIFY(!storedListing("等待一", "3", "2").isEmpty());
    QVERIFY(!storedListing("等待二", "3", "2").isEmpty());
    Reply r;
    ListingOperations::getCarList(ListingState::Draft, 1, toPair<ListingPage>(into(r)));
    QTRY_VERIFY_WITH_TIMEOUT(r.done(), LongWaitMs);
    QVERIFY(r.succ);
    const ListingPage page = pageOf(r);
    QCOMPARE(titlesOf(page.outbox.sending), QStringList({"发送中"}));
    // With a row already being sent, every waiting row keeps submitType 2 on the page.
    for (const auto &row : page.outbox.waiting)
        QCOMPARE(row->value("submitType").toString(), QStringLiteral("2"));
}

void tst_ListingOperations::laterPagesShowEveryServerRow()
{
    SimOutbox s;
    QVERIFY(s.start());
    const QList<QJsonObject> onSale = s.hooks().listings(s.dvaId, 1);
    QVERIFY(onSale.size() > 25);
    // Index 25 falls on page 2, which covers indices 20 to 39.
    const QString onPageTwo = onSale.at(25).value("DadiID").toString();
    auto failedEdit = makeListing("失败的修改", "1", "4");
    failedEdit->setDadiId(onPageTwo);
    QVERIFY(CarDBControl::SaveCarBeanToDb(failedEdit));
    QVERIFY(!storedListing("等待", "1", "2").isEmpty());

    Reply one, two;
    ListingOperations::getCarList(ListingState::OnSale, 1, toPair<ListingPage>(into(one)));
    // Both pages are requested at once and awaited together.
    ListingOperations::getCarList(ListingState::OnSale, 2, toPair<ListingPage>(into(two)));
    QTRY_VERIFY_WITH_TIMEOUT(one.done() && two.done(), LongWaitMs);
    QVERIFY(one.succ && two.succ);
    // Page 1 shows the outbox row; page 2 still shows the server row it stands for.
    QVERIFY(dadiIds(pageOf(one).rows).contains(onPageTwo));
    const ListingPage page2 = pageOf(two);
    // Page 2 holds the remaining on-sale rows, capped at 20.
    QCOMPARE(page2.serviceRows.size(), qMin(20, int(onSale.size()) - 20));
    QVERIFY(dadiIds(page2.serviceRows).contains(onPageTwo));
    // A later page's rows are the service rows alone. The unsent group is absent, yet the waiting
    // group is still read, with its first row shown as being sent.
    QCOMPARE(dadiIds(page2.rows), dadiIds(page2.serviceRows));
    QVERIFY(!page2.outbox.unsent.has_value());
    QCOMPARE(titlesOf(page2.outbox.waiting), QStringList({"等待"}));
    QCOMPARE(page2.outbox.waiting.first()->value("submitType").toString(), QStringLiteral("3"));
}

void tst_ListingOperations::firstRowTimes()
{
    SimOutbox s;
    QVERIFY(s.start());
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Both stored times start at a known value, so any overwrite shows up.
    defaults.setString("2000-01-01 00:00", "oldDraftTime");
    defaults.setString("2000-01-01 00:00", "oldProblemTime");

    // A search of the on-sale list stores neither.
    Reply onSale;
    ListingOperations::searchCarList(ListingState::OnSale, 1, QString(), toPair<ListingPage>(into(onSale)));
    QTRY_VERIFY_WITH_TIMEOUT(onSale.done(), LongWaitMs);
    QCOMPARE(defaults.stringForKey("oldDraftTime"), QStringLiteral("2000-01-01 00:00"));
    QCOMPARE(defaults.stringForKey("oldProblemTime"), QStringLiteral("2000-01-01 00:00"));

    // Page 1 of the draft list stores its first row's time.
    Reply drafts;
    ListingOperations::getCarList(ListingState::Draft, 1, toPair<ListingPage>(into(drafts)));
    QTRY_VERIFY_WITH_TIMEOUT(drafts.done(), LongWaitMs);
    // The stored draft time is the LastModifyTime of the first service row on page 1.
    const QString first = pageOf(drafts).serviceRows.first()->LastModifyTime();
    QVERIFY(!first.isEmpty());
    QCOMPARE(defaults.stringForKey("oldDraftTime"), first);

    // A search of the problem list on page 1 stores oldProblemTime.
    Reply problems;
    ListingOperations::searchCarList(ListingState::Problem, 1, QString(),
                                     toPair<ListingPage>(into(problems)));
    QTRY_VERIFY_WITH_TIMEOUT(problems.done(), LongWaitMs);
    QCOMPARE(defaults.stringForKey("oldProblemTime"), pageOf(problems).serviceRows.first()->LastModifyTime());

    // A draft page without rows keeps the earlier value.
    Reply none;
    // A keyword that matches no draft gives a successful empty page, and oldDraftTime keeps the
    // earlier value.
    ListingOperations::searchCarList(ListingState::Draft, 1, "没有这样的车", toPair<ListingPage>(into(none)));
    QTRY_VERIFY_WITH_TIMEOUT(none.done(), LongWaitMs);
    QVERIFY(none.succ);
    QVERIFY(pageOf(none).serviceRows.isEmpty());
    QCOMPARE(defaults.stringForKey("oldDraftTime"), first);
}

// A draft page that comes after another dealer signed in is the look of the dealer who asked
// for it: the dealer signed in now keeps its own last-seen time.
void tst_ListingOperations::firstRowTimeIsTheAskingDealers()
{
    SimOutbox s;
    QVERIFY(s.start());
    // The simulator holds the next list request until it is released, so another dealer can sign
    // in while it is outstanding.
    s.sim().failNext(kList, sim::SimFault::holdThenAnswer());
    Reply drafts;
    ListingOperations::getCarList(ListingState::Draft, 1, toPair<ListingPage>(into(drafts)));
    QTRY_COMPARE_WITH_TIMEOUT(s.sim().heldCount(), 1, LongWaitMs);

    QVERIFY(s.harness.signIn(QStringLiteral("demo2"), QStringLiteral("demo1234")));
    QVERIFY(Session::userId() != s.userId);
    s.sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(drafts.done(), LongWaitMs);
    QVERIFY(drafts.succ);
    const QString first = pageOf(drafts).serviceRows.first()->LastModifyTime();
    QVERIFY(!first.isEmpty());
    // The page still arrives with rows, but the dealer now signed in has no oldDraftTime.
    QVERIFY(Session::oldDraftTime().isUndefined());

    QVERIFY(s.harness.signIn());
    QCOMPARE(Session::userId(), s.userId);
    // Signing the first dealer back in shows the time stored for that dealer from the held page.
    QCOMPARE(Session::oldDraftTime(), QJsonValue(first));
}

void tst_ListingOperations::detailStateChangeAndRefresh()
{
    SimOutbox s;
    QVERIFY(s.start());
    // The first on-sale listing of the dealer, used for every call below.
    const QJsonObject stored = s.hooks().listings(s.dvaId, 1).first();
    const QString id = stored.value("DadiID").toString();

    Reply detail;
    ListingOperations::GetCarDetail(id, toPair<CarMoreDeatilBeanPtr>(into(detail)));
    QTRY_VERIFY_WITH_TIMEOUT(detail.done(), LongWaitMs);
    QVERIFY2(detail.succ, qPrintable(detail.text()));
    const auto listing = detail.result.value<CarMoreDeatilBeanPtr>();
    QVERIFY(listing);
    // The detail's SalePrice must equal the one stored under Fields in the simulator.
    QCOMPARE(listing->SalePrice(), stored.value("Fields").toObject().value("SalePrice").toString());
    QVERIFY(!listing->PicOBJList().isEmpty());

    Reply refresh;
    ListingOperations::RefreshCarWithDadiId(id, toPair<void>(into(refresh)));
    QTRY_VERIFY_WITH_TIMEOUT(refresh.done(), LongWaitMs);
    QCOMPARE(refresh.text(), QStringLiteral("刷新成功"));
    // The refresh query names the user, the dealer and the listing, in that order.
    QVERIFY(target(s, "dadibasic/RefreshCar.api")
                .contains(QString("?UserId=%1&DVAID=%2&DadiId=%3&timestamp=").arg(s.userId, s.dvaId, id)));

    Reply sold;
    // State 4 is sent as VendorOperateType=4, after which the simulator's listing has DadiStatus
    // 4.
    ListingOperations::UpdateDadiStateWithDadiId(id, 4, toPair<void>(into(sold)));
    QTRY_VERIFY_WITH_TIMEOUT(sold.done(), LongWaitMs);
    QCOMPARE(sold.text(), QStringLiteral("修改成功"));
    QVERIFY(sold.succ);
    QVERIFY(
        target(s, "dadibasic/UpdateDadiState.api")
            .contains(
                QString("?VendorOperateType=4&DVAID=%1&UserId=%2&DadiId=%3&").arg(s.dvaId, s.userId, id)));
    QCOMPARE(s.hooks().listing(s.dvaId, id)->value("DadiStatus").toInt(), 4);

    Reply features;
    // The feature list and the price are both looked up by the CarId taken from the detail.
    ListingOperations::GetCtconfig(listing->CarId(), toPair<QList<BasicSetBeanPtr>>(into(features)));
    QTRY_VERIFY_WITH_TIMEOUT(features.done(), LongWaitMs);
    QVERIFY(features.succ);
    QVERIFY(!features.result.value<QList<BasicSetBeanPtr>>().isEmpty());

    Reply price;
    ListingOperations::GetPriceByCarIdAndCity(listing->CarId(), toPair<QString>(into(price)));
    QTRY_VERIFY_WITH_TIMEOUT(price.done(), LongWaitMs);
    QVERIFY2(price.succ, qPrintable(price.text()));
    QVERIFY(price.result.isValid());
}

void tst_ListingOperations::publishRight()
{
    SimOutbox s;
    QVERIFY(s.start());
    Reply may;
    ListingOperations::IsCanPublishCar(toPair<void>(into(may)));
    QTRY_VERIFY_WITH_TIMEOUT(may.done(), LongWaitMs);
    QVERIFY(may.succ);
    QCOMPARE(may.text(), QStringLiteral("能发"));

    // With the dealer's on-sale limit set to 1, the same check fails and the reply text is the
    // refusal message.
    s.hooks().setOnSaleLimit(s.dvaId, 1);
    Reply mayNot;
    ListingOperations::IsCanPublishCar(toPair<void>(into(mayNot)));
    QTRY_VERIFY_WITH_TIMEOUT(mayNot.done(), LongWaitMs);
    QVERIFY(!mayNot.succ);
    QCOMPARE(mayNot.text(), QStringLiteral("您没有发布新车的权限"));
}

void tst_ListingOperations::refusalsAndFailures()
{
    SimOutbox s;
    QVERIFY(s.start());
    // A waiting outbox row that none of the failures below may change.
    QVERIFY(!storedListing("等待", "1", "2").isEmpty());

    // A stale token: the refusal's message, one renewal, the outbox untouched.
    HttpRequest::sharedHttpRequest()->resetRenewalState();
    const int renewals = HttpRequest::sharedHttpRequest()->renewalsStarted();
    s.sim().expireAllTokens();
    Reply stale;
    ListingOperations::getCarList(ListingState::OnSale, 1, toPair<ListingPage>(into(stale)));
    QTRY_VERIFY_WITH_TIMEOUT(stale.done(), LongWaitMs);
    QVERIFY(!stale.succ);
    QVERIFY(!stale.text().isEmpty());
    // The callback runs exactly once with the refusal, and exactly one token renewal starts. The
    // test waits for that renewal to finish before the next request.
    QCOMPARE(stale.calls, 1);
    QTRY_COMPARE_WITH_TIMEOUT(HttpRequest::sharedHttpRequest()->renewalsStarted(), renewals + 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!HttpRequest::sharedHttpRequest()->isRenewingToken(), LongWaitMs);

    // A server error: the fixed text.
    s.sim().failNext(kList, sim::SimFault::html500());
    Reply failed;
    ListingOperations::getCarList(ListingState::OnSale, 1, toPair<ListingPage>(into(failed)));
    QTRY_VERIFY_WITH_TIMEOUT(failed.done(), LongWaitMs);
    QVERIFY(!failed.succ);
    QCOMPARE(failed.text(), QStringLiteral("获取列表失败,请检查网络"));

    // An unknown listing: the service's message.
    Reply unknown;
    // An id the simulator does not have. The reply carries the service's own non-empty message.
    ListingOperations::GetCarDetail("999999999", toPair<CarMoreDeatilBeanPtr>(into(unknown)));
    QTRY_VERIFY_WITH_TIMEOUT(unknown.done(), LongWaitMs);
    QVERIFY(!unknown.succ);
    QVERIFY(!unknown.text().isEmpty());

    // After all these failures the stored row is still waiting, with SUBMITTYPE 2.
    QCOMPARE(RawDb().scalar("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL"), QStringLiteral("2"));
}

QTEST_GUILESS_MAIN(tst_ListingOperations)
#include "tst_ListingOperations.moc"
