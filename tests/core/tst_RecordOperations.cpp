// The statistics, lead, contact and template operations against the local dealer service.

#include "core/AccountContentBean.h"
#include "core/BusinessTypeBean.h"
#include "core/ContactOperations.h"
#include "core/EntityHelper.h"
#include "core/HttpRequest.h"
#include "core/LeadOperations.h"
#include "core/StatisticsOperations.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "sim/SimDealerHooks.h"
#include "tests/support/SimHarness.h"
#include "tests/support/TempHome.h"
#include "tests/support/TypedReply.h"
#include "tests/support/Waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <memory>

using typedreply::toPair;

namespace {
// One operation's completion as the test sees it: what it carried, whether it succeeded, how often
// it came and on which thread.
struct Reply
{
    // The value on success or the text on failure; text() reads it back as a string.
    QVariant result;
    bool succ = false;
    // Tests compare this to 1, so a second completion fails them just as a missing one does.
    int calls = 0;
    // Starts true and is ANDed on every call, so a single completion off the main thread leaves it
    // false.
    bool onMainThread = true;

    QString text() const { return result.toString(); }
};

// A completion of either shape: (result, succ), or a typed result, kept as the value on success
// (the text when it has no value) and the text on failure.
struct ReplySink
{
    // Each copy of the sink shares this one Reply, so run() sees what the operation wrote through
    // its own copy.
    std::shared_ptr<Reply> reply;

    // The overload every other shape ends in; it records the outcome and the thread.
    void operator()(const QVariant &result, bool succ) const
    {
        reply->result = result;
        reply->succ = succ;
        ++reply->calls;
        reply->onMainThread =
            reply->onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    // A null message becomes an invalid QVariant rather than an empty string, so text() stays null
    // when nothing was said.
    void operator()(const Result<void> &r) const
    {
        (*this)(r.message().isNull() ? QVariant() : QVariant(r.message()), r.isSuccess());
    }
    // What the client hands over, kept as the other shapes are: the payload on success (the text
    // when there is none), the text on failure.
    void operator()(const ApiResult &r) const
    {
        // Checked in order: a failure keeps its message; a success keeps its payload when valid,
        // else its message, else nothing. A success with no payload and the message "ok" thus
        // keeps "ok".
        const QVariant kept = !r.isSuccess()          ? QVariant(r.message())
                              : r.payload().isValid() ? r.payload()
                              : r.message().isNull()  ? QVariant()
                                                      : QVariant(r.message());
        (*this)(kept, r.isSuccess());
    }
    // A typed success is wrapped with QVariant::fromValue, so tests can read it back with
    // value<T>(); a failure keeps only its message.
    template<typename T>
    void operator()(const Result<T> &r) const
    {
        (*this)(r ? QVariant::fromValue(r.value()) : QVariant(r.message()), r.isSuccess());
    }
};

// Runs one operation and waits for its completion (the service answers in well under the
// limit; the limit only keeps a broken build from hanging).
template<class Start>
Reply run(Start start)
{
    // Shared so the sink handed to the operation and this function write and read the same Reply.
    auto reply = std::make_shared<Reply>();
    start(ReplySink{reply});
    // Events are processed in 50 ms slices until the first completion or the deadline; past the
    // deadline run() returns with calls at 0, which the tests' compare against 1 reports.
    QDeadlineTimer limit(LongWaitMs);
    while (reply->calls == 0 && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Give a second, wrong completion the chance to show.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // A copy, so a completion that comes after run() returns does not change what the test checks.
    return *reply;
}

UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

// Empty when no account is stored; initTestCase checks it is set after sign-in, since queries and
// hooks are keyed by it.
QString dvaId()
{
    const AccountContentBeanPtr account = AccountContentBean::getDate();
    return account ? account->DVAId() : QString();
}

// Every filter not passed is "0". leadQuery(7, 1) gives type "7", page 1, sjtype "0", state "0",
// with mbID, province and city "0".
BusinessRepBean leadQuery(int type, int page, const QString &sjtype = QStringLiteral("0"),
                          const QString &state = QStringLiteral("0"))
{
    BusinessRepBean query;
    query.setMbID(QStringLiteral("0"));
    query.setProvinceId(QStringLiteral("0"));
    query.setCityId(QStringLiteral("0"));
    query.setState(state);
    query.setSjtype(sjtype);
    query.setType(QString::number(type));
    query.setPageIndex(page);
    return query;
}

// A null id leaves DVLId unset, so the service treats the contact as new; contactLimit passes "0",
// which does set it.
AdressListBean contactOf(const QString &id, const QString &name, const QString &mobile, const QString &weChat)
{
    AdressListBean contact;
    if (!id.isNull())
        contact.setDVLId(id);
    contact.setLinkmanName(name);
    contact.setLinkmanMobile(mobile);
    contact.setWebChatCode(weChat);
    return contact;
}

// First contact whose LinkmanName matches, or nullopt when none does.
std::optional<QJsonObject> findContact(const QJsonArray &contacts, const QString &name)
{
    for (const QJsonValue &c : contacts) {
        if (c.toObject().value("LinkmanName").toString() == name)
            return c.toObject();
    }
    return std::nullopt;
}
} // namespace

// Needed so SimFault can be a column of the data tables.
Q_DECLARE_METATYPE(sim::SimFault)

class tst_RecordOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once: the harness is started and signed in for every test, and the hooks read and seed
    // the service's own store for the account.
    void initTestCase();
    // Runs before each test so no armed fault, stored lead types or last-seen time leaks from one
    // test into the next.
    void init();

    void statisticsMatchTheDealership();
    void statisticsFailures_data();
    void statisticsFailures();
    void statisticsWithoutService();

    void leadPages();
    void leadPageOneMovesLastSeenForward();
    void leadPageWithoutLastSeenWrite_data();
    void leadPageWithoutLastSeenWrite();
    void leadListFailures_data();
    void leadListFailures();
    void leadStateChange();
    void leadStateChangeOfExpiredLead();
    void leadStateFailures_data();
    void leadStateFailures();

    void contactList();
    void contactAddWithReservedCharacters();
    void contactEditKeepsId();
    void contactFailures_data();
    void contactFailures();
    void contactLimit();

    void templateRoundTrip_data();
    void templateRoundTrip();
    void templateFailures();

    void wrongShapeReplies_data();
    void wrongShapeReplies();

private:
    // Members are destroyed in reverse order, so the hooks, which hold the harness's store, go
    // before the harness and the temporary home.
    TempHome m_home;
    SimHarness m_harness;
    std::unique_ptr<sim::SimDealerHooks> m_hooks;
};

void tst_RecordOperations::initTestCase()
{
    QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString()));
    QVERIFY(m_harness.signIn());
    QVERIFY(!dvaId().isEmpty());
    m_hooks = std::make_unique<sim::SimDealerHooks>(m_harness.sim().store());
}

void tst_RecordOperations::init()
{
    m_harness.sim().clearFaults();
    defaults().removeObjectForKey(StateListBean::BusinessTypesKey);
    for (const QString &key : BusinessTypeBean::lastSeenKeys())
        defaults().removeObjectForKey(key);
}

// ---- statistics ------------------------------------------------------------------------------

void tst_RecordOperations::statisticsMatchTheDealership()
{
    // The plain (result, succ) overload of the sink receives this completion.
    const Reply reply = run([](auto done) { StatisticsOperations::getstatistics(done); });
    QCOMPARE(reply.calls, 1);
    // The completion must come back on the main thread.
    QVERIFY(reply.onMainThread);
    QVERIFY2(reply.succ, qPrintable(reply.text()));
    const StateListBeanPtr stats = reply.result.value<StateListBeanPtr>();
    QVERIFY(stats);

    const QString dva = dvaId();
    // Each stored count is compared with the hooks' count of this dealer's listings for one state
    // code, so every count is checked against the service's own data.
    QCOMPARE(stats->OnSaleCountStored(), QString::number(m_hooks->listingCount(dva, 1)));
    QCOMPARE(stats->DownCountStored(), QString::number(m_hooks->listingCount(dva, 2)));
    QCOMPARE(stats->DraftCountStored(), QString::number(m_hooks->listingCount(dva, 3)));
    QCOMPARE(stats->SaledCountStored(), QString::number(m_hooks->listingCount(dva, 4)));
    QCOMPARE(stats->ProblemCountStored(), QString::number(m_hooks->listingCount(dva, 5)));
    QCOMPARE(stats->ExamCarCountStored(), QString::number(m_hooks->listingCount(dva, 6)));
    // The request must carry the signed-in account's DVAID, checked on the target the sim
    // recorded.
    QVERIFY(
        m_harness.sim().lastRequest("Account/getstatistics.api").target.contains("DVAID=" + dva.toUtf8()));

    // The lead types are stored before the completion, so the record already judges them.
    const QJsonArray stored = defaults().arrayForKey(StateListBean::BusinessTypesKey);
    // The lead types are stored as the service listed them, one entry per type.
    QCOMPARE(stored.size(), m_hooks->leadTypes(dva).size());
    QVERIFY(!stored.isEmpty());
    // No type has been noted as seen yet, so there is new business, and BusinessTime is not the
    // "0001-01-01 00:00" that an empty list of types gives.
    QVERIFY(stats->newBusiness()); // nothing seen yet
    QVERIFY(stats->BusinessTime() != QLatin1String("0001-01-01 00:00"));
    // Noting each stored type as seen at its own BTime turns newBusiness false on the same record,
    // so the record judges against the last-seen times as they are when it is asked.
    for (const QJsonValue &t : stored) {
        const BusinessTypeBeanPtr type = EntityHelper::getPersonnalBean<BusinessTypeBean>(t);
        BusinessTypeBean::noteSeen(type->bidValue(), type->BTime());
    }
    QVERIFY(!stats->newBusiness());
}

void tst_RecordOperations::statisticsFailures_data()
{
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("message");

    // A refusal with a message shows it; a refusal without one, a body that is not JSON and both
    // kinds of 500 fall back to the fixed network text; a short plain-text 503 body is shown as
    // sent.
    QTest::newRow("refusal") << sim::SimFault::refusal("账户已冻结") << "账户已冻结";
    QTest::newRow("refusal without message")
        << sim::SimFault::refusalWithoutMsg() << "获取详情失败,请检查网络";
    QTest::newRow("not json") << sim::SimFault::notJson() << "获取详情失败,请检查网络";
    QTest::newRow("HTTP 500, HTML page") << sim::SimFault::html500() << "获取详情失败,请检查网络";
    QTest::newRow("HTTP 500, empty") << sim::SimFault::empty500() << "获取详情失败,请检查网络";
    QTest::newRow("HTTP 503, short text")
        << sim::SimFault::reply(503, "服务维护中", "text/plain; charset=utf-8") << "服务维护中";
}

void tst_RecordOperations::statisticsFailures()
{
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, message);

    // A previous reply's lead types, stored so the test can show a failure leaves them in place.
    const QJsonArray previous{QJsonObject{{"BId", 1}, {"BName", "买车"}, {"BTime", "2014-05-01 10:00"}}};
    defaults().setObject(previous, StateListBean::BusinessTypesKey);
    // The fault applies to the next request on this route only; init() clears any left unused.
    m_harness.sim().failNext("Account/getstatistics.api", fault);
    const Reply reply = run([](auto done) { StatisticsOperations::getstatistics(done); });
    QCOMPARE(reply.calls, 1);
    QVERIFY(!reply.succ);
    QCOMPARE(reply.text(), message);
    // Nothing stored on failure: the previous reply's lead types stay.
    QCOMPARE(defaults().arrayForKey(StateListBean::BusinessTypesKey), previous);
}

void tst_RecordOperations::statisticsWithoutService()
{
    // A loopback port that nobody listens on.
    QTcpServer probe;
    // Listening on LocalHost takes a free port; closing the server again leaves a port on which
    // the connection is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString deadHost = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    const QString liveHost = Settings::dealerApiHost();
    Settings::setOverride(Settings::DealerApiHost, deadHost);
    const Reply reply = run([](auto done) { StatisticsOperations::getstatistics(done); });
    // The live host is restored before any check, because a failing QCOMPARE returns at once and
    // would leave the dead host for the tests that follow.
    Settings::setOverride(Settings::DealerApiHost, liveHost);
    QCOMPARE(reply.calls, 1);
    QVERIFY(!reply.succ);
    // A connection that never reaches the service gets the operation's own FailureText.
    QCOMPARE(reply.text(), StatisticsOperations::FailureText);
}

// ---- leads -----------------------------------------------------------------------------------

void tst_RecordOperations::leadPages()
{
    const Reply first = run([](typedreply::PairSink done) {
        LeadOperations::GetBusinessList(leadQuery(1, 1), toPair<LeadPage>(done));
    });
    QVERIFY2(first.succ, qPrintable(first.text()));
    QVERIFY(first.result.canConvert<LeadPage>());
    const LeadPage page = first.result.value<LeadPage>();
    // Pages hold 20 leads; pageCount is the total divided by 20 and rounded up, e.g. 45 leads give
    // (45 + 19) / 20 = 3 pages.
    QCOMPARE(page.rows.size(), 20);
    QVERIFY(page.totalCount > 20);
    QCOMPARE(page.pageCount, (page.totalCount + 19) / 20);
    const QList<BusinessShowBeanPtr> rows = page.rows;
    QCOMPARE(rows.size(), 20);
    QVERIFY(!rows.first()->Bid().isEmpty());
    QVERIFY(!rows.first()->Title().isEmpty());

    const Reply second = run([](typedreply::PairSink done) {
        LeadOperations::GetBusinessList(leadQuery(1, 2), toPair<LeadPage>(done));
    });
    QVERIFY(second.succ);
    const LeadPage next = second.result.value<LeadPage>();
    // Page 2 holds the rest up to 20: 45 leads give 20, 27 leads give 7.
    QCOMPARE(next.rows.size(), qMin(20, page.totalCount - 20));
    // A different first lead shows page 2 is not page 1 returned again.
    QVERIFY(next.rows.first()->Bid() != rows.first()->Bid());

    // The handling filter: only pending leads.
    const Reply pending = run([](typedreply::PairSink done) {
        // State "1" filters on handling, and every returned lead must have DealStatus "1".
        LeadOperations::GetBusinessList(leadQuery(1, 1, "0", "1"), toPair<LeadPage>(done));
    });
    QVERIFY(pending.succ);
    const LeadPage pendingPage = pending.result.value<LeadPage>();
    QVERIFY(!pendingPage.rows.isEmpty());
    for (const BusinessShowBeanPtr &lead : pendingPage.rows)
        QCOMPARE(lead->DealStatus(), QStringLiteral("1"));
}

void tst_RecordOperations::leadPageOneMovesLastSeenForward()
{
    // A new lead of type 7, the newest of its type.
    const QDateTime at = m_harness.sim().store().now().addSecs(600);
    // The lead is set 600 seconds past the store's clock so it sorts first among type 7.
    m_hooks->addLead(dvaId(), 7, 0, at, QStringLiteral("预约看车: 测试"));

    const Reply reply = run([](typedreply::PairSink done) {
        LeadOperations::GetBusinessList(leadQuery(7, 1), toPair<LeadPage>(done));
    });
    QVERIFY2(reply.succ, qPrintable(reply.text()));
    const LeadPage page = reply.result.value<LeadPage>();
    // The request itself stores nothing: only a page the caller shows counts.
    QVERIFY(!defaults().contains(QStringLiteral("YuyueTime")));
    // Only noteFirstLeadSeen writes the time: it returns true and stores the first row's Time
    // under the type's key.
    QVERIFY(LeadOperations::noteFirstLeadSeen(leadQuery(7, 1), page));
    const QString firstTime = page.rows.first()->Time();
    QCOMPARE(defaults().stringForKey(QStringLiteral("YuyueTime")), firstTime);
    // A type whose BTime equals the stored time reports no new business.
    const BusinessTypeBeanPtr type =
        EntityHelper::getPersonnalBean<BusinessTypeBean>(QJsonObject{{"BId", 7}, {"BTime", firstTime}});
    QVERIFY(!type->haveNewBusiness());

    // A later page 1 whose first lead is older (a filter) does not move the time back.
    defaults().setString(QStringLiteral("2099-01-01 00:00"), QStringLiteral("YuyueTime"));
    const Reply filtered = run([](typedreply::PairSink done) {
        LeadOperations::GetBusinessList(leadQuery(7, 1, "1"), toPair<LeadPage>(done));
    });
    QVERIFY(filtered.succ);
    // The filtered page's first lead is older than the stored time, so nothing is noted and the
    // function returns false.
    QVERIFY(!LeadOperations::noteFirstLeadSeen(leadQuery(7, 1, "1"), filtered.result.value<LeadPage>()));
    QCOMPARE(defaults().stringForKey(QStringLiteral("YuyueTime")), QStringLiteral("2099-01-01 00:00"));
}

void tst_RecordOperations::leadPageWithoutLastSeenWrite_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("sjtype");

    // Four ways to get a successful page that must not note a lead as seen: a later page, a type
    // with no last-seen key, a page past the last row, and public leads (sjtype "1").
    QTest::newRow("page 2") << 1 << 2 << "0";
    QTest::newRow("type 5 has no key") << 5 << 1 << "0";
    QTest::newRow("page without rows") << 2 << 50 << "0";
    QTest::newRow("public leads") << 2 << 1 << "1";
}

void tst_RecordOperations::leadPageWithoutLastSeenWrite()
{
    QFETCH(int, type);
    QFETCH(int, page);
    QFETCH(QString, sjtype);

    // An old stored time that any written lead time would replace.
    for (const QString &key : BusinessTypeBean::lastSeenKeys())
        defaults().setString(QStringLiteral("2001-01-02 00:00"), key);
    // Captured by value with [=], because the lambda is handed to run() as the operation's start.
    const BusinessRepBean query = leadQuery(type, page, sjtype);
    const Reply reply = run(
        [=](typedreply::PairSink done) { LeadOperations::GetBusinessList(query, toPair<LeadPage>(done)); });
    QVERIFY2(reply.succ, qPrintable(reply.text()));
    // None of these pages may write, and every last-seen key keeps the old time.
    QVERIFY(!LeadOperations::noteFirstLeadSeen(query, reply.result.value<LeadPage>()));
    for (const QString &key : BusinessTypeBean::lastSeenKeys())
        QCOMPARE(defaults().stringForKey(key), QStringLiteral("2001-01-02 00:00"));
}

void tst_RecordOperations::leadListFailures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("message");

    // No fault is armed for this row: the service itself rejects type 999 and its message names
    // the type.
    QTest::newRow("unknown lead type") << 999 << sim::SimFault() << "商机类型不存在: 999";
    QTest::newRow("refusal") << 1 << sim::SimFault::refusal("商机服务未开通") << "商机服务未开通";
    QTest::newRow("HTTP 500") << 1 << sim::SimFault::html500() << "获取详情失败,请检查网络";
}

void tst_RecordOperations::leadListFailures()
{
    QFETCH(int, type);
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, message);

    // Only type 1 rows arm a fault; the unknown type relies on the service.
    if (type == 1)
        m_harness.sim().failNext("Buycar/GetBusinessList.api", fault);
    const Reply reply = run([=](typedreply::PairSink done) {
        LeadOperations::GetBusinessList(leadQuery(type, 1), toPair<LeadPage>(done));
    });
    QCOMPARE(reply.calls, 1);
    QVERIFY(!reply.succ);
    QCOMPARE(reply.text(), message);
    // A failed list writes no last-seen time.
    QVERIFY(!defaults().contains(QStringLiteral("BUYCARTime")));
}

void tst_RecordOperations::leadStateChange()
{
    // The hooks seed a type 2 lead for the dealer and return its id, so the change targets a lead
    // known to exist.
    const QString bid =
        m_hooks->addLead(dvaId(), 2, 1, m_harness.sim().store().now(), QStringLiteral("出售 测试车"));
    BusinessChangeBean change;
    change.setOperateType(QStringLiteral("3"));
    change.setBid(bid);
    change.setSjtype(QStringLiteral("1"));
    change.setType(QStringLiteral("2"));
    const Reply reply = run(
        [&](typedreply::PairSink done) { LeadOperations::UpdateBusinessState(change, toPair<void>(done)); });
    QCOMPARE(reply.calls, 1);
    QVERIFY(reply.succ);
    QCOMPARE(reply.text(), QStringLiteral("操作成功"));
    // The change is checked on the service's copy of the lead, not only on the reply.
    QCOMPARE(m_hooks->lead(dvaId(), bid)->value("DealStatus").toString(), QStringLiteral("2"));
}

// The service answers the call yet changes nothing, and the operation reports that as a failure
// with the service's text while the lead keeps DealStatus "4".
void tst_RecordOperations::leadStateChangeOfExpiredLead()
{
    // The service accepts the call but reports that nothing changed (Result 0).
    const QString bid = m_hooks->addLead(dvaId(), 1, 0, m_harness.sim().store().now().addDays(-30),
                                         QStringLiteral("过期线索"), QStringLiteral("4"));
    BusinessChangeBean change;
    change.setOperateType(QStringLiteral("3"));
    change.setBid(bid);
    change.setSjtype(QStringLiteral("0"));
    change.setType(QStringLiteral("1"));
    const Reply reply = run(
        [&](typedreply::PairSink done) { LeadOperations::UpdateBusinessState(change, toPair<void>(done)); });
    QVERIFY(!reply.succ);
    QCOMPARE(reply.text(), QStringLiteral("操作失败"));
    QCOMPARE(m_hooks->lead(dvaId(), bid)->value("DealStatus").toString(), QStringLiteral("4"));
}

void tst_RecordOperations::leadStateFailures_data()
{
    QTest::addColumn<QString>("bid");
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("message");

    // An id that tries to add a parameter stays one (unknown) id.
    QTest::newRow("unknown lead") << "1&operateType=9" << sim::SimFault() << "商机不存在: 1&operateType=9";
    QTest::newRow("refusal") << "" << sim::SimFault::refusal("操作过于频繁") << "操作过于频繁";
    // The change may have been made: the text says the result is unknown.
    QTest::newRow("HTTP 500, empty") << "" << sim::SimFault::empty500() << HttpRequest::ResultUnknownText;
}

void tst_RecordOperations::leadStateFailures()
{
    QFETCH(QString, bid);
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, message);

    BusinessChangeBean change;
    change.setOperateType(QStringLiteral("3"));
    // An empty bid column means: use id 1 and arm the fault; a set bid runs against the service
    // with no fault.
    change.setBid(bid.isEmpty() ? QStringLiteral("1") : bid);
    change.setSjtype(QStringLiteral("0"));
    change.setType(QStringLiteral("1"));
    if (bid.isEmpty())
        m_harness.sim().failNext("Buycar/UpdateBusinessState.api", fault);
    const Reply reply = run(
        [&](typedreply::PairSink done) { LeadOperations::UpdateBusinessState(change, toPair<void>(done)); });
    QCOMPARE(reply.calls, 1);
    QVERIFY(!reply.succ);
    QCOMPARE(reply.text(), message);
}

// ---- contacts --------------------------------------------------------------------------------

void tst_RecordOperations::contactList()
{
    // The result must hold exactly QList<AdressListBeanPtr>, in the service's order, with matching
    // ids and names.
    const Reply reply = run([](auto done) { ContactOperations::linkmanList(done); });
    QVERIFY2(reply.succ, qPrintable(reply.text()));
    QCOMPARE(reply.result.metaType(), QMetaType::fromType<QList<AdressListBeanPtr>>());
    const QJsonArray expected = m_hooks->contacts(dvaId());
    const QList<AdressListBeanPtr> contacts = reply.result.value<QList<AdressListBeanPtr>>();
    QCOMPARE(contacts.size(), expected.size());
    QVERIFY(!contacts.isEmpty());
    for (int i = 0; i < contacts.size(); ++i) {
        QCOMPARE(contacts.at(i)->DVLId(), expected.at(i).toObject().value("DVLId").toString());
        QCOMPARE(contacts.at(i)->LinkmanName(), expected.at(i).toObject().value("LinkmanName").toString());
    }
}

void tst_RecordOperations::contactAddWithReservedCharacters()
{
    // The service refuses past ten contacts (see contactLimit), so there must be room for one
    // more.
    const int before = m_hooks->contacts(dvaId()).size();
    QVERIFY(before < 10);
    // Spaces, "&", "=" and "+" in the name and the WeChat code must reach the service unchanged,
    // as the saved contact shows.
    AdressListBean contact = contactOf(QString(), QStringLiteral("王 &=+"), QStringLiteral("13912345678"),
                                       QStringLiteral("wx&DVAID=1+2"));
    const Reply reply = run([&](auto done) { ContactOperations::editLinkManWithDate(contact, done); });
    QCOMPARE(reply.calls, 1);
    QVERIFY2(reply.succ, qPrintable(reply.text()));
    QCOMPARE(reply.text(), QStringLiteral("修改联系人成功"));

    const QJsonArray after = m_hooks->contacts(dvaId());
    QCOMPARE(after.size(), before + 1);
    const auto saved = findContact(after, QStringLiteral("王 &=+"));
    QVERIFY(saved);
    QCOMPARE(saved->value("WebChatCode").toString(), QStringLiteral("wx&DVAID=1+2"));
    QCOMPARE(saved->value("LinkmanMobile").toString(), QStringLiteral("13912345678"));
    // The caller's record is as the dealer typed it.
    QCOMPARE(contact.LinkmanName(), QStringLiteral("王 &=+"));
    // The operation must not write the new id back into the caller's record.
    QVERIFY(!contact.isSet(QStringLiteral("DVLId")));
}

// Sending a contact with an existing DVLId changes that contact in place: the count stays and the
// id is kept.
void tst_RecordOperations::contactEditKeepsId()
{
    const QJsonObject first = m_hooks->contacts(dvaId()).first().toObject();
    const QString id = first.value("DVLId").toString();
    const int before = m_hooks->contacts(dvaId()).size();
    const AdressListBean contact =
        contactOf(id, QStringLiteral("赵经理"), QStringLiteral("13700001111"), QStringLiteral("zhao_car"));
    const Reply reply = run([&](auto done) { ContactOperations::addLinkMan(contact, done); });
    QVERIFY2(reply.succ, qPrintable(reply.text()));
    const QJsonArray after = m_hooks->contacts(dvaId());
    QCOMPARE(after.size(), before);
    const auto saved = findContact(after, QStringLiteral("赵经理"));
    QVERIFY(saved);
    QCOMPARE(saved->value("DVLId").toString(), id);
}

void tst_RecordOperations::contactFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("message");

    // No fault for this row: the service refuses the name on its own.
    QTest::newRow("refused name") << "名字太长了吧" << sim::SimFault() << "联系人名称过长";
    QTest::newRow("refusal") << "" << sim::SimFault::refusal("无权修改") << "无权修改";
    // An HTTP error may follow a contact the service stored: whatever the reply carries, the
    // text says the result is unknown, never "try again".
    QTest::newRow("HTTP 503 with text")
        << "" << sim::SimFault::reply(503, "服务维护中", "text/plain; charset=utf-8")
        << HttpRequest::ResultUnknownText;
    // Even a 500 body shaped like a refusal envelope gives the unknown-result text rather than the
    // envelope's message.
    QTest::newRow("HTTP 500 with envelope")
        << "" << sim::SimFault::reply(500, R"({"Status":"0","Msg":"内部错误"})")
        << HttpRequest::ResultUnknownText;
    QTest::newRow("HTTP 500, empty") << "" << sim::SimFault::empty500() << HttpRequest::ResultUnknownText;
}

void tst_RecordOperations::contactFailures()
{
    QFETCH(QString, name);
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, message);

    // Whatever the failure, the service's contact count must not change.
    const int before = m_hooks->contacts(dvaId()).size();
    if (name.isEmpty())
        m_harness.sim().failNext("linkman/edit.api", fault);
    const AdressListBean contact = contactOf(QString(), name.isEmpty() ? QStringLiteral("钱先生") : name,
                                             QStringLiteral("13912340000"), QString());
    const Reply reply = run([&](auto done) { ContactOperations::editLinkManWithDate(contact, done); });
    QCOMPARE(reply.calls, 1);
    QVERIFY(!reply.succ);
    QCOMPARE(reply.text(), message);
    QCOMPARE(m_hooks->contacts(dvaId()).size(), before);
}

void tst_RecordOperations::contactLimit()
{
    // Fill up to ten; the eleventh is refused with the service's message.
    int count = m_hooks->contacts(dvaId()).size();
    // Contacts are added with id "0" until there are ten; each must succeed, and none are added
    // when ten already exist.
    for (int i = 0; count < 10; ++i, ++count) {
        const AdressListBean contact = contactOf(QStringLiteral("0"), QStringLiteral("员工%1").arg(i),
                                                 QStringLiteral("1360000%1").arg(1000 + i), QString());
        QVERIFY(run([&](auto done) { ContactOperations::editLinkManWithDate(contact, done); }).succ);
    }
    const AdressListBean extra =
        contactOf(QString(), QStringLiteral("多余"), QStringLiteral("13600009999"), QString());
    // The eleventh is refused with the service's own text and the count stays at ten.
    const Reply reply = run([&](auto done) { ContactOperations::editLinkManWithDate(extra, done); });
    QVERIFY(!reply.succ);
    QCOMPARE(reply.text(), QStringLiteral("联系人不得多于10个"));
    QCOMPARE(m_hooks->contacts(dvaId()).size(), 10);
}

// ---- template --------------------------------------------------------------------------------

void tst_RecordOperations::templateRoundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << "车况良好，无事故，随时看车。";
    QTest::newRow("reserved characters") << "价格=可谈 & 首付+月供 / 50%";
    // An empty template must also round-trip and read back as an empty string.
    QTest::newRow("empty") << "";
}

void tst_RecordOperations::templateRoundTrip()
{
    QFETCH(QString, text);

    const Reply saved = run([&](auto done) { ContactOperations::savedestplWithDestpl(text, done); });
    QCOMPARE(saved.calls, 1);
    QVERIFY2(saved.succ, qPrintable(saved.text()));
    QCOMPARE(saved.text(), QStringLiteral("提交模板成功"));
    // The hooks read the template from the service's store, so the save is checked at the source.
    QCOMPARE(m_hooks->descriptionTemplate(dvaId()), text);

    const Reply read = run([](auto done) { ContactOperations::getdestpl(done); });
    QVERIFY(read.succ);
    // The read result is a QString even when the template is empty.
    QCOMPARE(read.result.typeId(), QMetaType::QString);
    QCOMPARE(read.text(), text);
}

void tst_RecordOperations::templateFailures()
{
    const QString kept = m_hooks->descriptionTemplate(dvaId());

    // A template of 1001 characters is refused with the service's text.
    const Reply tooLong = run(
        [](auto done) { ContactOperations::savedestplWithDestpl(QString(1001, QLatin1Char('x')), done); });
    QVERIFY(!tooLong.succ);
    QCOMPARE(tooLong.text(), QStringLiteral("模板内容不能超过1000字"));

    // A 500 while saving gives the fixed save-failed text and leaves the stored template as it
    // was.
    m_harness.sim().failNext("dadibasic/savedestpl.api", sim::SimFault::html500());
    const Reply saveFailed = run([](auto done) { ContactOperations::savedestplWithDestpl("新模板", done); });
    QVERIFY(!saveFailed.succ);
    QCOMPARE(saveFailed.text(), QStringLiteral("提交模板失败"));
    QCOMPARE(m_hooks->descriptionTemplate(dvaId()), kept);

    // A 500 while reading gives the fixed read-failed text; a refusal gives the service's message
    // instead.
    m_harness.sim().failNext("dadibasic/getdestpl.api", sim::SimFault::empty500());
    const Reply readFailed = run([](auto done) { ContactOperations::getdestpl(done); });
    QVERIFY(!readFailed.succ);
    QCOMPARE(readFailed.text(), QStringLiteral("获取模板失败"));

    m_harness.sim().failNext("dadibasic/getdestpl.api", sim::SimFault::refusal("模板服务关闭"));
    const Reply refused = run([](auto done) { ContactOperations::getdestpl(done); });
    QVERIFY(!refused.succ);
    QCOMPARE(refused.text(), QStringLiteral("模板服务关闭"));

    // A failed contact list gets its own fixed text.
    m_harness.sim().failNext("linkman/getlist.api", sim::SimFault::empty500());
    const Reply listFailed = run([](auto done) { ContactOperations::linkmanList(done); });
    QVERIFY(!listFailed.succ);
    QCOMPARE(listFailed.text(), QStringLiteral("获取联系人失败,请检查网络"));
}

// ---- replies of the wrong shape --------------------------------------------------------------

void tst_RecordOperations::wrongShapeReplies_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("succ");

    // HTTP 200 replies whose Result has the wrong shape: the statistics, leads, contacts and
    // template operations still succeed with empty values, while a lead state change fails.
    QTest::newRow("statistics: list")
        << "statistics" << QByteArray(R"({"Status":"100","Result":[1,2]})") << true;
    QTest::newRow("statistics: no Result") << "statistics" << QByteArray(R"({"Status":100})") << true;
    QTest::newRow("statistics: odd types")
        << "statistics"
        << QByteArray(R"({"Status":"100","Result":{"OnSaleCount":null,"BusinessTypes":{"BId":1}}})") << true;
    QTest::newRow("leads: object") << "leads"
                                   << QByteArray(R"({"Status":"100","Result":{"Bid":"1"},"TotalCount":"x"})")
                                   << true;
    QTest::newRow("leads: rows not objects")
        << "leads" << QByteArray(R"({"Status":"100","Result":[1,"a",null],"TotalCount":3})") << true;
    QTest::newRow("lead state: no Result") << "state" << QByteArray(R"({"Status":"100"})") << false;
    QTest::newRow("lead state: object")
        << "state" << QByteArray(R"({"Status":"100","Result":{"x":1}})") << false;
    QTest::newRow("contacts: text") << "contacts" << QByteArray(R"({"Status":"100","Result":"none"})")
                                    << true;
    QTest::newRow("template: object")
        << "template" << QByteArray(R"({"Status":"100","Result":{"destpl":"x"}})") << true;
    QTest::newRow("template: null") << "template" << QByteArray(R"({"Status":"100","Result":null})") << true;
}

void tst_RecordOperations::wrongShapeReplies()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, body);
    QFETCH(bool, succ);

    // The body is sent as an ordinary 200 answer, so only its shape is wrong.
    const sim::SimFault fault = sim::SimFault::reply(200, body);
    Reply reply;
    if (operation == QLatin1String("statistics")) {
        // Types stored beforehand must be replaced by an empty array: a successful reply without
        // usable types clears them, unlike a failed one, which keeps them (statisticsFailures).
        defaults().setObject(QJsonArray{QJsonObject{{"BId", 1}}}, StateListBean::BusinessTypesKey);
        m_harness.sim().failNext("Account/getstatistics.api", fault);
        reply = run([](auto done) { StatisticsOperations::getstatistics(done); });
        const StateListBeanPtr stats = reply.result.value<StateListBeanPtr>();
        QVERIFY(stats);
        // Odd fields come out null, BusinessTime falls back to "0001-01-01 00:00", and there is no
        // new business.
        QVERIFY(stats->DraftCount().isNull());
        QCOMPARE(stats->BusinessTime(), QStringLiteral("0001-01-01 00:00"));
        QCOMPARE(defaults().arrayForKey(StateListBean::BusinessTypesKey), QJsonArray());
        QVERIFY(!stats->newBusiness());
    } else if (operation == QLatin1String("leads")) {
        m_harness.sim().failNext("Buycar/GetBusinessList.api", fault);
        reply = run([](typedreply::PairSink done) {
            LeadOperations::GetBusinessList(leadQuery(1, 1), toPair<LeadPage>(done));
        });
        QVERIFY(reply.result.canConvert<LeadPage>());
        // Any rows built from a malformed Result carry no Time, and the request writes no
        // last-seen time.
        for (const BusinessShowBeanPtr &row : reply.result.value<LeadPage>().rows)
            QVERIFY(row->Time().isNull());
        QVERIFY(!defaults().contains(QStringLiteral("BUYCARTime")));
    } else if (operation == QLatin1String("state")) {
        m_harness.sim().failNext("Buycar/UpdateBusinessState.api", fault);
        BusinessChangeBean change;
        change.setOperateType(QStringLiteral("3"));
        change.setBid(QStringLiteral("1"));
        change.setSjtype(QStringLiteral("0"));
        change.setType(QStringLiteral("1"));
        reply = run([&](typedreply::PairSink done) {
            LeadOperations::UpdateBusinessState(change, toPair<void>(done));
        });
        // Without a usable Result the state change reports the fixed failure text.
        QCOMPARE(reply.text(), QStringLiteral("操作失败"));
    } else if (operation == QLatin1String("contacts")) {
        m_harness.sim().failNext("linkman/getlist.api", fault);
        reply = run([](auto done) { ContactOperations::linkmanList(done); });
        QCOMPARE(reply.result.metaType(), QMetaType::fromType<QList<AdressListBeanPtr>>());
        // A text Result gives an empty list of the expected type rather than a failure.
        QVERIFY(reply.result.value<QList<AdressListBeanPtr>>().isEmpty());
    } else {
        m_harness.sim().failNext("dadibasic/getdestpl.api", fault);
        reply = run([](auto done) { ContactOperations::getdestpl(done); });
        QCOMPARE(reply.result.typeId(), QMetaType::QString);
        // An object or null Result reads back as an empty QString.
        QCOMPARE(reply.text(), QStringLiteral(""));
    }
    // Every shape completes exactly once, with the success its row expects.
    QCOMPARE(reply.calls, 1);
    QCOMPARE(reply.succ, succ);
}

QTEST_GUILESS_MAIN(tst_RecordOperations)
#include "tst_RecordOperations.moc"
