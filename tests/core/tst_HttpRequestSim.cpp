// The API client against the local dealer and catalogue service over loopback: the account,
// catalogue and photo operations, the envelope and failure rules, token renewal, delivery of
// completions, and the bytes that go on the wire.

#include "core/AccountOperations.h"
#include "core/CatalogueOperations.h"
#include "core/HttpRequest.h"
#include "core/ImageHttpRequest.h"

#include "platform/Clock.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "tests/support/SimHarness.h"
#include "tests/support/Waits.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

namespace {

// Records what the completions of one call did.
struct Completion
{
    // Tests expect exactly 1, since a second completion for one call counts as a failure.
    int calls = 0;
    QVariant result;
    bool succ = false;
    // This flag and afterReturn start true and are ANDed on every record. One completion on
    // another thread, or before the caller returned, turns them false for good.
    bool onMainThread = true;
    bool afterReturn = true;
    // Set by waitFor just before it waits. A completion recorded while it is still false ran
    // inside the call that started the request.
    bool returned = false;

    // Keeps only the last result and success flag, and accumulates the thread and timing checks.
    void record(const QVariant &r, bool s)
    {
        ++calls;
        result = r;
        succ = s;
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        afterReturn = afterReturn && returned;
    }
    // A completion of either shape: (result, succ), or a typed result, kept as the value on
    // success (the text when it has no value) and the text on failure.
    struct Block
    {
        // A raw pointer, so each test keeps its Completion alive until waitFor and
        // waitUntilAnswered have returned.
        Completion *c;
        void operator()(const QVariant &r, bool s) const { c->record(r, s); }
        // What the client hands over, kept as the other shapes are: the payload on success (the text
        // when there is none), the text on failure.
        void operator()(const ApiResult &r) const
        {
            // On failure the message is kept. On success the payload is kept; without a payload
            // the message is kept, or an invalid QVariant when the message is null. For example,
            // the city list's success carries no payload, so its text is what
            // cityListReplacedWholeAndKeptOnFailure compares.
            const QVariant kept = !r.isSuccess()          ? QVariant(r.message())
                                  : r.payload().isValid() ? r.payload()
                                  : r.message().isNull()  ? QVariant()
                                                          : QVariant(r.message());
            c->record(kept, r.isSuccess());
        }
        void operator()(const Result<void> &r) const
        {
            // A void result has no value, so only its message is kept, or an empty QVariant when
            // the message is null.
            c->record(r.message().isNull() ? QVariant() : QVariant(r.message()), r.isSuccess());
        }
        template<typename T>
        void operator()(const Result<T> &r) const
        {
            // A successful result's value is wrapped with fromValue, so tests read it back with
            // value<T>(). A failure keeps the message.
            c->record(r ? QVariant::fromValue(r.value()) : QVariant(r.message()), r.isSuccess());
        }
    };
    // Copies of the returned block all write into this same Completion.
    Block block() { return Block{this}; }
    QString text() const { return result.toString(); }
};

// The shared key-value store into which the client writes sign-in data, the clock offset and
// cached lists.
UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

// The token the client stored at its last sign-in or renewal.
QString storedToken()
{
    return defaults().stringForKey(QStringLiteral("Token"));
}

// The advertisement operation needs no parameters, so most tests inject their faults into its
// replies.
const QString kRoute = QStringLiteral("ad/getadinfo.api");

} // namespace

// Lets SimFault be a column type in QtTest data tables.
Q_DECLARE_METATYPE(sim::SimFault)

class tst_HttpRequestSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // sign-in
    void signInStoresItsParts();
    void refusedSignInKeepsStoredData();
    void incompleteSignInReplyFails_data();
    void incompleteSignInReplyFails();
    void signInWithoutBusinessRemovesIt();
    void signInDecodesTypedEscapes();

    // version, city list, advertisement
    void versionStoresClockOffsetUsedByGetSignatures();
    void cityListReplacedWholeAndKeptOnFailure();
    void advertisementStored();

    // envelope and failures
    void failures_data();
    void failures();
    void requestWithoutProgressTimesOut();

    // token renewal
    void staleTokenRenewsOnce_data();
    void staleTokenRenewsOnce();
    void expiredTokenRenewsAgainstService();
    void concurrentStaleRepliesStartOneRenewal();
    void noRenewalFromSignInOrTokenReplies_data();
    void noRenewalFromSignInOrTokenReplies();
    void failedRenewalsBackOff();
    void renewalResumesAfterAnOutage();
    void lateRenewalKeepsANewerSignInsToken();
    void renewalThatNeverEndsHoldsOffNoLonger();
    void renewalWaitsIgnoreTheDesktopClock_data();
    void renewalWaitsIgnoreTheDesktopClock();

    // delivery
    void completionOncePerCallOnMainThreadAfterReturn_data();
    void completionOncePerCallOnMainThreadAfterReturn();
    void goneGuardGetsNoCompletion();

    // wire
    void sentUrlIsWhatWasSigned();
    void queryTextIsSentAsSigned_data();
    void queryTextIsSentAsSigned();
    void defaultHeaders();
    void hostsMayCarryScheme();
    void logCarriesNoSecrets();

    // catalogue
    void catalogue();
    void catalogueFailures_data();
    void catalogueFailures();

    // photo upload
    void uploadSendsShortSignatureAndMultipart();
    void uploadFailures_data();
    void uploadFailures();
    void uploadFromBackgroundThread();

    // web desk
    void webDeskSignIn();
    void webDeskRefusesUnlistedHostBeforeSending();
    void webDeskDoesNotFollowRedirects();

private:
    // Owns the simulated service. It is rebuilt only by the clock-offset test.
    std::unique_ptr<SimHarness> m_harness;
    // The client is a shared singleton, so its renewal state carries over between tests unless
    // init resets it.
    HttpRequest *api() { return HttpRequest::sharedHttpRequest(); }
    sim::DealerSim &server() { return m_harness->sim(); }
    // Marks the call as returned before waiting, so any completion that arrives only now counts as
    // after the return. The default wait is the long one.
    void waitFor(Completion &c, int timeoutMs = LongWaitMs)
    {
        c.returned = true;
        QTRY_VERIFY_WITH_TIMEOUT(c.calls > 0, timeoutMs);
        // Anything else that might arrive has arrived before counting.
        QVERIFY2(SimHarness::waitUntilAnswered(), "a call of the API client is still on its way");
    }
};

// The environment variable must be set before resetBackend so the secret store picks the file
// backend. The harness is started once for all tests.
void tst_HttpRequestSim::initTestCase()
{
    qputenv("MORVALINE_SECRET_BACKEND", "file");
    SecretStore::instance()->resetBackend();
    m_harness = std::make_unique<SimHarness>();
    QVERIFY2(m_harness->start(), qPrintable(m_harness->errorString()));
}

// Each test starts signed out, with a fixed equipment number, no renewal history or wait, a
// request time limit of 0 (the value every test but the time-out test runs with) and no faults
// left queued.
void tst_HttpRequestSim::init()
{
    SimHarness::clearSignInData();
    defaults().setString(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"),
                         QStringLiteral("equipmentNumber"));
    api()->resetRenewalState();
    api()->setRequestTimeoutMs(0);
    server().clearFaults();
}

// Drops any FixedClock installed by a test and releases held replies so a held request can end. It
// then waits until no renewal is running, since one left over would change the next test's request
// counts.
void tst_HttpRequestSim::cleanup()
{
    Clock::resetInstance();
    server().releaseHeld();
    // Nothing may still be in flight for the next test.
    QTRY_VERIFY_WITH_TIMEOUT(!api()->isRenewingToken(), LongWaitMs);
}

// ---- sign-in ---------------------------------------------------------------------------------------

void tst_HttpRequestSim::signInStoresItsParts()
{
    // One successful completion must carry the service's text, and the token, the account's DVAId,
    // the user name, the Business array and the Resource object must all be stored.
    Completion c;
    AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), c.block());
    waitFor(c);
    QCOMPARE(c.calls, 1);
    QVERIFY2(c.succ, qPrintable(c.text()));
    QCOMPARE(c.text(), QStringLiteral("登录成功"));

    QVERIFY(!storedToken().isEmpty());
    QVERIFY(!defaults()
                 .dictionaryForKey(QStringLiteral("AccountContent"))
                 .value(QLatin1String("DVAId"))
                 .toString()
                 .isEmpty());
    QCOMPARE(defaults()
                 .dictionaryForKey(QStringLiteral("UserContent"))
                 .value(QLatin1String("UserName"))
                 .toString(),
             QStringLiteral("demo"));
    QVERIFY(defaults().objectForKey(QStringLiteral("Business")).isArray());
    QVERIFY(defaults().objectForKey(QStringLiteral("Resource")).isObject());

    // The password travels as the escaped Base64 of its cipher text, never in the clear.
    const QByteArray target = server().lastRequest(QStringLiteral("Account/Login.api")).target;
    // The username comes first and the password second in the signed query.
    QVERIFY(target.contains("?username=demo&password="));
    QVERIFY(!target.contains("demo1234"));
}

void tst_HttpRequestSim::refusedSignInKeepsStoredData()
{
    // Signs in first so there is stored data that a refused sign-in could wrongly overwrite.
    QVERIFY(m_harness->signIn());
    const QString token = storedToken();
    const QJsonObject account = defaults().dictionaryForKey(QStringLiteral("AccountContent"));

    Completion c;
    AccountOperations::login(QStringLiteral("demo"), QStringLiteral("wrong-password"), c.block());
    waitFor(c);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.succ);
    QCOMPARE(c.text(), QStringLiteral("用户名或密码错误"));
    QCOMPARE(storedToken(), token);
    // A refusal changes neither the token nor AccountContent.
    QCOMPARE(defaults().dictionaryForKey(QStringLiteral("AccountContent")), account);
}

// Each row's Result lacks one part the client needs: the Token is missing or empty, AccountContent
// is absent, UserContent is null, or Result is not an object at all.
void tst_HttpRequestSim::incompleteSignInReplyFails_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("no Token") << QByteArray(
        R"({"AccountContent":{"DVAId":"9"},"UserContent":{"UserId":"9"}})");
    QTest::newRow("empty Token") << QByteArray(
        R"({"Token":"","AccountContent":{"DVAId":"9"},"UserContent":{"UserId":"9"}})");
    QTest::newRow("no AccountContent") << QByteArray(R"({"Token":"t","UserContent":{"UserId":"9"}})");
    QTest::newRow("UserContent null")
        << QByteArray(R"({"Token":"t","AccountContent":{"DVAId":"9"},"UserContent":null})");
    QTest::newRow("Result a text") << QByteArray(R"("ok")");
}

void tst_HttpRequestSim::incompleteSignInReplyFails()
{
    QFETCH(QByteArray, result);
    QVERIFY(m_harness->signIn());
    const QString token = storedToken();
    const QJsonObject user = defaults().dictionaryForKey(QStringLiteral("UserContent"));
    const QJsonValue business = defaults().objectForKey(QStringLiteral("Business"));

    // Wrapped in a Status 100 envelope, so only the contents of Result decide the outcome.
    server().failNext(QStringLiteral("Account/Login.api"),
                      sim::SimFault::reply(200, R"({"Status":100,"Result":)" + result + "}"));
    Completion c;
    AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), c.block());
    waitFor(c);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.succ);
    // The client reports its own incomplete-reply text and keeps the earlier token, user and
    // Business.
    QCOMPARE(c.text(), QStringLiteral("登录失败，返回数据不完整"));
    QCOMPARE(storedToken(), token);
    QCOMPARE(defaults().dictionaryForKey(QStringLiteral("UserContent")), user);
    QCOMPARE(defaults().objectForKey(QStringLiteral("Business")), business);
}

void tst_HttpRequestSim::signInWithoutBusinessRemovesIt()
{
    QVERIFY(m_harness->signIn());
    QVERIFY(defaults().contains(QStringLiteral("Business")));
    // Status is given as the text "100", which still counts as success. The reply has no Business
    // and a null Resource.
    server().failNext(
        QStringLiteral("Account/Login.api"),
        sim::SimFault::reply(200, R"({"Status":"100","Result":{"Token":"T2","AccountContent":{"DVAId":"9"},)"
                                  R"("UserContent":{"UserId":"9"},"Resource":null}})"));
    Completion c;
    AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), c.block());
    waitFor(c);
    QVERIFY(c.succ);
    QCOMPARE(storedToken(), QStringLiteral("T2"));
    // Both stored keys are removed rather than kept from the earlier sign-in.
    QVERIFY(!defaults().contains(QStringLiteral("Business")));
    QVERIFY(!defaults().contains(QStringLiteral("Resource")));
}

void tst_HttpRequestSim::signInDecodesTypedEscapes()
{
    // "%64emo" is sent as "demo": the typed escape is undone before escaping.
    Completion c;
    AccountOperations::login(QStringLiteral("%64emo"), QStringLiteral("demo1234"), c.block());
    waitFor(c);
    QVERIFY2(c.succ, qPrintable(c.text()));
    QVERIFY(server().lastRequest(QStringLiteral("Account/Login.api")).target.contains("?username=demo&"));
}

// ---- version, city list, advertisement ------------------------------------------------------------

void tst_HttpRequestSim::versionStoresClockOffsetUsedByGetSignatures()
{
    // The service's clock runs two hours ahead of the machine's.
    sim::SimConfig config = SimHarness::testConfig();
    // The offset in seconds is added to the simulated service's clock.
    config.serverClockOffsetSeconds = 7200;
    // The old harness is destroyed before the new one is built with the changed configuration.
    m_harness.reset();
    m_harness = std::make_unique<SimHarness>(config);
    QVERIFY(m_harness->start());

    Completion c;
    AccountOperations::getVerson(c.block());
    waitFor(c);
    QVERIFY2(c.succ, qPrintable(c.text()));
    QVERIFY(c.result.value<AppVersionRecord>().minVersion.isValid());
    // The server time has minutes only: the offset lies within the minute below 7200 s.
    const double offset = defaults().doubleForKey(QStringLiteral("servertime"));
    // Worked through, a service time truncated to the minute gives an offset of 7200 minus up to
    // 60 seconds, so the value falls in (7139, 7200].
    QVERIFY2(offset > 7200 - 61 && offset <= 7200, qPrintable(QString::number(offset)));

    // The next GET is stamped with the server's time; a POST keeps the phone's.
    Completion city;
    AccountOperations::getTall(city.block());
    waitFor(city);
    QVERIFY2(city.succ, qPrintable(city.text()));
    const QByteArray target = server().lastRequest(QStringLiteral("city/getall.api")).target;
    // 10 is the length of "timestamp=". The text after it runs up to the next "&".
    const QByteArray stamp = target.mid(target.indexOf("timestamp=") + 10).split('&').first();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The window allows 61 seconds for the minute truncation plus one for a second that may pass
    // between the request and this reading.
    QVERIFY2(stamp.toLongLong() > now + 7200 - 62 && stamp.toLongLong() <= now + 7200, stamp);

    // Restores a harness without the offset for the tests that follow.
    m_harness.reset();
    m_harness = std::make_unique<SimHarness>();
    QVERIFY(m_harness->start());
}

void tst_HttpRequestSim::cityListReplacedWholeAndKeptOnFailure()
{
    // Seeded with a one-element array, so the reply's list visibly replaces the whole array rather
    // than being merged into it.
    defaults().setObject(QJsonArray{QStringLiteral("old")}, QStringLiteral("cityArray"));
    Completion c;
    AccountOperations::getTall(c.block());
    waitFor(c);
    QVERIFY(c.succ);
    QCOMPARE(c.text(), QStringLiteral("获取成功"));
    const QJsonArray cities = defaults().arrayForKey(QStringLiteral("cityArray"));
    QVERIFY(cities.size() > 1);
    QVERIFY(cities.first().toObject().value(QLatin1String("citys")).isArray());

    // An HTML 500, a refusal, and a success whose Result is an object instead of a list. Each must
    // fail and leave the stored array as it was.
    for (const sim::SimFault &fault :
         {sim::SimFault::html500(), sim::SimFault::refusal(QStringLiteral("x")),
          sim::SimFault::reply(200, R"({"Status":100,"Result":{"not":"a list"}})")}) {
        server().failNext(QStringLiteral("city/getall.api"), fault);
        Completion failed;
        AccountOperations::getTall(failed.block());
        waitFor(failed);
        QVERIFY(!failed.succ);
        QCOMPARE(defaults().arrayForKey(QStringLiteral("cityArray")), cities);
    }
}

void tst_HttpRequestSim::advertisementStored()
{
    Completion c;
    AccountOperations::getadinfo(c.block());
    waitFor(c);
    QVERIFY2(c.succ, qPrintable(c.text()));
    const QVariantMap ad = c.result.value<Advertisement>().record.toVariantMap();
    QVERIFY(!ad.value(QStringLiteral("img_iphone_1")).toString().isEmpty());
    QCOMPARE(defaults().dictionaryForKey(QStringLiteral("adinfo")).toVariantMap(), ad);
    QCOMPARE(defaults().stringForKey(QStringLiteral("endDate")),
             ad.value(QStringLiteral("endDate")).toString());
    // "?" alone is kept before the timestamp.
    QVERIFY(server().lastRequest(kRoute).target.contains("getadinfo.api?&timestamp="));
}

// ---- envelope and failures -----------------------------------------------------------------------

void tst_HttpRequestSim::failures_data()
{
    // Each row injects a fault into the version operation and gives the text the caller must see.
    // "<success>" marks the only row expected to succeed.
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("message");
    const QString fixed = QStringLiteral("获取版本失败");
    QTest::newRow("refusal shows Msg")
        << sim::SimFault::refusal(QStringLiteral("版本信息维护中")) << "版本信息维护中";
    // When no usable message can be read, the operation's fixed failure text is shown.
    QTest::newRow("refusal without Msg: fixed text") << sim::SimFault::refusalWithoutMsg() << fixed;
    QTest::newRow("2xx body not JSON: fixed text") << sim::SimFault::notJson() << fixed;
    QTest::newRow("HTML error page: fixed text") << sim::SimFault::html500() << fixed;
    QTest::newRow("error without body: fixed text") << sim::SimFault::empty500() << fixed;
    // A short plain-text error body is shown as it stands.
    QTest::newRow("error with short plain text")
        << sim::SimFault::reply(503, "服务器繁忙,请稍后再试", "text/plain; charset=utf-8")
        << "服务器繁忙,请稍后再试";
    QTest::newRow("error with a JSON envelope")
        << sim::SimFault::reply(500, R"({"Status":"0","Msg":"服务器内部错误"})") << "服务器内部错误";
    // The same kind of body at 400 characters is replaced by the fixed text.
    QTest::newRow("error with long text: fixed text")
        << sim::SimFault::reply(500, QByteArray(400, 'x'), "text/plain") << fixed;
    // A JSON error body that is not an object with Msg falls back to the fixed text.
    QTest::newRow("error with JSON without Msg: fixed text") << sim::SimFault::reply(404, "[1,2,3]") << fixed;
    // Status given as the text "100" is a success. The unreadable "servertime" then leaves the
    // stored offset untouched, which failures checks.
    QTest::newRow("success Status as text")
        << sim::SimFault::reply(200, R"({"Status":"100","Result":{"ios":{"MinVer":"1.0"},"servertime":"x"}})")
        << "<success>";
    // A failure never reads as a success, whatever the reply says: a text telling of a success
    // stands below what failed, and keeps what the service said.
    const QString below = fixed + QLatin1Char('\n');
    QTest::newRow("refusal Status true with a success text: below the failure")
        << sim::SimFault::reply(200, R"({"Status":true,"Msg":"登录成功"})") << below + "登录成功";
    QTest::newRow("refusal Status [100] with a success text: below the failure")
        << sim::SimFault::reply(200, R"({"Status":[100],"Msg":"保存成功"})") << below + "保存成功";
    // The leading space of the Msg is dropped in what the caller sees.
    QTest::newRow("refusal with a success text and a stop: below the failure")
        << sim::SimFault::refusal(QStringLiteral(" 操作成功！")) << below + "操作成功！";
    // A message that denies a success is shown unchanged.
    QTest::newRow("refusal saying it did not succeed shows Msg")
        << sim::SimFault::refusal(QStringLiteral("保存未成功")) << "保存未成功";
    // The whole text is judged, not its ending.
    QTest::newRow("refusal with a success text and more after it: below the failure")
        << sim::SimFault::refusal(QStringLiteral("登录成功，欢迎回来")) << below + "登录成功，欢迎回来";
    QTest::newRow("refusal beginning with the success: below the failure")
        << sim::SimFault::refusal(QStringLiteral("成功登录")) << below + "成功登录";
    QTest::newRow("refusal telling of success in English: below the failure")
        << sim::SimFault::refusal(QStringLiteral("Login success")) << below + "Login success";
    QTest::newRow("refusal telling of success in capitals: below the failure")
        << sim::SimFault::refusal(QStringLiteral("LOGIN SUCCESSFUL, WELCOME"))
        << below + "LOGIN SUCCESSFUL, WELCOME";
    QTest::newRow("refusal telling of an authorisation with advice: below the failure")
        << sim::SimFault::refusal(QStringLiteral("授权成功，请在电脑上继续操作"))
        << below + "授权成功，请在电脑上继续操作";
    // A success mentioned after a denial still counts as telling of a success.
    QTest::newRow("refusal telling of success after a denied one: below the failure")
        << sim::SimFault::refusal(QStringLiteral("第一次未成功，第二次成功"))
        << below + "第一次未成功，第二次成功";
    // These denials, in Chinese and English, keep the Msg as the whole text.
    QTest::newRow("refusal saying it could not succeed shows Msg")
        << sim::SimFault::refusal(QStringLiteral("没有成功，请稍后再试")) << "没有成功，请稍后再试";
    QTest::newRow("refusal saying it did not manage to succeed shows Msg")
        << sim::SimFault::refusal(QStringLiteral("登录没能成功：密码错误")) << "登录没能成功：密码错误";
    QTest::newRow("refusal saying it was unsuccessful shows Msg")
        << sim::SimFault::refusal(QStringLiteral("Login unsuccessful")) << "Login unsuccessful";
    QTest::newRow("refusal saying it was not successful shows Msg")
        << sim::SimFault::refusal(QStringLiteral("Login was not successful")) << "Login was not successful";
    // The same rule applies to error bodies in plain text and in a JSON envelope.
    QTest::newRow("error with a plain text beginning with the success: below the failure")
        << sim::SimFault::reply(503, "成功授权", "text/plain; charset=utf-8") << below + "成功授权";
    QTest::newRow("error with an envelope carrying a success text: below the failure")
        << sim::SimFault::reply(500, R"({"Status":true,"Msg":"登录成功"})") << below + "登录成功";
    QTest::newRow("error with a success text as plain text: below the failure")
        << sim::SimFault::reply(503, "保存成功", "text/plain; charset=utf-8") << below + "保存成功";
}

// The stored offset is seeded with -5 so that any write to it by a failing or unreadable reply
// would show.
void tst_HttpRequestSim::failures()
{
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, message);
    server().failNext(QStringLiteral("version/get.api"), fault);
    defaults().setDouble(-5.0, QStringLiteral("servertime"));
    Completion c;
    AccountOperations::getVerson(c.block());
    waitFor(c);
    QCOMPARE(c.calls, 1);
    if (message == QLatin1String("<success>")) {
        QVERIFY(c.succ);
        QCOMPARE(c.result.value<AppVersionRecord>().minVersion.toString(), QStringLiteral("1.0"));
    } else {
        QVERIFY(!c.succ);
        QCOMPARE(c.text(), message);
    }
    // A failed or unreadable version answer leaves the previous clock offset.
    QCOMPARE(defaults().doubleForKey(QStringLiteral("servertime")), -5.0);
}

void tst_HttpRequestSim::requestWithoutProgressTimesOut()
{
    // A 300 ms limit. The held reply never comes, so the client gives up on its own and reports
    // once with the fixed text.
    api()->setRequestTimeoutMs(300);
    server().failNext(QStringLiteral("version/get.api"), sim::SimFault::hold());
    Completion c;
    AccountOperations::getVerson(c.block());
    waitFor(c, LongWaitMs);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.succ);
    QCOMPARE(c.text(), QStringLiteral("获取版本失败"));
}

// ---- token renewal -------------------------------------------------------------------------------

void tst_HttpRequestSim::staleTokenRenewsOnce_data()
{
    // The stale-token code is sent both as a string and as a number. Both must trigger a renewal.
    QTest::addColumn<sim::SimFault>("fault");
    QTest::newRow("-2 as text") << sim::SimFault::stale();
    QTest::newRow("-2 as number") << sim::SimFault::staleNumber();
}

// The caller hears the refusal. The renewal then runs in the background, sends one token request,
// emits tokenRenewed(true) and stores a new, non-empty token.
void tst_HttpRequestSim::staleTokenRenewsOnce()
{
    QFETCH(sim::SimFault, fault);
    QVERIFY(m_harness->signIn());
    const QString oldToken = storedToken();
    const int renewalsBefore = server().requestCount(QStringLiteral("Account/gettoken.api"));
    QSignalSpy renewed(api(), &HttpRequest::tokenRenewed);

    server().failNext(kRoute, fault);
    Completion c;
    AccountOperations::getadinfo(c.block());
    waitFor(c);
    // The caller hears the refusal; the call is not repeated.
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.succ);
    QVERIFY(!c.text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, LongWaitMs);
    QCOMPARE(renewed.first().first().toBool(), true);
    QCOMPARE(server().requestCount(QStringLiteral("Account/gettoken.api")), renewalsBefore + 1);
    QVERIFY(storedToken() != oldToken);
    QVERIFY(!storedToken().isEmpty());
}

// Here the service itself turns the signed-in token stale, with no injected fault, so the renewal
// is checked against the service's real rules.
void tst_HttpRequestSim::expiredTokenRenewsAgainstService()
{
    QVERIFY(m_harness->signIn());
    const QString dvaId = defaults()
                              .dictionaryForKey(QStringLiteral("AccountContent"))
                              .value(QLatin1String("DVAId"))
                              .toString();
    server().expireAllTokens();
    QSignalSpy renewed(api(), &HttpRequest::tokenRenewed);

    Completion stale;
    api()->signedGet(QStringLiteral("Account/getstatistics.api"), QStringLiteral("?DVAID=") + dvaId,
                     QStringLiteral("获取统计失败"), {}, stale.block());
    waitFor(stale);
    QVERIFY(!stale.succ);
    QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, LongWaitMs);
    QVERIFY(renewed.first().first().toBool());

    // The renewed token is accepted.
    Completion again;
    api()->signedGet(QStringLiteral("Account/getstatistics.api"), QStringLiteral("?DVAID=") + dvaId,
                     QStringLiteral("获取统计失败"), {}, again.block());
    waitFor(again);
    QVERIFY2(again.succ, qPrintable(again.text()));
}

void tst_HttpRequestSim::concurrentStaleRepliesStartOneRenewal()
{
    QVERIFY(m_harness->signIn());
    const int before = server().requestCount(QStringLiteral("Account/gettoken.api"));
    QSignalSpy renewed(api(), &HttpRequest::tokenRenewed);
    // Three stale replies are queued, one for each of the three concurrent calls.
    for (int i = 0; i < 3; ++i)
        server().failNext(kRoute, sim::SimFault::stale());
    Completion a, b, c;
    AccountOperations::getadinfo(a.block());
    AccountOperations::getadinfo(b.block());
    AccountOperations::getadinfo(c.block());
    waitFor(a);
    waitFor(b);
    waitFor(c);
    // After the first signal, everything is let finish and counted again, so a late second renewal
    // would still be caught.
    QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, LongWaitMs);
    QVERIFY(SimHarness::waitUntilAnswered());
    QCOMPARE(renewed.count(), 1);
    QCOMPARE(server().requestCount(QStringLiteral("Account/gettoken.api")), before + 1);
}

// A stale answer to sign-in or to the token operation must not start a renewal.
void tst_HttpRequestSim::noRenewalFromSignInOrTokenReplies_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("sign-in") << "Account/Login.api";
    QTest::newRow("token operation") << "Account/gettoken.api";
}

void tst_HttpRequestSim::noRenewalFromSignInOrTokenReplies()
{
    QFETCH(QString, route);
    QVERIFY(m_harness->signIn());
    const int before = server().requestCount(QStringLiteral("Account/gettoken.api"));
    server().failNext(route, sim::SimFault::stale());
    QSignalSpy renewed(api(), &HttpRequest::tokenRenewed);

    Completion c;
    if (route == QLatin1String("Account/Login.api"))
        AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), c.block());
    else
        AccountOperations::gettoken(c.block());
    waitFor(c);
    QVERIFY(!c.succ);
    QVERIFY(SimHarness::waitUntilAnswered());
    // The sign-in's stale answer starts nothing; the token operation's own stale answer ends
    // the renewal without starting another.
    const int expected = route == QLatin1String("Account/Login.api") ? before : before + 1;
    QCOMPARE(server().requestCount(QStringLiteral("Account/gettoken.api")), expected);
    QVERIFY(!api()->isRenewingToken());
}

void tst_HttpRequestSim::failedRenewalsBackOff()
{
    QVERIFY(m_harness->signIn());
    // The client's clock is replaced, so waits pass only when the test advances it.
    auto *clock = new FixedClock(QDateTime::currentDateTimeUtc());
    Clock::setInstance(clock);
    // The stored password no longer works: every renewal is refused.
    bool written = false;
    // The secret store writes asynchronously, so the test waits for its callback before any
    // renewal reads the changed password.
    SecretStore::instance()->writeSecret(SecretStore::LoginPassword, QStringLiteral("changed"), nullptr,
                                         [&](bool, const QString &) { written = true; });
    QTRY_VERIFY_WITH_TIMEOUT(written, LongWaitMs);
    const QString renewals = QStringLiteral("Account/gettoken.api");
    int expected = server().requestCount(renewals);
    QSignalSpy renewed(api(), &HttpRequest::tokenRenewed);
    // Returns only after the renewal, if one started, has ended, so each loop step sees settled
    // counts.
    auto staleCall = [&] {
        server().failNext(kRoute, sim::SimFault::stale());
        Completion c;
        AccountOperations::getadinfo(c.block());
        waitFor(c);
        QVERIFY(!c.succ);
        QTRY_VERIFY_WITH_TIMEOUT(!api()->isRenewingToken(), LongWaitMs);
    };

    // Each failure doubles the wait (5 s, 10 s, 20 s ... up to the most); a "-2" inside the wait
    // starts nothing, the first one after it starts one renewal.
    qint64 wait = HttpRequest::FirstRenewalWaitMs;
    for (int failure = 1; failure <= 9; ++failure) {
        staleCall();
        QCOMPARE(server().requestCount(renewals), ++expected);
        QCOMPARE(renewed.count(), failure);
        QCOMPARE(api()->renewalWaitMs(), wait);

        // One second short of the wait, a stale reply starts nothing and the request count stays
        // the same.
        clock->advanceMSecs(wait - 1000);
        staleCall();
        QCOMPARE(server().requestCount(renewals), expected);

        // The remaining second ends the wait exactly, so the next loop step's stale reply starts a
        // renewal. For a first wait of 5000 ms, the clock advances by 4000 and then 1000.
        clock->advanceMSecs(1000);
        wait = qMin(wait * 2, HttpRequest::MaxRenewalWaitMs);
    }
    // After nine failures the wait has reached its cap.
    QCOMPARE(api()->renewalWaitMs(), HttpRequest::MaxRenewalWaitMs);

    // A successful sign-in lets a renewal run again at once.
    QVERIFY(m_harness->signIn());
    staleCall();
    QTRY_COMPARE_WITH_TIMEOUT(server().requestCount(renewals), expected + 1, LongWaitMs);
}

void tst_HttpRequestSim::renewalResumesAfterAnOutage()
{
    QVERIFY(m_harness->signIn());
    auto *clock = new FixedClock(QDateTime::currentDateTimeUtc());
    Clock::setInstance(clock);
    const QString dvaId = defaults()
                              .dictionaryForKey(QStringLiteral("AccountContent"))
                              .value(QLatin1String("DVAId"))
                              .toString();
    auto statistics = [&] {
        Completion c;
        api()->signedGet(QStringLiteral("Account/getstatistics.api"), QStringLiteral("?DVAID=") + dvaId,
                         QStringLiteral("获取统计失败"), {}, c.block());
        waitFor(c);
        return c.succ;
    };
    const QString oldToken = storedToken();
    const QString renewals = QStringLiteral("Account/gettoken.api");
    const int before = server().requestCount(renewals);
    QSignalSpy renewed(api(), &HttpRequest::tokenRenewed);

    // The token goes stale while the network is down: the renewal fails.
    server().expireAllTokens();
    server().failNext(renewals, sim::SimFault::html500());
    QVERIFY(!statistics());
    QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, LongWaitMs);
    // The renewal reports failure and the old token is kept.
    QVERIFY(!renewed.last().first().toBool());
    QCOMPARE(storedToken(), oldToken);
    // Within the wait a "-2" starts nothing.
    QVERIFY(!statistics());
    QVERIFY(SimHarness::waitUntilAnswered());
    QCOMPARE(server().requestCount(renewals), before + 1);

    // Back online after the wait: the next "-2" renews with the stored credentials, no sign-in.
    clock->advanceMSecs(HttpRequest::FirstRenewalWaitMs);
    QVERIFY(!statistics());
    QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 2, LongWaitMs);
    QVERIFY(renewed.last().first().toBool());
    QCOMPARE(server().requestCount(renewals), before + 2);
    QVERIFY(storedToken() != oldToken);
    // A successful renewal resets the wait to 0.
    QCOMPARE(api()->renewalWaitMs(), 0);
    QVERIFY(statistics());
}

// A renewal made for one dealer that answers after another dealer signed in: the newer
// sign-in's token stays, and the sign-in ended the renewal.
void tst_HttpRequestSim::lateRenewalKeepsANewerSignInsToken()
{
    QVERIFY(m_harness->signIn());
    const QString renewals = QStringLiteral("Account/gettoken.api");
    // The token reply is held until releaseHeld. A held count of 1 shows that the request has
    // reached the service.
    server().failNext(renewals, sim::SimFault::holdThenAnswer());
    QSignalSpy renewed(api(), &HttpRequest::tokenRenewed);
    Completion late;
    AccountOperations::gettoken(late.block());
    QTRY_COMPARE_WITH_TIMEOUT(server().heldCount(), 1, LongWaitMs);
    QVERIFY(api()->isRenewingToken());

    // The second dealer's sign-in ends the pending renewal at once.
    QVERIFY(m_harness->signIn(QStringLiteral("demo2")));
    const QString secondToken = storedToken();
    QVERIFY(!api()->isRenewingToken());
    // Remembered so the late answer can be shown to leave the new session's renewal counters
    // alone.
    const int started = api()->renewalsStarted();

    // The first dealer's token comes: it is not stored, and the renewal counts as failed to
    // its caller only (no renewal bookkeeping of the new session changes).
    server().releaseHeld();
    waitFor(late);
    QVERIFY(!late.succ);
    QCOMPARE(storedToken(), secondToken);
    QCOMPARE(renewed.count(), 0);
    QCOMPARE(api()->failedRenewals(), 0);
    QCOMPARE(api()->renewalsStarted(), started);

    // The second dealer's calls go with the second dealer's token.
    const QString dvaId = defaults()
                              .dictionaryForKey(QStringLiteral("AccountContent"))
                              .value(QLatin1String("DVAId"))
                              .toString();
    Completion statistics;
    api()->signedGet(QStringLiteral("Account/getstatistics.api"), QStringLiteral("?DVAID=") + dvaId,
                     QStringLiteral("获取统计失败"), {}, statistics.block());
    waitFor(statistics);
    QVERIFY2(statistics.succ, qPrintable(statistics.text()));
    // The stored token goes on the wire percent-encoded, placed between the query and the
    // signature.
    QVERIFY(server()
                .lastRequest(QStringLiteral("Account/getstatistics.api"))
                .target.contains("&token=" + QUrl::toPercentEncoding(secondToken) + "&sign="));
}

// A renewal one of whose steps never answers (a secret-store read that hangs): it holds off
// the next renewal for its time limit only, and a sign-in ends it at once.
void tst_HttpRequestSim::renewalThatNeverEndsHoldsOffNoLonger()
{
    QVERIFY(m_harness->signIn());
    auto *clock = new FixedClock(QDateTime::currentDateTimeUtc());
    Clock::setInstance(clock);
    const QString renewals = QStringLiteral("Account/gettoken.api");
    const int before = server().requestCount(renewals);
    auto staleCall = [&] {
        server().failNext(kRoute, sim::SimFault::stale());
        Completion c;
        AccountOperations::getadinfo(c.block());
        waitFor(c);
        QVERIFY(!c.succ);
    };

    // Marks a renewal as running without sending anything. Until its time limit passes, stale
    // replies start no other renewal.
    QVERIFY(api()->beginRenewal()); // begun, and never finished
    staleCall();
    QVERIFY(SimHarness::waitUntilAnswered());
    QCOMPARE(server().requestCount(renewals), before);
    // Still one second inside the time limit.
    clock->advanceMSecs(HttpRequest::renewalTimeLimitMs() - 1000);
    staleCall();
    QVERIFY(SimHarness::waitUntilAnswered());
    QCOMPARE(server().requestCount(renewals), before);

    // Past its time limit the next "-2" renews.
    clock->advanceMSecs(1000);
    staleCall();
    QTRY_COMPARE_WITH_TIMEOUT(server().requestCount(renewals), before + 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!api()->isRenewingToken(), LongWaitMs);

    // A sign-in ends one that never answers.
    QVERIFY(api()->beginRenewal());
    QVERIFY(m_harness->signIn());
    QVERIFY(!api()->isRenewingToken());
    staleCall();
    QTRY_COMPARE_WITH_TIMEOUT(server().requestCount(renewals), before + 2, LongWaitMs);
}

void tst_HttpRequestSim::renewalWaitsIgnoreTheDesktopClock_data()
{
    QTest::addColumn<qint64>("shiftSecs"); // the desktop's clock corrected by this much
    QTest::addColumn<bool>("neverEnding"); // the renewal that holds the next one off never answers
    QTest::newRow("failed renewal, clock set back 2 minutes") << qint64(-120) << false;
    QTest::newRow("failed renewal, clock set back 1 hour") << qint64(-3600) << false;
    QTest::newRow("failed renewal, clock set forward 1 hour") << qint64(3600) << false;
    QTest::newRow("renewal never answering, clock set back 1 hour") << qint64(-3600) << true;
}

// The waits between renewals are time passing, not what the desktop's clock says: a clock set
// back after a failed renewal holds the next one off no longer than the wait (else every call
// answers "登录已过期" until the dealer signs in again), and one set forward does not cut it short.
void tst_HttpRequestSim::renewalWaitsIgnoreTheDesktopClock()
{
    QFETCH(qint64, shiftSecs);
    QFETCH(bool, neverEnding);
    QVERIFY(m_harness->signIn());
    auto *clock = new FixedClock(QDateTime::currentDateTimeUtc());
    Clock::setInstance(clock);
    const QString dvaId = defaults()
                              .dictionaryForKey(QStringLiteral("AccountContent"))
                              .value(QLatin1String("DVAId"))
                              .toString();
    Completion last;
    auto statistics = [&] {
        // Reset on every call, so the text checked afterwards is that of the latest reply.
        last = Completion();
        api()->signedGet(QStringLiteral("Account/getstatistics.api"), QStringLiteral("?DVAID=") + dvaId,
                         QStringLiteral("获取统计失败"), {}, last.block());
        waitFor(last);
        return last.succ;
    };
    const QString renewals = QStringLiteral("Account/gettoken.api");
    const int before = server().requestCount(renewals);
    QSignalSpy renewed(api(), &HttpRequest::tokenRenewed);

    server().expireAllTokens();
    qint64 wait = 0;
    // The hold-off is either the time limit of a renewal that never ends or the first wait after a
    // failed renewal.
    if (neverEnding) {
        QVERIFY(api()->beginRenewal()); // begun, and never finished
        wait = HttpRequest::renewalTimeLimitMs();
    } else {
        // The token goes stale while the service cannot renew it: the renewal fails.
        server().failNext(renewals, sim::SimFault::html500());
        QVERIFY(!statistics());
        QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, LongWaitMs);
        QVERIFY(!renewed.last().first().toBool());
        wait = HttpRequest::FirstRenewalWaitMs;
    }
    // The request count once the hold-off has begun. No request may be added to it inside the
    // wait.
    const int started = server().requestCount(renewals);

    // The desktop's clock is corrected; within the wait a "-2" starts nothing.
    clock->setNow(Clock::currentDateTimeUtc().addSecs(shiftSecs));
    QVERIFY(!statistics());
    // While renewals are held off, the caller sees the expired-sign-in text.
    QVERIFY(last.text().contains(QStringLiteral("登录已过期")));
    clock->advanceMSecs(wait - 1000);
    QVERIFY(!statistics());
    QVERIFY(SimHarness::waitUntilAnswered());
    QCOMPARE(server().requestCount(renewals), started);

    // Once the wait has passed, the next "-2" renews, and the calls go through again.
    clock->advanceMSecs(1000);
    QVERIFY(!statistics());
    QTRY_COMPARE_WITH_TIMEOUT(server().requestCount(renewals), started + 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!renewed.isEmpty() && renewed.last().first().toBool(), LongWaitMs);
    QVERIFY(statistics());
    // In total, the never-ending case sends only the final renewal, while the failed case sends
    // the failed one and the final one.
    QCOMPARE(server().requestCount(renewals), before + (neverEnding ? 1 : 2));
}

// ---- delivery -----------------------------------------------------------------------------------

void tst_HttpRequestSim::completionOncePerCallOnMainThreadAfterReturn_data()
{
    // Covers success, refusal, an unreachable port, a web-desk address refused before sending, an
    // address the client cannot send to, and a stale token that starts a renewal.
    QTest::addColumn<QString>("kind");
    QTest::newRow("success") << "success";
    QTest::newRow("refusal") << "refusal";
    QTest::newRow("no connection") << "dead";
    QTest::newRow("refused before sending") << "local";
    QTest::newRow("address the client cannot send to") << "unsendable";
    QTest::newRow("stale token with renewal") << "stale";
}

void tst_HttpRequestSim::completionOncePerCallOnMainThreadAfterReturn()
{
    QFETCH(QString, kind);
    QVERIFY(m_harness->signIn());
    Completion c;
    if (kind == QLatin1String("refusal"))
        server().failNext(kRoute, sim::SimFault::refusal(QStringLiteral("no")));
    if (kind == QLatin1String("stale"))
        server().failNext(kRoute, sim::SimFault::stale());
    if (kind == QLatin1String("dead")) {
        // A port nobody listens on: take a free one and close it again.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        // The dealer host points at the dead port. It is restored after every reply has been
        // answered.
        Settings::setOverride(Settings::DealerApiHost, QStringLiteral("127.0.0.1:%1").arg(port));
    }
    int hookCalls = 0;
    // An unlisted web-desk host is refused without any request being sent.
    if (kind == QLatin1String("local")) {
        AccountOperations::codeLogin(QStringLiteral("c"), QStringLiteral("evil.example.com/login"),
                                     c.block());
    } else if (kind == QLatin1String("unsendable")) {
        // Refused by the client's own address check: its failure hook waits for a later turn too.
        ApiCall call;
        // A call to a free-form address with a space in the host, with no signature, its own
        // failure text and a counting transport-failure hook.
        call.host = ApiCall::Host::Address;
        call.address = QStringLiteral("exa mple.com");
        call.path = QStringLiteral("x");
        call.signature = ApiCall::Signature::None;
        call.failureText = QStringLiteral("发送失败");
        call.onTransportFailure = [&hookCalls](const QString &, bool) { ++hookCalls; };
        call.done = c.block();
        api()->send(std::move(call));
    } else {
        AccountOperations::getadinfo(c.block());
    }
    // Checked right after the call returns and before waitFor marks the return. Neither the
    // completion nor the hook may have run yet.
    QCOMPARE(c.calls, 0); // never inside the call
    QCOMPARE(hookCalls, 0);
    waitFor(c);
    if (kind == QLatin1String("unsendable")) {
        QCOMPARE(hookCalls, 1);
        QCOMPARE(c.text(), QStringLiteral("发送失败"));
    }
    QVERIFY(SimHarness::waitUntilAnswered());
    Settings::setOverride(Settings::DealerApiHost, m_harness->hostText());
    QCOMPARE(c.calls, 1);
    QVERIFY(c.onMainThread);
    QVERIFY(c.afterReturn);
    // Only the success row succeeds. The stale row fails to its caller even though a renewal
    // follows.
    QCOMPARE(c.succ, kind == QLatin1String("success"));
}

void tst_HttpRequestSim::goneGuardGetsNoCompletion()
{
    // Heap-allocated so it can be deleted while its request is still on the way.
    auto *screen = new QObject;
    Completion dropped;
    Completion kept;
    QObject keeper;
    AccountOperations::getadinfo(dropped.block(), screen);
    AccountOperations::getadinfo(kept.block(), &keeper);
    // Deleting the guard before the reply arrives must drop that completion, while the other call
    // still completes once.
    delete screen;
    waitFor(kept);
    QVERIFY(SimHarness::waitUntilAnswered());
    QCOMPARE(dropped.calls, 0);
    QCOMPARE(kept.calls, 1);
}

// ---- wire ---------------------------------------------------------------------------------------

void tst_HttpRequestSim::sentUrlIsWhatWasSigned()
{
    QVERIFY(m_harness->signIn());
    const QString dvaId = defaults()
                              .dictionaryForKey(QStringLiteral("AccountContent"))
                              .value(QLatin1String("DVAId"))
                              .toString();
    // A value carrying an escaped unreserved character ("%7E") and escaped reserved ones: the
    // network layer sends "%7E" as "~", so the client signs the text as it is sent.
    Completion c;
    api()->signedGet(QStringLiteral("Account/getstatistics.api"),
                     QStringLiteral("?DVAID=") + dvaId + QStringLiteral("&x=a%7Eb%2B%2F%20c"),
                     QStringLiteral("失败"), {}, c.block());
    waitFor(c);
    const sim::SimRecordedRequest request = server().lastRequest(QStringLiteral("Account/getstatistics.api"));
    // The escaped "~" goes on the wire decoded, while "%2B", "%2F" and "%20" stay escaped.
    QVERIFY(request.target.contains("&x=a~b%2B%2F%20c&timestamp="));
    // The signature held: the service refused only the parameter it does not know.
    QVERIFY2(!c.succ && c.text().contains(QStringLiteral("未知参数")), qPrintable(c.text()));

    // The token goes escaped; the path is the base path and the operation.
    QVERIFY(request.target.startsWith("/dealerapp/Pellinor/Account/getstatistics.api?DVAID="));
    QVERIFY(request.target.contains("&token=" + QUrl::toPercentEncoding(storedToken()) + "&sign="));
}

void tst_HttpRequestSim::queryTextIsSentAsSigned_data()
{
    QTest::addColumn<QString>("value"); // of an extra parameter x, as the caller escaped it
    QTest::addColumn<QByteArray>("sent"); // as it goes on the wire
    QTest::newRow("letters, digits, unreserved") << "aZ09-._~" << QByteArray("aZ09-._~");
    QTest::newRow("separators") << "a/b:c,d;e" << QByteArray("a/b:c,d;e");
    QTest::newRow("escaped reserved characters") << "%2B%2F%20%26%3D%25" << QByteArray("%2B%2F%20%26%3D%25");
    QTest::newRow("escaped UTF-8") << "%E5%A4%A7%E4%BC%97" << QByteArray("%E5%A4%A7%E4%BC%97");
    // Lower-case escapes go out in upper case.
    QTest::newRow("lower-case escapes") << "%e5%a4%a7" << QByteArray("%E5%A4%A7");
    // Escaped unreserved characters go out decoded: "%41" becomes "A", "%7E" becomes "~" and "%2d"
    // becomes "-".
    QTest::newRow("escaped unreserved") << "%41%7E%2d" << QByteArray("A~-");
    // Unescaped characters that QUrl escapes are sent escaped, and the signature covers that form.
    QTest::newRow("characters QUrl escapes") << "a b\"c<>" << QByteArray("a%20b%22c%3C%3E");
    // Raw text goes out as the escapes of its UTF-8 bytes.
    QTest::newRow("text") << "大众" << QByteArray("%E5%A4%A7%E4%BC%97");
}

// Whatever the caller's query holds, the signature is over the bytes that go out: the service
// checks it and refuses only the parameter it does not know.
void tst_HttpRequestSim::queryTextIsSentAsSigned()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, sent);
    QVERIFY(m_harness->signIn());
    const QString dvaId = defaults()
                              .dictionaryForKey(QStringLiteral("AccountContent"))
                              .value(QLatin1String("DVAId"))
                              .toString();
    Completion c;
    api()->signedGet(QStringLiteral("Account/getstatistics.api"),
                     QStringLiteral("?DVAID=") + dvaId + QStringLiteral("&x=") + value,
                     QStringLiteral("失败"), {}, c.block());
    waitFor(c);
    const sim::SimRecordedRequest request = server().lastRequest(QStringLiteral("Account/getstatistics.api"));
    QVERIFY2(request.target.contains("&x=" + sent + "&timestamp="), request.target.constData());
    // The service accepted the signature and refused only the unknown parameter x.
    QVERIFY2(!c.succ && c.text().contains(QStringLiteral("未知参数")), qPrintable(c.text()));
}

void tst_HttpRequestSim::defaultHeaders()
{
    Completion c;
    AccountOperations::getadinfo(c.block());
    waitFor(c);
    const sim::SimRecordedRequest request = server().lastRequest(kRoute);
    QString agent, language;
    // Header names are compared without regard to case, since a transport may change their case.
    for (const auto &header : request.headers) {
        if (header.first.compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0)
            agent = header.second;
        if (header.first.compare(QLatin1String("Accept-Language"), Qt::CaseInsensitive) == 0)
            language = header.second;
    }
    QCOMPARE(agent, QStringLiteral("Morvaline/1.3/Linux"));
    // Only the end of Accept-Language is fixed. What comes before it depends on the machine's
    // locale.
    QVERIFY2(language.endsWith(QLatin1String(", en-us")), qPrintable(language));
}

void tst_HttpRequestSim::hostsMayCarryScheme()
{
    Settings::setOverride(Settings::DealerApiHost,
                          QStringLiteral("http://") + m_harness->hostText() + QStringLiteral("/"));
    Settings::setOverride(Settings::CarBasicInfoHost, QStringLiteral("HTTP://") + m_harness->hostText());
    Completion dealer;
    AccountOperations::getadinfo(dealer.block());
    Completion catalogue;
    CatalogueOperations::getMainCarList(catalogue.block());
    waitFor(dealer);
    waitFor(catalogue);
    // Restored before the checks, so a failing check does not leave the overrides in place for
    // later tests.
    Settings::setOverride(Settings::DealerApiHost, m_harness->hostText());
    Settings::setOverride(Settings::CarBasicInfoHost, m_harness->hostText());
    QVERIFY2(dealer.succ, qPrintable(dealer.text()));
    QVERIFY2(catalogue.succ, qPrintable(catalogue.text()));
    // The scheme and slash of the host add no second slash or other text before the base path.
    QVERIFY(
        server().lastRequest(kRoute).target.startsWith("/dealerapp/Pellinor/ad/getadinfo.api?&timestamp="));
}

namespace {
// Collects every message while captureLog is the installed handler.
QStringList g_logLines;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logLines << message;
}
} // namespace

void tst_HttpRequestSim::logCarriesNoSecrets()
{
    // Turns on the debug output of the API log category, so the requests are actually written to
    // the log.
    QLoggingCategory::setFilterRules(QStringLiteral("morvaline.api.debug=true"));
    g_logLines.clear();
    // The previous handler is restored once every call has ended.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);

    // Produces log output from a sign-in, a stale reply with its renewal, a failed sign-in and a
    // web-desk sign-in.
    QVERIFY(m_harness->signIn());
    const QString firstToken = storedToken();
    server().failNext(kRoute, sim::SimFault::stale());
    Completion stale;
    AccountOperations::getadinfo(stale.block());
    waitFor(stale);
    QTRY_VERIFY_WITH_TIMEOUT(!api()->isRenewingToken(), LongWaitMs);
    server().failNext(QStringLiteral("Account/Login.api"), sim::SimFault::html500());
    Completion failed;
    AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), failed.block());
    waitFor(failed);
    Completion desk;
    AccountOperations::codeLogin(QStringLiteral("client"),
                                 m_harness->hostText() + QStringLiteral("/webdesk/login"), desk.block());
    waitFor(desk);

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(!g_logLines.isEmpty());
    // The target of the last sign-in request, which carries the password's cipher text.
    const QByteArray cipher = server().lastRequest(QStringLiteral("Account/Login.api")).target;
    const QString joined = g_logLines.join(QLatin1Char('\n'));
    // Neither token may appear in the log, whether raw or percent-encoded, and neither may the
    // clear password.
    QVERIFY(!joined.contains(firstToken));
    QVERIFY(!joined.contains(storedToken()));
    QVERIFY(!joined.contains(QUrl::toPercentEncoding(firstToken)));
    QVERIFY(!joined.contains(QStringLiteral("demo1234")));
    QVERIFY(!joined.contains(QStringLiteral("password=") + QLatin1Char('2')));
    // 9 is the length of "password=". The value runs up to the next "&".
    const QByteArray passwordParameter = cipher.mid(cipher.indexOf("password=") + 9).split('&').first();
    QVERIFY(!passwordParameter.isEmpty());
    QVERIFY(!joined.contains(QString::fromLatin1(passwordParameter)));
}

// ---- catalogue ----------------------------------------------------------------------------------

void tst_HttpRequestSim::catalogue()
{
    Completion brands;
    CatalogueOperations::getMainCarList(brands.block());
    waitFor(brands);
    QVERIFY2(brands.succ, qPrintable(brands.text()));
    const auto groups = brands.result.value<QList<CatalogueBrandGroup>>();
    QVERIFY(!groups.isEmpty());
    const CatalogueBrand brand = groups.first().entries.first();
    const QString brandId = brand.id;
    QVERIFY(!brandId.isEmpty());
    // The last 32 characters are taken from the target itself, so the check pins the path and
    // parameters and requires exactly 32 characters after "sign=".
    QVERIFY(server().lastRequest().target.endsWith(
        QByteArray("/carbasicino/pinggu/cartype.ashx?username=dealerapp&apiname=getb&sign=")
            .append(server().lastRequest().target.right(32))));
    // Catalogue requests carry no timestamp.
    QVERIFY(!server().lastRequest().target.contains("timestamp"));

    Completion series;
    CatalogueOperations::getChexiCarList(brandId, series.block());
    waitFor(series);
    QVERIFY2(series.succ, qPrintable(series.text()));
    // The series request sends the brand's id as bsid.
    QVERIFY(server().lastRequest().target.contains("apiname=gets&bsid=" + brandId.toUtf8() + "&sign="));
    const CatalogueSeries seriesItem =
        series.result.value<QList<CatalogueSeriesGroup>>().first().entries.first();

    Completion models;
    CatalogueOperations::getChexingCarList(seriesItem.id, models.block());
    waitFor(models);
    QVERIFY2(models.succ, qPrintable(models.text()));
    // A model keeps its fields as a map, which must include car_Id and car_YearType.
    const CatalogueModel model = models.result.value<QList<CatalogueModel>>().first();
    QVERIFY(model.fields.contains(QStringLiteral("car_Id")));
    QVERIFY(model.fields.contains(QStringLiteral("car_YearType")));
}

void tst_HttpRequestSim::catalogueFailures_data()
{
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("message");
    // Replies that are missing Result, have a Result of 0, or are not JSON give the plain failure
    // text. Error pages give the text that asks the user to check the network.
    QTest::newRow("Result 0 with Data")
        << sim::SimFault::reply(200, R"({"Result":0,"Data":[{"a":1}]})") << "获取车系失败";
    QTest::newRow("no Result") << sim::SimFault::reply(200, R"({"Data":[]})") << "获取车系失败";
    QTest::newRow("not JSON") << sim::SimFault::notJson() << "获取车系失败";
    QTest::newRow("error without text") << sim::SimFault::empty500() << "获取车系失败,请检查网络";
    QTest::newRow("HTML error page") << sim::SimFault::html500() << "获取车系失败,请检查网络";
}

void tst_HttpRequestSim::catalogueFailures()
{
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, message);
    // The fault is aimed at the catalogue route, which getChexiCarList uses.
    server().failNext(QStringLiteral("pinggu/cartype.ashx"), fault);
    Completion c;
    CatalogueOperations::getChexiCarList(QStringLiteral("9"), c.block());
    waitFor(c);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.succ);
    QCOMPARE(c.text(), message);
}

// ---- photo upload -------------------------------------------------------------------------------

namespace {
QByteArray smallJpeg()
{
    // The payload's middle holds a CRLF line shaped like a multipart boundary. Its md5 must still
    // come back unchanged from the upload.
    QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000");
    jpeg += QByteArray("\r\n--not-a-boundary\r\n", 20);
    jpeg += QByteArray::fromHex("FFD9");
    return jpeg;
}
} // namespace

void tst_HttpRequestSim::uploadSendsShortSignatureAndMultipart()
{
    QVERIFY(m_harness->signIn());
    const QByteArray jpeg = smallJpeg();
    QList<double> progress;
    Completion c;
    // The progress callback records each fraction reported while the body is sent.
    ImageHttpRequest::uploadpic(jpeg, c.block(), nullptr, [&](double f) { progress << f; });
    waitFor(c);
    QVERIFY2(c.succ, qPrintable(c.text()));
    const UploadedPhoto photo = c.result.value<UploadedPhoto>();
    QVERIFY(!photo.name.isEmpty());
    // The reply's md5 is the upper-case hex MD5 of the exact bytes sent.
    QCOMPARE(photo.md5,
             QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Md5).toHex().toUpper()));

    const sim::SimRecordedRequest request = server().lastRequest(QStringLiteral("dadibasic/uploadpic.api"));
    const QByteArray query = request.target.mid(request.target.indexOf('?'));
    // The upload query holds only two parameters, timestamp then sign, and no token.
    QCOMPARE(query.split('&').size(), 2);
    QVERIFY(query.startsWith("?timestamp="));
    QVERIFY(query.split('&').at(1).startsWith("sign="));
    QVERIFY(!progress.isEmpty());
    // The last progress report is the whole body, 1.0.
    QCOMPARE(progress.last(), 1.0);
}

void tst_HttpRequestSim::uploadFailures_data()
{
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("message");
    // A stale reply to an upload shows the service's Msg and starts no renewal.
    QTest::newRow("stale token: Msg, no renewal") << sim::SimFault::stale() << "<Msg>";
    QTest::newRow("error without body") << sim::SimFault::empty500() << "上传图片失败,请检查网络";
    QTest::newRow("refusal") << sim::SimFault::refusal(QStringLiteral("图片格式错误")) << "图片格式错误";
}

void tst_HttpRequestSim::uploadFailures()
{
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, message);
    QVERIFY(m_harness->signIn());
    const QString token = storedToken();
    const int renewals = server().requestCount(QStringLiteral("Account/gettoken.api"));
    server().failNext(QStringLiteral("dadibasic/uploadpic.api"), fault);
    Completion c;
    ImageHttpRequest::uploadpic(smallJpeg(), c.block());
    waitFor(c);
    QVERIFY(SimHarness::waitUntilAnswered());
    QVERIFY(!c.succ);
    if (message == QLatin1String("<Msg>"))
        QVERIFY(!c.text().isEmpty());
    else
        QCOMPARE(c.text(), message);
    // No token request is sent, and the stored token stays the same.
    QCOMPARE(server().requestCount(QStringLiteral("Account/gettoken.api")), renewals);
    QCOMPARE(storedToken(), token);
}

void tst_HttpRequestSim::uploadFromBackgroundThread()
{
    Completion c;
    // Calls the upload from a worker thread that ends before the reply arrives.
    QThread *worker = QThread::create([&] { ImageHttpRequest::uploadpic(smallJpeg(), c.block()); });
    worker->start();
    QVERIFY(worker->wait(LongWaitMs));
    delete worker;
    // The worker is gone by now, but the completion must still run once, on the main thread.
    waitFor(c);
    QCOMPARE(c.calls, 1);
    QVERIFY(c.onMainThread);
    QVERIFY2(c.succ, qPrintable(c.text()));
}

// ---- web desk -------------------------------------------------------------------------------------

void tst_HttpRequestSim::webDeskSignIn()
{
    QVERIFY(m_harness->signIn());
    // The service's code is JSON carrying the client id and the address to send the sign-in to.
    const QJsonObject code = QJsonDocument::fromJson(server().webDeskCode().toUtf8()).object();
    const QString clientId = code.value(QLatin1String("clientid")).toString();
    Completion c;
    AccountOperations::codeLogin(clientId, code.value(QLatin1String("loginurl")).toString(), c.block());
    waitFor(c);
    QVERIFY2(c.succ, qPrintable(c.text()));
    QCOMPARE(c.text(), QStringLiteral("授权成功"));
    QVERIFY(server().authorizedWebDeskClients().contains(clientId));
    // The credentials go to the web desk as a form body.
    QVERIFY(!server().lastRequest(QStringLiteral("webdesk/login")).form.isEmpty());

    // The same code again is refused with the service's message.
    Completion again;
    AccountOperations::codeLogin(clientId, code.value(QLatin1String("loginurl")).toString(), again.block());
    waitFor(again);
    QVERIFY(!again.succ);
    QVERIFY(!again.text().isEmpty());
}

void tst_HttpRequestSim::webDeskRefusesUnlistedHostBeforeSending()
{
    QVERIFY(m_harness->signIn());
    const int before = server().totalRequestCount();
    const QString host = m_harness->hostText();
    // One address hides another host behind user info, one names the service by a hostname that is
    // not in the list, and one drops the port. Each must be refused.
    for (const QString &address : {host + QStringLiteral("@127.0.0.2/webdesk/login"),
                                   QStringLiteral("localhost:%1/webdesk/login").arg(m_harness->port()),
                                   QStringLiteral("127.0.0.1/webdesk/login")}) {
        Completion c;
        AccountOperations::codeLogin(QStringLiteral("client"), address, c.block());
        waitFor(c);
        QVERIFY(!c.succ);
        QCOMPARE(c.text(), QStringLiteral("授权失败"));
    }
    // No request reached the service, which shows that all three were refused before sending.
    QCOMPARE(server().totalRequestCount(), before);
}

namespace {

// A loopback server that answers every request with one canned response and counts requests.
class CannedServer : public QTcpServer
{
public:
    // A request is counted once the received bytes hold the blank line that ends the headers. The
    // canned response is then written and the socket closed.
    explicit CannedServer(const QByteArray &response) : m_response(response)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_received += socket->readAll();
                    if (!m_received.contains("\r\n\r\n"))
                        return;
                    ++requests;
                    socket->write(m_response);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    int requests = 0;

private:
    QByteArray m_response;
    QByteArray m_received;
};

} // namespace

void tst_HttpRequestSim::webDeskDoesNotFollowRedirects()
{
    QVERIFY(m_harness->signIn());
    // The server the redirect points to. A request reaching it would mean the redirect was
    // followed.
    CannedServer elsewhere("HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n{\"Status\":100}");
    QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
    const QByteArray location = "http://127.0.0.1:" + QByteArray::number(elsewhere.serverPort()) + "/collect";
    CannedServer redirecting("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + location +
                             "\r\nContent-Length: 0\r\n\r\n");
    QVERIFY(redirecting.listen(QHostAddress::LocalHost));
    const QString listed = QStringLiteral("127.0.0.1:%1").arg(redirecting.serverPort());
    // Only the redirecting server is listed as a web-desk host, and the listing is restored after
    // the call.
    Settings::setOverride(Settings::WebDeskHosts, listed);

    Completion c;
    AccountOperations::codeLogin(QStringLiteral("client"), listed + QStringLiteral("/webdesk/login"),
                                 c.block());
    waitFor(c);
    Settings::setOverride(Settings::WebDeskHosts, m_harness->hostText());
    // The listed server got the request and the redirect target got none. The 307 itself counts as
    // a failure.
    QCOMPARE(redirecting.requests, 1);
    QCOMPARE(elsewhere.requests, 0);
    QVERIFY(!c.succ);
    QCOMPARE(c.text(), QStringLiteral("授权失败"));
}

// Builds a QCoreApplication without a GUI and runs every slot in order.
QTEST_GUILESS_MAIN(tst_HttpRequestSim)
#include "tst_HttpRequestSim.moc"
