// Replies a broken or hostile service might send, against the local service over loopback: a
// failed transport whose body reads as a success, refusals megabytes long (the log stays
// small), replies past the size limit of their kind of call, replies that drip forever, and a
// token no field can sensibly hold.

#include "core/AccountOperations.h"
#include "core/ApiLog.h"
#include "core/ApiSettings.h"
#include "core/CatalogueOperations.h"
#include "core/HttpRequest.h"
#include "core/Session.h"

#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "tests/support/SimHarness.h"
#include "tests/support/Waits.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Counts completions and keeps the last result, so a test can check that a call finished exactly
// once; block() hands out a callable that points back at this Completion, which must outlive the
// call.
struct Completion
{
    int calls = 0;
    ApiResult result;

    // A completion of either shape: the ApiResult itself, or a typed result kept as one (its
    // success or failure and its text).
    struct Block
    {
        Completion *c;
        void operator()(const ApiResult &r) const
        {
            ++c->calls;
            c->result = r;
        }
        template<typename T>
        void operator()(const Result<T> &r) const
        {
            (*this)(r ? ApiResult::successMessage(r.message()) : ApiResult::failure(r.failure()));
        }
    };
    Block block() { return Block{this}; }
};

// qInstallMessageHandler takes a plain function with no context, so captured lines go into this
// global.
QStringList g_logLines;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logLines << message;
}

// Everything the API client logs while it is alive.
class LogCapture
{
public:
    LogCapture()
    {
        g_logLines.clear();
        // Turns on the API client's debug category so that its request and reply lines reach the
        // handler.
        QLoggingCategory::setFilterRules(QStringLiteral("morvaline.api.debug=true"));
        m_previous = qInstallMessageHandler(captureLog);
    }
    ~LogCapture()
    {
        // Restores the previous handler and filter rules when the capture goes out of scope, so
        // later tests log normally.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static qsizetype longestLine()
    {
        qsizetype longest = 0;
        for (const QString &line : std::as_const(g_logLines))
            longest = qMax(longest, line.size());
        return longest;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");

} // namespace

// Needed for SimFault to serve as a QTest data column through addColumn and QFETCH.
Q_DECLARE_METATYPE(sim::SimFault)

class tst_HostileReplies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void failedTransportNeverShowsSuccess_data();
    void failedTransportNeverShowsSuccess();
    void loginFailureKeepsTheServicesReason_data();
    void loginFailureKeepsTheServicesReason();
    void failuresSayWhatFailed_data();
    void failuresSayWhatFailed();
    void changeWithoutTheServicesWordIsUnknown_data();
    void changeWithoutTheServicesWordIsUnknown();
    void longRefusalsAreLoggedCut_data();
    void longRefusalsAreLoggedCut();
    void repliesPastTheirLimitFail_data();
    void repliesPastTheirLimitFail();
    void slowRepliesEndByTheRightClock_data();
    void slowRepliesEndByTheRightClock();
    void uploadDeadlineGrowsWithItsSize();
    void hugeTokenIsNeverStored_data();
    void hugeTokenIsNeverStored();
    void oversizedSignInPartsAreNotStored();

private:
    std::unique_ptr<SimHarness> m_harness;
    HttpRequest *api() { return HttpRequest::sharedHttpRequest(); }
    sim::DealerSim &server() { return m_harness->sim(); }
    // After the first completion it also waits until the harness reports no call on its way, so a
    // stray second completion would show up in the call count.
    static void waitFor(Completion &c, int timeoutMs = LongWaitMs)
    {
        QTRY_VERIFY_WITH_TIMEOUT(c.calls > 0, timeoutMs);
        // Anything else that might arrive has arrived before counting.
        QVERIFY2(SimHarness::waitUntilAnswered(), "a call of the API client is still on its way");
    }
};

void tst_HostileReplies::initTestCase()
{
    // The secret backend is chosen through the environment before resetBackend, and the local
    // service starts once for all tests.
    qputenv("MORVALINE_SECRET_BACKEND", "file");
    SecretStore::instance()->resetBackend();
    m_harness = std::make_unique<SimHarness>();
    QVERIFY2(m_harness->start(), qPrintable(m_harness->errorString()));
}

void tst_HostileReplies::init()
{
    // Each test starts with no sign-in data, no renewal state and no scripted replies.
    SimHarness::clearSignInData();
    api()->resetRenewalState();
    api()->setRequestTimeoutMs(0);
    server().clearFaults();
}

void tst_HostileReplies::cleanup()
{
    // Settings overridden by a test return to their defaults; held replies are released and any
    // token renewal must end, so none of it reaches the next test.
    Settings::setOverride(Settings::ReplyLimitKilobytes,
                          Settings::defaultValue(Settings::ReplyLimitKilobytes));
    Settings::setOverride(Settings::RequestDeadlineSeconds,
                          Settings::defaultValue(Settings::RequestDeadlineSeconds));
    server().clearFaults();
    server().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!api()->isRenewingToken(), LongWaitMs);
}

void tst_HostileReplies::failedTransportNeverShowsSuccess_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("body");
    // Each body reads as a success on its own: Status "100", Status 100.7, or a catalogue Result
    // of 1.
    const QByteArray signedIn = QStringLiteral(R"({"Status":"100","Msg":"登录成功","Result":{"Token":"t",)"
                                               R"("AccountContent":{},"UserContent":{}}})")
                                    .toUtf8();
    const QByteArray numberStatus = QStringLiteral(R"({"Status":100.7,"Msg":"登录成功"})").toUtf8();
    const QByteArray catalogue = QStringLiteral(R"({"Result":1,"Msg":"登录成功","Data":[]})").toUtf8();
    QTest::newRow("500 with a sign-in success") << 500 << signedIn;
    QTest::newRow("503 with a sign-in success") << 503 << signedIn;
    QTest::newRow("302 with a sign-in success") << 302 << signedIn;
    QTest::newRow("404 with a success read from 100.7") << 404 << numberStatus;
    QTest::newRow("502 with a catalogue success") << 502 << catalogue;
}

void tst_HostileReplies::failedTransportNeverShowsSuccess()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    // failNext scripts the next reply on the sign-in route with the given HTTP status and body.
    server().failNext(QStringLiteral("Account/Login.api"), sim::SimFault::reply(httpStatus, body));
    Completion c;
    AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), c.block());
    waitFor(c);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.result.isSuccess());
    // A failed transport yields the network failure text whatever the body claims, and no token is
    // stored.
    QCOMPARE(c.result.message(), QStringLiteral("登录失败，请检查网络"));
    // Nothing of the success body was stored.
    QVERIFY(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("Token")).isEmpty());
}

void tst_HostileReplies::loginFailureKeepsTheServicesReason_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("message");
    const QString below = QStringLiteral("登录失败\n");
    // A refusal that mentions a success is still a refusal, for a reason the dealer must read:
    // it stands below what failed, never replaced by the advice to check a working network.
    QTest::newRow("closed account") << QStringLiteral("该账号已成功注销，无法登录")
                                    << below + QStringLiteral("该账号已成功注销，无法登录");
    QTest::newRow("code sent, verify first")
        << QStringLiteral("验证码已成功发送至138****0000，请在网页端完成验证后再登录")
        << below + QStringLiteral("验证码已成功发送至138****0000，请在网页端完成验证后再登录");
    QTest::newRow("denied success with its reason")
        << QStringLiteral("登录没能成功：密码错误") << QStringLiteral("登录没能成功：密码错误");
    // A refusal that claims the sign-in succeeded never reads as one.
    QTest::newRow("bare success text") << QStringLiteral("登录成功") << below + QStringLiteral("登录成功");
    QTest::newRow("plain refusal") << QStringLiteral("密码错误") << QStringLiteral("密码错误");
}

void tst_HostileReplies::loginFailureKeepsTheServicesReason()
{
    QFETCH(QString, msg);
    QFETCH(QString, message);
    server().failNext(QStringLiteral("Account/Login.api"), sim::SimFault::refusal(msg));
    Completion c;
    AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), c.block());
    waitFor(c);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.result.isSuccess());
    // Each of these scripted refusals must be classed as Refused, not as a transport failure.
    QCOMPARE(int(c.result.failureKind()), int(FailureKind::Refused));
    QCOMPARE(c.result.message(), message);
    // Whatever the service wrote, the message never opens with the success text; the bare success
    // row gets the failure line in front.
    QVERIFY(!c.result.message().startsWith(QStringLiteral("登录成功")));
    QVERIFY(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("Token")).isEmpty());
}

void tst_HostileReplies::failuresSayWhatFailed_data()
{
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QString failed = QStringLiteral("获取失败");
    QTest::newRow("500 with a page") << sim::SimFault::html500() << int(FailureKind::Transport) << failed;
    QTest::newRow("500 without a body") << sim::SimFault::empty500() << int(FailureKind::Transport) << failed;
    QTest::newRow("refused with the service's text")
        << sim::SimFault::refusal(QStringLiteral("车源不存在")) << int(FailureKind::Refused)
        << QStringLiteral("车源不存在");
    // A refusal without Msg falls back to the call's own failure text.
    QTest::newRow("refused without a text")
        << sim::SimFault::refusalWithoutMsg() << int(FailureKind::Refused) << failed;
    QTest::newRow("200 that is no JSON")
        << sim::SimFault::notJson() << int(FailureKind::Unreadable) << failed;
}

// Beside its text, a failure says what failed: no usable reply, a refusal, or a reply that could
// not be read.
void tst_HostileReplies::failuresSayWhatFailed()
{
    QFETCH(sim::SimFault, fault);
    QFETCH(int, kind);
    QFETCH(QString, message);
    server().failNext(QStringLiteral("version/get.api"), fault);
    Completion c;
    // The third argument is the failure text used when the reply offers none, as the expected
    // messages show.
    api()->signedGet(QStringLiteral("version/get.api"), QString(), QStringLiteral("获取失败"), {}, c.block());
    waitFor(c);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.result.isSuccess());
    QCOMPARE(int(c.result.failureKind()), kind);
    QCOMPARE(c.result.message(), message);
}

void tst_HostileReplies::changeWithoutTheServicesWordIsUnknown_data()
{
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QString failed = QStringLiteral("修改失败");
    const int unknown = int(FailureKind::ResultUnknown);
    // Unknown results all carry the shared text HttpRequest::ResultUnknownText.
    const QString unknownText = HttpRequest::ResultUnknownText;
    // Only the service's own refusal says it did not act.
    QTest::newRow("refused with the service's text")
        << sim::SimFault::refusal(QStringLiteral("车源不存在")) << int(FailureKind::Refused)
        << QStringLiteral("车源不存在");
    QTest::newRow("refused without a text")
        << sim::SimFault::refusalWithoutMsg() << int(FailureKind::Refused) << failed;
    // Everything else may follow a change the service made.
    QTest::newRow("500 with a page") << sim::SimFault::html500() << unknown << unknownText;
    QTest::newRow("500 without a body") << sim::SimFault::empty500() << unknown << unknownText;
    // Outside 2xx the body is not believed, even when it holds a well-formed refusal.
    for (int status : {300, 302, 400, 401, 403, 404, 409, 500, 502, 503, 504}) {
        QTest::addRow("HTTP %d with a refusal's body", status)
            << sim::SimFault::reply(status, "{\"Status\":\"0\",\"Msg\":\"车源不存在\"}") << unknown
            << unknownText;
    }
    // 2xx replies that give no readable Status are unknown as well.
    QTest::newRow("204") << sim::SimFault::reply(204, QByteArray()) << unknown << unknownText;
    QTest::newRow("200 empty") << sim::SimFault::reply(200, QByteArray()) << unknown << unknownText;
    QTest::newRow("200 that is no JSON") << sim::SimFault::notJson() << unknown << unknownText;
    QTest::newRow("200 cut JSON") << sim::SimFault::reply(200, "{\"Status\":\"100\",\"Res") << unknown
                                  << unknownText;
    QTest::newRow("200 JSON without Status")
        << sim::SimFault::reply(200, "{\"Msg\":\"ok\"}") << unknown << unknownText;
    QTest::newRow("200 JSON array") << sim::SimFault::reply(200, "[]") << unknown << unknownText;
}

// A change (a request that goes out once) whose answer is not the service's own word fails as
// an unknown result, with its text: the dealer must not take it for "not done" and do it again.
void tst_HostileReplies::changeWithoutTheServicesWordIsUnknown()
{
    QFETCH(sim::SimFault, fault);
    QFETCH(int, kind);
    QFETCH(QString, message);
    server().failNext(QStringLiteral("version/get.api"), fault);
    Completion c;
    bool hookHeard = false;
    bool hookMayHaveArrived = false;
    ApiCall call;
    call.path = QStringLiteral("version/get.api");
    call.query = QStringLiteral("?");
    // sendsOnce marks the call as a change; onTransportFailure hears whether the request may have
    // arrived.
    call.sendsOnce = true;
    call.failureText = QStringLiteral("修改失败");
    call.onTransportFailure = [&](const QString &, bool mayHaveArrived) {
        hookHeard = true;
        hookMayHaveArrived = mayHaveArrived;
    };
    call.done = c.block();
    api()->send(std::move(call));
    waitFor(c);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.result.isSuccess());
    QCOMPARE(int(c.result.failureKind()), kind);
    QCOMPARE(c.result.message(), message);
    // What stores the change's fate (an outbox row's mark) hears that it may have arrived.
    QCOMPARE(hookHeard && hookMayHaveArrived, kind == int(FailureKind::ResultUnknown));
}

void tst_HostileReplies::longRefusalsAreLoggedCut_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<sim::SimFault>("fault");
    // 1 << 20 bytes, 1,048,576 'x' characters, larger than any log line may be.
    const QByteArray word(1 << 20, 'x');
    QTest::newRow("dealer refusal with a 1 MiB Msg")
        << QStringLiteral("version/get.api")
        << sim::SimFault::reply(200, "{\"Status\":\"0\",\"Msg\":\"" + word + "\"}");
    QTest::newRow("dealer 2xx body not JSON, 1 MiB")
        << QStringLiteral("version/get.api") << sim::SimFault::reply(200, word, "text/plain");
    QTest::newRow("HTTP 500 with a 1 MiB page")
        << QStringLiteral("version/get.api") << sim::SimFault::reply(500, word, "text/html");
    // The catalogue route refuses with Result 0 instead of Status.
    QTest::newRow("catalogue refusal, 1 MiB")
        << QStringLiteral("pinggu/cartype.ashx")
        << sim::SimFault::reply(200, "{\"Result\":0,\"Msg\":\"" + word + "\"}");
}

void tst_HostileReplies::longRefusalsAreLoggedCut()
{
    QFETCH(QString, route);
    QFETCH(sim::SimFault, fault);
    server().failNext(route, fault);
    // Created after the reply is scripted and before the call, so every line of the call is
    // captured, and removed at the end of the test.
    LogCapture log;
    Completion c;
    if (route.startsWith(QLatin1String("pinggu")))
        CatalogueOperations::getMainCarList(c.block());
    else
        AccountOperations::getVerson(c.block());
    waitFor(c);
    QVERIFY(!c.result.isSuccess());
    QVERIFY(!g_logLines.isEmpty());
    // Every line is cut, and says how long the body was.
    QVERIFY2(LogCapture::longestLine() <= ApiLog::MaxLineLength + 64,
             qPrintable(QString::number(LogCapture::longestLine())));
    const QString joined = g_logLines.join(QLatin1Char('\n'));
    // A cut line notes the full length, in bytes or in characters.
    QVERIFY(joined.contains(QStringLiteral("bytes)")) || joined.contains(QStringLiteral("characters)")));
}

void tst_HostileReplies::repliesPastTheirLimitFail_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("limitKilobytes"); // the setting; empty: the built-in one
    QTest::addColumn<QString>("message");
    QTest::newRow("50 MB sign-in refusal, built-in limit")
        << QStringLiteral("Account/Login.api") << sim::SimFault::huge() << QString()
        << QStringLiteral("登录失败，请检查网络");
    QTest::newRow("50 MB catalogue reply, built-in limit")
        << QStringLiteral("pinggu/cartype.ashx") << sim::SimFault::huge() << QString()
        << QStringLiteral("获取品牌失败,请检查网络");
    // 64 * 1024 + 1 = 65,537 bytes: one byte past a 64 KiB limit.
    QTest::newRow("just past a 64 KiB limit")
        << QStringLiteral("version/get.api") << sim::SimFault::huge(64 * 1024 + 1) << QStringLiteral("64")
        << QStringLiteral("获取版本失败");
    // A good envelope behind 200 KiB of spaces: read whole, it would be a success.
    QTest::newRow("a success past a 64 KiB limit")
        << QStringLiteral("version/get.api")
        << sim::SimFault::reply(200, QByteArray(200 * 1024, ' ') + R"({"Status":"100","Result":{}})")
        << QStringLiteral("64") << QStringLiteral("获取版本失败");
}

void tst_HostileReplies::repliesPastTheirLimitFail()
{
    QFETCH(QString, route);
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, limitKilobytes);
    QFETCH(QString, message);
    // A row without a limit keeps the built-in one; cleanup restores the default after a row that
    // sets it.
    if (!limitKilobytes.isEmpty())
        Settings::setOverride(Settings::ReplyLimitKilobytes, limitKilobytes);
    server().failNext(route, fault);
    bool transportHook = false;
    Completion c;
    if (route == QLatin1String("Account/Login.api")) {
        AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), c.block());
    } else if (route.startsWith(QLatin1String("pinggu"))) {
        CatalogueOperations::getMainCarList(c.block());
    } else {
        ApiCall call;
        call.path = route;
        call.query = QStringLiteral("?verson=1");
        call.failureText = message;
        call.onTransportFailure = [&transportHook](const QString &, bool) { transportHook = true; };
        call.done = c.block();
        api()->send(std::move(call));
    }
    // A 50 MB reply may take long to refuse, so the wait is 60 s.
    waitFor(c, 60000);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.result.isSuccess());
    QCOMPARE(c.result.message(), message);
    // Only the generic call installs the hook, so only that route is checked for it.
    if (!route.startsWith(QLatin1String("pinggu")) && route != QLatin1String("Account/Login.api"))
        QVERIFY(transportHook); // a transport failure, not a refusal
    // Nothing of it was stored.
    QVERIFY(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("Token")).isEmpty());
}

void tst_HostileReplies::slowRepliesEndByTheRightClock_data()
{
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("why");
    // A byte every 100 ms keeps the 2 s no-progress timer from ever firing (on a busy machine
    // too); the 5 s deadline ends it.
    QTest::newRow("dripping: the deadline") << sim::SimFault::drip(100) << QStringLiteral("请求超过期限");
    // Nothing at all: the no-progress timer ends it long before the deadline.
    QTest::newRow("silent: the request timeout") << sim::SimFault::hold() << QStringLiteral("请求超时");
}

void tst_HostileReplies::slowRepliesEndByTheRightClock()
{
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, why);
    // 2,000 ms without progress or 5 s in all: one byte every 100 ms keeps the first from firing.
    api()->setRequestTimeoutMs(2000);
    Settings::setOverride(Settings::RequestDeadlineSeconds, QStringLiteral("5"));
    server().failNext(QStringLiteral("version/get.api"), fault);
    LogCapture log;
    Completion c;
    AccountOperations::getVerson(c.block());
    waitFor(c, 30000);
    QCOMPARE(c.calls, 1);
    QVERIFY(!c.result.isSuccess());
    QCOMPARE(c.result.message(), QStringLiteral("获取版本失败"));
    // Exactly one log line must name the clock that ended the request.
    QVERIFY2(g_logLines.filter(why).size() == 1, qPrintable(g_logLines.join(QLatin1Char('\n'))));
}

void tst_HostileReplies::uploadDeadlineGrowsWithItsSize()
{
    Settings::setOverride(Settings::RequestDeadlineSeconds, QStringLiteral("60"));
    Settings::setOverride(Settings::UploadMinKilobytesPerSecond, QStringLiteral("16"));
    QCOMPARE(ApiSettings::requestDeadlineMs(), qint64(60000));
    QCOMPARE(ApiSettings::requestDeadlineMs(0), qint64(60000));
    // 1.6 MiB at 16 KiB a second: 100 s more.
    QCOMPARE(ApiSettings::requestDeadlineMs(1600 * 1024), qint64(160000));
    Settings::setOverride(Settings::UploadMinKilobytesPerSecond, QStringLiteral("0")); // out of range
    // An out-of-range rate of 0 gives the same 160,000 ms, so the size term is neither dropped nor
    // divided by zero.
    QCOMPARE(ApiSettings::requestDeadlineMs(1600 * 1024), qint64(160000));
    // Restored here as well as in cleanup, which resets only the other two settings.
    Settings::setOverride(Settings::UploadMinKilobytesPerSecond,
                          Settings::defaultValue(Settings::UploadMinKilobytesPerSecond));
}

void tst_HostileReplies::hugeTokenIsNeverStored_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("sign-in") << QStringLiteral("Account/Login.api");
    QTest::newRow("token renewal") << QStringLiteral("Account/gettoken.api");
}

void tst_HostileReplies::hugeTokenIsNeverStored()
{
    QFETCH(QString, route);
    // Signing in first stores a token that the oversized reply must leave untouched.
    QVERIFY(m_harness->signIn());
    const QString token = UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("Token"));
    QVERIFY(!token.isEmpty());
    // A megabyte of token: within the reply limit, far past what a token field holds.
    server().failNext(route, sim::SimFault::hugeToken(1024 * 1024));
    Completion c;
    if (route == QLatin1String("Account/Login.api")) {
        AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), c.block());
        waitFor(c);
        QVERIFY(!c.result.isSuccess());
        QCOMPARE(c.result.message(), QStringLiteral("登录失败，返回数据不完整"));
    } else {
        // A failed renewal still emits tokenRenewed once, with false.
        QSignalSpy renewed(api(), &HttpRequest::tokenRenewed);
        AccountOperations::gettoken(c.block());
        waitFor(c);
        QVERIFY(!c.result.isSuccess());
        QCOMPARE(c.result.message(), QStringLiteral("获取token失败"));
        QCOMPARE(renewed.size(), 1);
        QCOMPARE(renewed.first().first().toBool(), false);
    }
    // Written through to the file before comparing, so the stored token is what the next start
    // would read.
    QVERIFY(UserDefaults::standardUserDefaults().synchronize());
    QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("Token")), token);
    // And the file the next start reads stays small.
    QVERIFY(QFileInfo(UserDefaults::standardUserDefaults().filePath()).size() < 256 * 1024);
}

void tst_HostileReplies::oversizedSignInPartsAreNotStored()
{
    QJsonObject parts{
        {QStringLiteral("Token"), QStringLiteral("abc")},
        {QStringLiteral("AccountContent"), QJsonObject{{QStringLiteral("DVAID"), QStringLiteral("1")}}},
        {QStringLiteral("UserContent"), QJsonObject{}}};
    QVERIFY(Session::isStorableSignIn(parts));
    parts.insert(
        QStringLiteral("Resource"),
        QJsonObject{{QStringLiteral("pad"), QString(Session::MaxStoredPartBytes, QLatin1Char('r'))}});
    QVERIFY(!Session::isStorableSignIn(parts));
    parts.remove(QStringLiteral("Resource"));
    // One character past MaxTokenLength is enough to refuse the whole sign-in.
    parts.insert(QStringLiteral("Token"), QString(Session::MaxTokenLength + 1, QLatin1Char('t')));
    QVERIFY(!Session::isStorableSignIn(parts));
    // Text counts in UTF-8 bytes: 100,000 Chinese characters are 300,000 bytes.
    QVERIFY(!Session::fits(QJsonValue(QString(100000, QChar(0x4E2D))), Session::MaxStoredPartBytes));
    // 80,000 such characters are 240,000 bytes and fit, so the limit lies between 240,000 and
    // 300,000 bytes.
    QVERIFY(Session::fits(QJsonValue(QString(80000, QChar(0x4E2D))), Session::MaxStoredPartBytes));
}

QTEST_GUILESS_MAIN(tst_HostileReplies)
#include "tst_HostileReplies.moc"
