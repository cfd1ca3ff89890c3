/*
 * Runs the service end to end over loopback. Before each test function, init starts a fresh
 * in-process DealerSim on a port of its own and a Client bound to that port; cleanup drops both.
 * Requests are built with SimTestClient's signing helpers, not the service's code. Most checks
 * read the JSON Status and Msg carried in an HTTP 200 reply. Hooks on the service (failNext,
 * expireAllTokens, webDeskCode, lastRequest, logLines, store) set up cases and show what arrived.
 * Tests that need other settings, a data file or a second instance build their own DealerSim next
 * to the one from init.
 */
#include "SimTestClient.h"

#include "sim/DealerSim.h"
#include "sim/SimCodec.h"
#include "tests/support/Waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>

using namespace sim;
using namespace simtest;

// The service end to end over loopback: each operation, the refusals, the test hooks, the log
// and the data file, with requests built by hand.
class tst_DealerSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void signIn_data();
    void signIn();
    void secondDealership();
    void tokenRenewalAfterStale();
    void versionCityAndAdvertisement();
    void serverClock();
    void webDesk_data();
    void webDesk();
    void webDeskCodeExpires();
    void upload();
    void badUpload_data();
    void badUpload();
    void catalogue_data();
    void catalogue();
    void unknownRequests_data();
    void unknownRequests();
    void faults_data();
    void faults();
    void heldRequest_data();
    void heldRequest();
    void hooksSeeRawTarget();
    void logKeepsSecretsOut();
    void concurrentSignIns();
    void logKeepsItsLastLines();
    void dataFileKeepsAreasAndPhotos();
    void unreadableDataFile();
    void commandLine();
    void stopRightAfterStart();
    void largeBodiesReachTheRoutes();

private:
    // The password goes through cipher and is escaped once. The target is signed with an empty
    // token, as a sign-in has none yet.
    QByteArray loginTarget(const QString &user, const QString &password);
    // Both demo users share the password demo1234. Returns an empty string if the sign-in is
    // refused or the reply lacks a token.
    QString signInToken(const QString &user = QStringLiteral("demo"));
    QByteArray webDeskBody(const QString &user, const QString &password, const QString &clientId,
                           const QString &token, bool escapeTwice = true);

    // Created in init and reset in cleanup, so every test function starts with a service holding
    // only its demo data.
    std::unique_ptr<DealerSim> m_sim;
    std::unique_ptr<Client> m_client;
};

namespace {
// A small body that starts and ends with the bytes the upload route accepts; the "not a jpeg" row
// swaps it for "GIF89a" and is refused.
const QByteArray kJpeg =
    QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray("JFIF photo of a car") + QByteArray("\xFF\xD9", 2);

// Returns raw cipher bytes, not escaped. Callers choose the escaping, which is how signIn_data
// sends it unescaped, escaped once and escaped twice.
QByteArray cipher(const QString &password)
{
    return SimCodec::encryptPassword(password, QByteArray("mvDes#8k"),
                                     QByteArray::fromHex("1234567890ABCDEF"));
}

// Turns off the stderr log. logLines still returns what the service logged, as logKeepsSecretsOut
// relies on.
SimConfig quietConfig()
{
    SimConfig config;
    config.logToStderr = false;
    return config;
}
} // namespace

void tst_DealerSim::init()
{
    m_sim = std::make_unique<DealerSim>(quietConfig());
    // start() returns the listening port, or 0 when the service did not start (see
    // unreadableDataFile).
    QVERIFY(m_sim->start() != 0);
    // Built after start, because the port is known only once the service listens.
    m_client = std::make_unique<Client>(m_sim->port());
}

void tst_DealerSim::cleanup()
{
    m_client.reset();
    m_sim.reset();
}

QByteArray tst_DealerSim::loginTarget(const QString &user, const QString &password)
{
    return kDealerBase + "Account/Login.api" +
           signGet("?username=" + escape(user) + "&password=" + escape(QString::fromLatin1(cipher(password))),
                   QString());
}

QString tst_DealerSim::signInToken(const QString &user)
{
    // Uses the login route, so each call is counted and logged like any other sign-in.
    const Reply reply = m_client->get(loginTarget(user, QStringLiteral("demo1234")));
    return reply.json().value(QStringLiteral("Result")).toObject().value(QStringLiteral("Token")).toString();
}

QByteArray tst_DealerSim::webDeskBody(const QString &user, const QString &password, const QString &clientId,
                                      const QString &token, bool escapeTwice)
{
    // The app escapes each value, then the form encoding escapes it again.
    auto field = [escapeTwice](const char *name, const QString &value) {
        // escapeTwice false sends the value escaped once. The "escaped once only" row expects that
        // to be refused with 400 naming the password field.
        const QByteArray once = escape(value);
        // Example: a "+" in the cipher text becomes "%2B" once and "%252B" twice.
        return QByteArray(name) + "=" + (escapeTwice ? escape(QString::fromLatin1(once)) : once);
    };
    // The fields go in a fixed order: user, password, clientid, equipmentnumber, token.
    // hooksSeeRawTarget counts five of them, with user first.
    return field("user", user) + "&" + field("password", QString::fromLatin1(cipher(password))) + "&" +
           field("clientid", clientId) + "&" + field("equipmentnumber", QString::fromLatin1(kEquipment)) +
           "&" + field("token", token);
}

void tst_DealerSim::signIn_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("msg");

    // The unsigned route path, for rows that write their own query before signing.
    const QByteArray login = kDealerBase + "Account/Login.api";
    // Every row expects HTTP 200. The outcome is in Status: "100" success, "0" wrong credentials,
    // "400" a malformed request, "401" a bad signature.
    QTest::newRow("demo") << loginTarget(QStringLiteral("demo"), QStringLiteral("demo1234")) << "100"
                          << "登录成功";
    QTest::newRow("wrong password") << loginTarget(QStringLiteral("demo"), QStringLiteral("demo12345")) << "0"
                                    << "用户名或密码错误";
    QTest::newRow("unknown user") << loginTarget(QStringLiteral("王磊"), QStringLiteral("demo1234")) << "0"
                                  << "用户名或密码错误";
    // "2F1h+U5qh0nwKVsTkG0zCA==" sent as is: a server reads the "+" as a space.
    QTest::newRow("cipher text not escaped")
        << login + signGet("?username=demo&password=" + cipher(QStringLiteral("demo1234")), QString())
        << "400"
        << "密码格式错误";
    // The same cipher text, escaped twice, gets the same 400 answer as the plain password below,
    // not the "not escaped" answer above.
    QTest::newRow("cipher text escaped twice")
        << login + signGet("?username=demo&password=" + escape(QString::fromLatin1(escape(QString::fromLatin1(
                                                            cipher(QStringLiteral("demo1234")))))),
                           QString())
        << "400"
        << "密码无法解密";
    QTest::newRow("plain password") << login + signGet("?username=demo&password=demo1234", QString()) << "400"
                                    << "密码无法解密";
    QTest::newRow("no password") << login + signGet("?username=demo", QString()) << "400"
                                 << "缺少参数: password";
    // A correct password does not save the request: an unknown parameter is refused and named in
    // Msg.
    QTest::newRow("extra parameter") << login + signGet("?username=demo&password=" +
                                                            escape(QString::fromLatin1(
                                                                cipher(QStringLiteral("demo1234")))) +
                                                            "&remember=1",
                                                        QString())
                                     << "400"
                                     << "未知参数: remember";
    // The replace runs after signing, so the hashed text no longer matches the target, and the
    // reply is 401 before any user check.
    QTest::newRow("bad sign") << loginTarget(QStringLiteral("demo"), QStringLiteral("demo1234"))
                                     .replace("username=demo", "username=demo2")
                              << "401"
                              << "签名错误";
}

void tst_DealerSim::signIn()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, status);
    QFETCH(QString, msg);

    const Reply reply = m_client->get(target);
    // Refusals come back as HTTP 200 too; only the JSON tells them apart.
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.statusText(), status);
    QCOMPARE(reply.msg(), msg);
    if (status != QLatin1String("100"))
        return;

    const QJsonObject result = reply.json().value(QStringLiteral("Result")).toObject();
    QVERIFY(!result.value(QStringLiteral("Token")).toString().isEmpty());
    const QJsonObject account = result.value(QStringLiteral("AccountContent")).toObject();
    QCOMPARE(account.value(QStringLiteral("DVAId")).toString(), QStringLiteral("20481"));
    QCOMPARE(account.value(QStringLiteral("CompanyFullName")).toString(),
             QStringLiteral("北京恒信达二手车经纪有限公司"));
    QCOMPARE(account.value(QStringLiteral("StoreUrl")).toString(),
             m_sim->baseUrl() + QStringLiteral("/shop/20481"));
    QVERIFY(!account.value(QStringLiteral("MemberType")).toString().isEmpty());
    QCOMPARE(
        result.value(QStringLiteral("UserContent")).toObject().value(QStringLiteral("UserName")).toString(),
        QStringLiteral("demo"));
    QVERIFY(!result.value(QStringLiteral("Business")).toArray().isEmpty());
    const QJsonObject rights = result.value(QStringLiteral("Resource")).toObject();
    // demo holds 19 rights, each 1. secondDealership shows a user with one of them at 0.
    QCOMPARE(rights.size(), 19);
    for (const QJsonValue flag : rights)
        QCOMPARE(flag.toInt(), 1);

    // The shop page the address names is served.
    const Reply shop = m_client->get("/shop/20481");
    QCOMPARE(shop.status, 200);
    QVERIFY(QString::fromUtf8(shop.body).contains(QStringLiteral("恒信达二手车")));
}

void tst_DealerSim::secondDealership()
{
    const Reply reply = m_client->get(loginTarget(QStringLiteral("demo2"), QStringLiteral("demo1234")));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QJsonObject result = reply.json().value(QStringLiteral("Result")).toObject();
    QCOMPARE(
        result.value(QStringLiteral("AccountContent")).toObject().value(QStringLiteral("DVAId")).toString(),
        QStringLiteral("20517"));
    const QJsonObject rights = result.value(QStringLiteral("Resource")).toObject();
    // demo2's rights differ from demo's: one key is granted and the other withheld.
    QCOMPARE(rights.value(QStringLiteral("e450209e-63d5-421b-a73f-a884c7804778")).toInt(), 1);
    QCOMPARE(rights.value(QStringLiteral("ddf04848-6a11-48cb-95f2-db5555f6c3ca")).toInt(), 0);
    // Tokens are issued per sign-in, so demo2's differs from a fresh one for demo.
    QCOMPARE(result.value(QStringLiteral("Token")).toString() == signInToken(), false);
}

void tst_DealerSim::tokenRenewalAfterStale()
{
    const QString first = signInToken();
    // webDeskCode returns the code's JSON as text. Its clientid names the web session the app
    // authorises.
    const QJsonObject code = QJsonDocument::fromJson(m_sim->webDeskCode().toUtf8()).object();
    const QString clientId = code.value(QStringLiteral("clientid")).toString();
    // After this the token from sign-in is stale. The web desk then answers "-2" instead of
    // checking the credentials.
    m_sim->expireAllTokens();

    Reply reply = m_client->post(
        "/webdesk/login/", webDeskBody(QStringLiteral("demo"), QStringLiteral("demo1234"), clientId, first));
    QCOMPARE(reply.statusText(), QStringLiteral("-2"));

    // The token request of the renewal: signed with the stale token, answered with a new one.
    reply = m_client->get(
        kDealerBase + "Account/gettoken.api" +
        signGet("?username=demo&password=" + escape(QString::fromLatin1(cipher(QStringLiteral("demo1234")))),
                first));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QString renewed = reply.json().value(QStringLiteral("Result")).toString();
    QVERIFY(!renewed.isEmpty());
    QVERIFY(renewed != first);

    reply = m_client->post("/webdesk/login/", webDeskBody(QStringLiteral("demo"), QStringLiteral("demo1234"),
                                                          clientId, renewed));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));

    // Wrong credentials get no token.
    reply = m_client->get(
        kDealerBase + "Account/gettoken.api" +
        signGet("?username=demo&password=" + escape(QString::fromLatin1(cipher(QStringLiteral("nope")))),
                renewed));
    // gettoken refuses wrong credentials with the same Status and Msg as Login.
    QCOMPARE(reply.statusText(), QStringLiteral("0"));
    QCOMPARE(reply.msg(), QStringLiteral("用户名或密码错误"));
}

void tst_DealerSim::versionCityAndAdvertisement()
{
    const QString token = signInToken();
    // "verson" is the parameter name the route requires; the last check of this test shows a
    // request without it refused under that name.
    Reply reply = m_client->get(kDealerBase + "version/get.api" + signGet("?verson=1", token));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QJsonObject ios =
        reply.json().value(QStringLiteral("Result")).toObject().value(QStringLiteral("ios")).toObject();
    QCOMPARE(ios.value(QStringLiteral("MinVer")).toString(), QStringLiteral("1.0"));
    QCOMPARE(ios.value(QStringLiteral("MaxVer")).toString(), QStringLiteral("1.3"));
    QVERIFY(ios.value(QStringLiteral("Url")).toString().startsWith(m_sim->baseUrl()));

    // The version numbers a test sets are the ones served.
    m_sim->store().setVersionInfo(QJsonObject{{QStringLiteral("MinVer"), QStringLiteral("1.4")},
                                              {QStringLiteral("MaxVer"), QStringLiteral("1.5")}});
    // Signed with no token: the version route answers without one.
    reply = m_client->get(kDealerBase + "version/get.api" + signGet("?verson=1", QString()));
    QCOMPARE(reply.json()
                 .value(QStringLiteral("Result"))
                 .toObject()
                 .value(QStringLiteral("ios"))
                 .toObject()
                 .value(QStringLiteral("MinVer"))
                 .toString(),
             QStringLiteral("1.4"));

    reply = m_client->get(kDealerBase + "city/getall.api" + signGet("?verson=1", token));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QJsonArray provinces = reply.json().value(QStringLiteral("Result")).toArray();
    QVERIFY(provinces.size() >= 10);
    for (qsizetype i = 0; i < provinces.size(); ++i) {
        const QJsonObject province = provinces.at(i).toObject();
        QVERIFY(!province.value(QStringLiteral("pname")).toString().isEmpty());
        const QJsonArray cities = province.value(QStringLiteral("citys")).toArray();
        QVERIFY(!cities.isEmpty());
        for (const QJsonValue city : cities) {
            const QString id = city.toObject().value(QStringLiteral("city_Id")).toString();
            // chopped(2) drops the last two digits. Example: city id "305" gives 3, which must be
            // the third province, i = 2.
            QCOMPARE(id.chopped(2).toInt(), int(i + 1)); // the city id names its province's position
            QVERIFY(!city.toObject().value(QStringLiteral("city_Name")).toString().isEmpty());
        }
    }

    // Signed with "?" alone: the advertisement route takes no parameters, and the same call with
    // "?verson=1" below is refused with 400.
    reply = m_client->get(kDealerBase + "ad/getadinfo.api" + signGet("?", QString()));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QJsonObject ad = reply.json().value(QStringLiteral("Result")).toObject();
    const QDateTime start = QDateTime::fromString(ad.value(QStringLiteral("startDate")).toString(),
                                                  QStringLiteral("yyyy-MM-dd HH:mm"));
    const QDateTime end = QDateTime::fromString(ad.value(QStringLiteral("endDate")).toString(),
                                                QStringLiteral("yyyy-MM-dd HH:mm"));
    QVERIFY(start.isValid() && end.isValid());
    // The served window brackets the current time, which is what lets the account gallery's
    // advertisement show.
    QVERIFY(start < QDateTime::currentDateTime() && QDateTime::currentDateTime() < end);
    for (const char *key : {"img_iphone_1", "img_iphone_2", "PicUrl"}) {
        const QString url = ad.value(QLatin1String(key)).toString();
        QVERIFY2(url.startsWith(m_sim->baseUrl()), qPrintable(url));
        // Cutting off baseUrl leaves the path. Client is bound to the service's port and takes
        // only targets, not full addresses.
        const Reply fetched = m_client->get(url.mid(m_sim->baseUrl().size()).toUtf8());
        QCOMPARE(fetched.status, 200);
        QVERIFY(!fetched.body.isEmpty());
    }
    QVERIFY(
        m_client
            ->get(ad.value(QStringLiteral("img_iphone_1")).toString().mid(m_sim->baseUrl().size()).toUtf8())
            .body.startsWith("BM"));

    reply = m_client->get(kDealerBase + "ad/getadinfo.api" + signGet("?verson=1", QString()));
    QCOMPARE(reply.statusText(), QStringLiteral("400"));
    reply = m_client->get(kDealerBase + "version/get.api" + signGet("?", QString()));
    QCOMPARE(reply.msg(), QStringLiteral("缺少参数: verson"));
}

void tst_DealerSim::serverClock()
{
    SimConfig config = quietConfig();
    // Sets the service's clock 3600 s behind the machine's.
    config.serverClockOffsetSeconds = -3600;
    DealerSim behind(config);
    QVERIFY(behind.start() != 0);
    Client client(behind.port());
    const Reply reply = client.get(kDealerBase + "version/get.api" + signGet("?verson=1", QString()));
    const QDateTime serverTime = QDateTime::fromString(reply.json()
                                                           .value(QStringLiteral("Result"))
                                                           .toObject()
                                                           .value(QStringLiteral("servertime"))
                                                           .toString(),
                                                       QStringLiteral("yyyy-MM-dd HH:mm"));
    QVERIFY(serverTime.isValid());
    const qint64 offset = QDateTime::currentDateTime().secsTo(serverTime);
    // servertime carries minutes only, so the seconds are cut off. Example: real 10:30:45 served
    // as "09:30" gives -3645. The window from -3720 to -3540 allows for that cut and for a minute
    // turning over between the reply and the check.
    QVERIFY2(offset <= -3600 + 60 && offset >= -3600 - 120, qPrintable(QString::number(offset)));
}

void tst_DealerSim::webDesk_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("knownCode");
    QTest::addColumn<bool>("escapeTwice");
    QTest::addColumn<bool>("liveToken");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("msg");

    // knownCode false posts clientid "0000" instead of the issued one. liveToken false makes every
    // token stale before the post.
    QTest::newRow("authorised") << "demo"
                                << "demo1234" << true << true << true << "100"
                                << "授权成功";
    QTest::newRow("escaped once only") << "demo"
                                       << "demo1234" << true << false << true << "400"
                                       << "参数未转义: password";
    QTest::newRow("unknown code") << "demo"
                                  << "demo1234" << false << true << true << "0"
                                  << "二维码已失效,请刷新网页后重新扫描";
    QTest::newRow("wrong password") << "demo"
                                    << "wrong" << true << true << true << "0"
                                    << "用户名或密码错误";
    // demo2's name and password with a token issued to demo: refused as wrong credentials.
    QTest::newRow("token of another user") << "demo2"
                                           << "demo1234" << true << true << true << "0"
                                           << "用户名或密码错误";
    // A stale token gives "-2" with no message to compare, so msg is empty and skipped.
    QTest::newRow("stale token") << "demo"
                                 << "demo1234" << true << true << false << "-2"
                                 << "";
}

void tst_DealerSim::webDesk()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, knownCode);
    QFETCH(bool, escapeTwice);
    QFETCH(bool, liveToken);
    QFETCH(QString, status);
    QFETCH(QString, msg);

    const QString token = signInToken(QStringLiteral("demo"));
    if (!liveToken)
        m_sim->expireAllTokens();
    const QJsonObject code = QJsonDocument::fromJson(m_sim->webDeskCode().toUtf8()).object();
    QCOMPARE(code.value(QStringLiteral("type")).toString(), QStringLiteral("login"));
    const QString loginUrl = code.value(QStringLiteral("loginurl")).toString();
    // hostText is the address without scheme, and loginurl is that plus "/webdesk/login".
    QCOMPARE(loginUrl, m_sim->hostText() + QStringLiteral("/webdesk/login"));
    const QString clientId =
        knownCode ? code.value(QStringLiteral("clientid")).toString() : QStringLiteral("0000");

    // The app posts to the scanned address with "/" appended.
    const QByteArray path = loginUrl.mid(m_sim->hostText().size()).toUtf8() + "/";
    const Reply reply = m_client->post(path, webDeskBody(user, password, clientId, token, escapeTwice));
    QCOMPARE(reply.statusText(), status);
    if (!msg.isEmpty())
        QCOMPARE(reply.msg(), msg);
    // The client id is recorded as authorised exactly when the reply is "100"; a refusal leaves it
    // out.
    QCOMPARE(m_sim->authorizedWebDeskClients().contains(clientId), status == QLatin1String("100"));

    if (status == QLatin1String("100")) {
        // A code signs in once.
        const Reply again = m_client->post(path, webDeskBody(user, password, clientId, token));
        QCOMPARE(again.statusText(), QStringLiteral("0"));
    }
}

void tst_DealerSim::webDeskCodeExpires()
{
    const QString token = signInToken(QStringLiteral("demo"));
    const QString clientId = QJsonDocument::fromJson(m_sim->webDeskCode().toUtf8())
                                 .object()
                                 .value(QStringLiteral("clientid"))
                                 .toString();
    // Makes every code issued so far unusable. The check below shows that codes issued afterwards
    // are not affected.
    m_sim->expireWebDeskCodes();
    const Reply reply = m_client->post(
        "/webdesk/login/", webDeskBody(QStringLiteral("demo"), QStringLiteral("demo1234"), clientId, token));
    QCOMPARE(reply.statusText(), QStringLiteral("0"));
    QCOMPARE(reply.msg(), QStringLiteral("二维码已失效,请刷新网页后重新扫描"));
    QVERIFY(!m_sim->authorizedWebDeskClients().contains(clientId));

    // A code issued after that one is still good.
    const QString fresh = QJsonDocument::fromJson(m_sim->webDeskCode().toUtf8())
                              .object()
                              .value(QStringLiteral("clientid"))
                              .toString();
    QCOMPARE(m_client
                 ->post("/webdesk/login/",
                        webDeskBody(QStringLiteral("demo"), QStringLiteral("demo1234"), fresh, token))
                 .statusText(),
             QStringLiteral("100"));
}

void tst_DealerSim::upload()
{
    // Field "pic", file name "file", type application/octet-stream. badUpload changes one of these
    // at a time and is refused.
    httplib::MultipartFormDataItems items{{"pic", kJpeg.toStdString(), "file", "application/octet-stream"}};
    // The upload route is signed in the short form, with no token.
    const Reply reply = m_client->multipart(kDealerBase + "dadibasic/uploadpic.api" + signShort(), items);
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QJsonObject result = reply.json().value(QStringLiteral("Result")).toObject();
    const QString name = result.value(QStringLiteral("PictureName")).toString();
    QVERIFY(!name.isEmpty());
    // PictureMd5 is the same upper-case hex MD5 that md5() gives for the bytes sent.
    QCOMPARE(result.value(QStringLiteral("PictureMd5")).toString().toLatin1(), md5(kJpeg));

    // photoUrl maps the returned name to /photos/<name>, and that path returns the stored bytes
    // unchanged.
    const QString url = m_sim->store().photoUrl(name);
    QVERIFY(url.startsWith(m_sim->baseUrl() + QStringLiteral("/photos/")));
    const Reply photo = m_client->get(url.mid(m_sim->baseUrl().size()).toUtf8());
    QCOMPARE(photo.status, 200);
    QCOMPARE(photo.body, kJpeg);
    // A name never uploaded gets a real HTTP 404, not a JSON Status.
    QCOMPARE(m_client->get("/photos/unknown.jpg").status, 404);
}

void tst_DealerSim::badUpload_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("extraPart");
    QTest::addColumn<QString>("status");

    const QByteArray octet("application/octet-stream");
    // The first five rows break the form of the upload and expect 400. The last two break the
    // signature and expect 401.
    QTest::newRow("other field") << signShort() << QByteArray("photo") << QByteArray("file") << octet << kJpeg
                                 << false << "400";
    QTest::newRow("other file name") << signShort() << QByteArray("pic") << QByteArray("car.jpg") << octet
                                     << kJpeg << false << "400";
    QTest::newRow("other type") << signShort() << QByteArray("pic") << QByteArray("file")
                                << QByteArray("image/jpeg") << kJpeg << false << "400";
    QTest::newRow("not a jpeg") << signShort() << QByteArray("pic") << QByteArray("file") << octet
                                << QByteArray("GIF89a") << false << "400";
    QTest::newRow("second part") << signShort() << QByteArray("pic") << QByteArray("file") << octet << kJpeg
                                 << true << "400";
    // The signPost form adds equipment and token fields to the signed text. The upload route
    // refuses it as a bad signature.
    QTest::newRow("token fields") << signPost(QString()) << QByteArray("pic") << QByteArray("file") << octet
                                  << kJpeg << false << "401";
    QTest::newRow("other key") << signShort(now(), "other") << QByteArray("pic") << QByteArray("file")
                               << octet << kJpeg << false << "401";
}

void tst_DealerSim::badUpload()
{
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, fileName);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, content);
    QFETCH(bool, extraPart);
    QFETCH(QString, status);

    httplib::MultipartFormDataItems items{
        {field.toStdString(), content.toStdString(), fileName.toStdString(), type.toStdString()}};
    // Adds a second, plain form part, so the body has two parts where the route takes one.
    if (extraPart)
        items.push_back({"DVAID", "20481", "", ""});
    const Reply reply = m_client->multipart(kDealerBase + "dadibasic/uploadpic.api" + signature, items);
    QCOMPARE(reply.statusText(), status);
    // Every refusal here carries a Msg.
    QVERIFY(!reply.msg().isEmpty());
}

void tst_DealerSim::catalogue_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("firstName"); // the first entry's name at its level

    // The rows pair each action with its id parameter: getb takes none, gets takes bsid and getc
    // takes sid. Result is 1 on success and 0 with a Msg on refusal.
    QTest::newRow("brands") << signCatalogue("getb") << 1 << "奥迪";
    QTest::newRow("series of brand 9") << signCatalogue("gets", "bsid", "9") << 1 << "速腾";
    QTest::newRow("models of series 901")
        << signCatalogue("getc", "sid", "901") << 1 << "2013款 1.6L 手动时尚型";
    QTest::newRow("unknown brand") << signCatalogue("gets", "bsid", "999") << 0 << "";
    QTest::newRow("series without brand id") << signCatalogue("gets") << 0 << "";
    // A parameter that does not belong to the action is refused like a missing one.
    QTest::newRow("brands with an id") << signCatalogue("getb", "bsid", "9") << 0 << "";
    QTest::newRow("series with the model parameter") << signCatalogue("gets", "sid", "9") << 0 << "";
    QTest::newRow("unknown action") << signCatalogue("getx") << 0 << "";
}

void tst_DealerSim::catalogue()
{
    QFETCH(QByteArray, query);
    QFETCH(int, result);
    QFETCH(QString, firstName);

    // The catalogue route lies outside kDealerBase and carries its own signature form.
    const Reply reply = m_client->get("/carbasicino/pinggu/cartype.ashx" + query);
    QCOMPARE(reply.status, 200);
    const QJsonObject json = reply.json();
    QCOMPARE(json.value(QStringLiteral("Result")).toInt(), result);
    if (result != 1) {
        QVERIFY(!json.value(QStringLiteral("Msg")).toString().isEmpty());
        return;
    }
    const QJsonArray data = json.value(QStringLiteral("Data")).toArray();
    QVERIFY(!data.isEmpty());
    const QJsonObject first = data.first().toObject();
    QString name;
    // The level is told by the first entry's shape. Brands come in letter groups with a Value
    // array, series in brand groups with SerialDetail, and models as flat entries with car_
    // fields.
    if (first.contains(QStringLiteral("Value"))) {
        QCOMPARE(first.value(QStringLiteral("GroupName")).toString(), QStringLiteral("A"));
        name = first.value(QStringLiteral("Value"))
                   .toArray()
                   .first()
                   .toObject()
                   .value(QStringLiteral("bs_Name"))
                   .toString();
        int brands = 0;
        for (const QJsonValue group : data)
            brands += group.toObject().value(QStringLiteral("Value")).toArray().size();
        // Counts brands across every letter group, not only group "A".
        QVERIFY(brands >= 12);
    } else if (first.contains(QStringLiteral("SerialDetail"))) {
        QCOMPARE(first.value(QStringLiteral("BrandName")).toString(), QStringLiteral("一汽-大众"));
        name = first.value(QStringLiteral("SerialDetail"))
                   .toArray()
                   .first()
                   .toObject()
                   .value(QStringLiteral("SerialName"))
                   .toString();
    } else {
        name = first.value(QStringLiteral("car_Name")).toString();
        QCOMPARE(first.value(QStringLiteral("car_YearType")).toString(), QStringLiteral("2013"));
        // car_Id is a JSON number. It is turned into text to look up the same model in the store.
        QVERIFY(m_sim->store()
                    .modelById(QString::number(first.value(QStringLiteral("car_Id")).toInt()))
                    .has_value());
    }
    QCOMPARE(name, firstName);
}

void tst_DealerSim::unknownRequests_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("msg");

    // Unknown routes and methods also answer HTTP 200. Msg names the route as the path after
    // kDealerBase, or, outside it, the path without its leading slash.
    QTest::newRow("unknown action") << QByteArray("GET") << kDealerBase + "dadibasic/nothing.api"
                                    << "404"
                                    << "未知的接口: dadibasic/nothing.api";
    QTest::newRow("sign-in by POST") << QByteArray("POST") << kDealerBase + "Account/Login.api"
                                     << "405"
                                     << "不支持的请求方式: POST Account/Login.api";
    QTest::newRow("sign-in by DELETE") << QByteArray("DELETE") << kDealerBase + "Account/Login.api"
                                       << "405"
                                       << "不支持的请求方式: DELETE Account/Login.api";
    QTest::newRow("outside both services") << QByteArray("GET") << QByteArray("/index.html") << "404"
                                           << "未知的接口: index.html";
    // The web desk route refuses GET with 405. Its message is not compared.
    QTest::newRow("web desk by GET") << QByteArray("GET") << QByteArray("/webdesk/login") << "405"
                                     << "";
}

void tst_DealerSim::unknownRequests()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QString, status);
    QFETCH(QString, msg);

    const Reply reply = m_client->send(method, target);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.statusText(), status);
    if (!msg.isEmpty())
        QCOMPARE(reply.msg(), msg);
}

void tst_DealerSim::faults_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("body"); // a part of the body

    // The body column holds a piece the body must contain. An empty value means the body itself
    // must be empty.
    QTest::newRow("html 500") << SimFault::html500() << 500 << QByteArray("<html>");
    QTest::newRow("empty 500") << SimFault::empty500() << 500 << QByteArray();
    QTest::newRow("refusal") << SimFault::refusal(QStringLiteral("账号已停用")) << 200
                             << QStringLiteral("\"Msg\":\"账号已停用\"").toUtf8();
    QTest::newRow("refusal without Msg")
        << SimFault::refusalWithoutMsg() << 200 << QByteArray("{\"Status\":\"0\"}");
    QTest::newRow("stale as text") << SimFault::stale() << 200 << QByteArray("\"Status\":\"-2\"");
    QTest::newRow("stale as number") << SimFault::staleNumber() << 200 << QByteArray("\"Status\":-2");
    QTest::newRow("not json") << SimFault::notJson() << 200 << QByteArray("not JSON");
    // The given status and body are served exactly as written.
    QTest::newRow("given reply") << SimFault::reply(200, "{\"Status\":\"100\",\"Result\":{}}") << 200
                                 << QByteArray("{\"Status\":\"100\",\"Result\":{}}");
}

void tst_DealerSim::faults()
{
    QFETCH(SimFault, fault);
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);

    // The fault is armed for the next Login call only.
    m_sim->failNext(QStringLiteral("Account/Login.api"), fault);
    const QByteArray target = loginTarget(QStringLiteral("demo"), QStringLiteral("demo1234"));
    const Reply failed = m_client->get(target);
    QCOMPARE(failed.status, httpStatus);
    if (body.isEmpty())
        QVERIFY(failed.body.isEmpty());
    else
        QVERIFY2(failed.body.contains(body), failed.body.constData());

    // Only the next call fails.
    QCOMPARE(m_client->get(target).statusText(), QStringLiteral("100"));
    // Both the failed call and the normal one are counted for the route.
    QCOMPARE(m_sim->requestCount(QStringLiteral("Account/Login.api")), 2);
}

void tst_DealerSim::heldRequest_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QString>("statusText");
    // A held request waits until releaseHeld. "hold" then answers HTTP 503; "holdThenAnswer" lets
    // the route answer.
    QTest::newRow("hold") << SimFault::hold() << 503 << QString();
    // Held the same way, then the route's own answer.
    QTest::newRow("hold then answer") << SimFault::holdThenAnswer() << 200 << QStringLiteral("100");
}

void tst_DealerSim::heldRequest()
{
    QFETCH(SimFault, fault);
    QFETCH(int, httpStatus);
    QFETCH(QString, statusText);
    m_sim->failNext(QStringLiteral("version/get.api"), fault);
    Reply reply;
    // The call blocks until release, so it runs on its own thread with its own Client. reply is
    // read only after join, once that thread has finished writing it.
    std::thread caller([&] {
        Client client(m_sim->port());
        reply = client.get(kDealerBase + "version/get.api" + signGet("?verson=1", QString()));
    });
    // Releasing before the request is held would leave nothing to release, so the test first polls
    // until exactly one request waits.
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->heldCount(), 1, LongWaitMs);
    m_sim->releaseHeld();
    caller.join();
    QCOMPARE(reply.status, httpStatus);
    if (!statusText.isEmpty())
        QCOMPARE(reply.statusText(), statusText);
    QCOMPARE(m_sim->heldCount(), 0);
}

void tst_DealerSim::hooksSeeRawTarget()
{
    // "%7E" must reach the service as sent; so must the order of the fields.
    const QByteArray target = kDealerBase + "Account/Login.api" +
                              signGet("?username=d%7Eemo&password=" +
                                          escape(QString::fromLatin1(cipher(QStringLiteral("demo1234")))),
                                      QString());
    m_client->get(target);
    const SimRecordedRequest last = m_sim->lastRequest(QStringLiteral("Account/Login.api"));
    QVERIFY(last.valid);
    QCOMPARE(last.target, target);
    QCOMPARE(last.method, QByteArray("GET"));
    QCOMPARE(m_sim->lastRequest().target, target);
    // A route never called gives a record with valid false.
    QVERIFY(!m_sim->lastRequest(QStringLiteral("version/get.api")).valid);
    QCOMPARE(m_sim->requestCount(QStringLiteral("Account/Login.api")), 1);
    // Only the one GET has reached the service so far.
    QCOMPARE(m_sim->totalRequestCount(), 1);

    const QJsonObject code = QJsonDocument::fromJson(m_sim->webDeskCode().toUtf8()).object();
    const QByteArray body = webDeskBody(QStringLiteral("demo"), QStringLiteral("demo1234"),
                                        code.value(QStringLiteral("clientid")).toString(), QString());
    m_client->post("/webdesk/login/", body);
    // The route's key is "webdesk/login" without the trailing slash the post carried.
    const SimRecordedRequest post = m_sim->lastRequest(QStringLiteral("webdesk/login"));
    QCOMPARE(post.body, body);
    QCOMPARE(post.form.size(), 5);
    QCOMPARE(post.form.first().first, QStringLiteral("user"));
    bool sawContentType = false;
    // HTTP header names ignore case, so any spelling of Content-Type counts.
    for (const auto &header : post.headers)
        sawContentType |= header.first.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
    QVERIFY(sawContentType);
}

void tst_DealerSim::logKeepsSecretsOut()
{
    const QString token = signInToken();
    const QJsonObject code = QJsonDocument::fromJson(m_sim->webDeskCode().toUtf8()).object();
    m_client->post("/webdesk/login/", webDeskBody(QStringLiteral("demo"), QStringLiteral("demo1234"),
                                                  code.value(QStringLiteral("clientid")).toString(), token));
    m_client->get(
        kDealerBase + "Account/gettoken.api" +
        signGet("?username=demo&password=" + escape(QString::fromLatin1(cipher(QStringLiteral("wrong")))),
                token));
    // An unknown route that carries a password and a token in its query. The log must show
    // neither.
    m_client->get(kDealerBase + "nothing.api?password=secret&token=" + escape(token));

    const QStringList lines = m_sim->logLines();
    // Four requests, four lines, in the order the requests were sent.
    QCOMPARE(lines.size(), 4);
    // Each line holds an outcome word, the method, the path with no query, " -> " and the HTTP
    // status. A refusal adds the quoted Msg.
    QVERIFY(lines.at(0).contains(QLatin1String(" ok GET /dealerapp/Pellinor/Account/Login.api -> 200")));
    QVERIFY(lines.at(1).contains(QLatin1String(" ok POST /webdesk/login -> 200")));
    QVERIFY(lines.at(2).contains(
        QStringLiteral(" refused GET /dealerapp/Pellinor/Account/gettoken.api -> 200 \"用户名或密码错误\"")));
    // Each secret is listed in both its raw and escaped forms, along with the plain password and
    // the query names. So no line may carry a query string in any form.
    const QStringList secrets{
        token,
        QString::fromLatin1(escape(token)),
        QString::fromLatin1(cipher(QStringLiteral("demo1234"))),
        QString::fromLatin1(escape(QString::fromLatin1(cipher(QStringLiteral("demo1234"))))),
        QStringLiteral("demo1234"),
        QStringLiteral("secret"),
        QStringLiteral("password"),
        QStringLiteral("token=")};
    for (const QString &line : lines) {
        for (const QString &secret : secrets)
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
}

// A service left running (the demo's, a benchmark's in process) keeps the last lines of its log,
// not one more line for every call it ever answered.
void tst_DealerSim::logKeepsItsLastLines()
{
    // Each call uses a distinct unknown route, so the lines can be told apart. With N lines kept
    // and N + 5 calls numbered 0 to N + 4, the lines for calls 0 to 4 are dropped.
    const int calls = sim::DealerSim::LogLinesKept + 5;
    for (int i = 0; i < calls; ++i)
        m_client->get(kDealerBase + "nothing" + QByteArray::number(i) + ".api");
    const QStringList lines = m_sim->logLines();
    QCOMPARE(lines.size(), sim::DealerSim::LogLinesKept);
    QVERIFY2(lines.last().contains(QStringLiteral("/nothing%1.api").arg(calls - 1)),
             qPrintable(lines.last()));
    QVERIFY2(lines.first().contains(QStringLiteral("/nothing5.api")), qPrintable(lines.first()));
}

void tst_DealerSim::concurrentSignIns()
{
    // Eight threads, each with its own Client, alternate demo2 (even i) and demo (odd i). The list
    // is sized up front, so each thread writes only its own slot and the list is never resized
    // while they run.
    constexpr int callers = 8;
    QList<QString> statuses(callers);
    std::vector<std::thread> threads;
    for (int i = 0; i < callers; ++i) {
        threads.emplace_back([this, i, &statuses] {
            Client client(m_sim->port());
            statuses[i] = client
                              .get(loginTarget(i % 2 ? QStringLiteral("demo") : QStringLiteral("demo2"),
                                               QStringLiteral("demo1234")))
                              .statusText();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Every sign-in succeeds, each is counted once and each leaves exactly one log line.
    QCOMPARE(statuses, QList<QString>(callers, QStringLiteral("100")));
    QCOMPARE(m_sim->requestCount(QStringLiteral("Account/Login.api")), callers);
    QCOMPARE(m_sim->logLines().size(), callers);
}

void tst_DealerSim::dataFileKeepsAreasAndPhotos()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SimConfig config = quietConfig();
    config.dataFile = dir.filePath(QStringLiteral("sim.sqlite"));

    QString name;
    {
        // The first service is destroyed at the end of this block, before the second opens the
        // same file.
        DealerSim first(config);
        QVERIFY(first.start() != 0);
        Client client(first.port());
        httplib::MultipartFormDataItems items{
            {"pic", kJpeg.toStdString(), "file", "application/octet-stream"}};
        name = client.multipart(kDealerBase + "dadibasic/uploadpic.api" + signShort(), items)
                   .json()
                   .value(QStringLiteral("Result"))
                   .toObject()
                   .value(QStringLiteral("PictureName"))
                   .toString();
        QVERIFY(!name.isEmpty());
        first.store().setArea(QStringLiteral("notes"), QJsonArray{QStringLiteral("保留")});
        // A new sequence starts at 1. After the restart it continues at 2 rather than starting
        // over.
        QCOMPARE(first.store().nextId(QStringLiteral("test-sequence")), 1);
    }

    DealerSim second(config);
    QVERIFY(second.start() != 0);
    QCOMPARE(second.store().area(QStringLiteral("notes")), QJsonValue(QJsonArray{QStringLiteral("保留")}));
    QCOMPARE(second.store().nextId(QStringLiteral("test-sequence")), 2);
    // An area never set reads back as undefined, not as null or an empty array.
    QVERIFY(second.store().area(QStringLiteral("never")).isUndefined());
    Client client(second.port());
    QCOMPARE(client.get("/photos/" + name.toUtf8()).body, kJpeg);
}

void tst_DealerSim::unreadableDataFile()
{
    QTemporaryDir dir;
    // The file holds text that is not valid data. start then returns 0, errorString names the
    // file, and the service is not left running.
    QFile file(dir.filePath(QStringLiteral("sim.sqlite")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not json");
    file.close();

    SimConfig config = quietConfig();
    config.dataFile = file.fileName();
    DealerSim sim(config);
    QCOMPARE(sim.start(), quint16(0));
    QVERIFY(sim.errorString().contains(file.fileName()));
    QVERIFY(!sim.isRunning());
}

void tst_DealerSim::commandLine()
{
    // The environment variable, when set, names the build directory. Otherwise it is two levels
    // above this test binary.
    QString binaryDir = qEnvironmentVariable("MORVALINE_BINARY_DIR");
    if (binaryDir.isEmpty())
        binaryDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../..");
    const QString program = binaryDir + QStringLiteral("/sim/morvaline-sim");
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QProcess bad;
    bad.start(program, {QStringLiteral("--port"), QStringLiteral("notaport")});
    QVERIFY(bad.waitForFinished());
    // A port that is not a number ends the process with exit code 2.
    QCOMPARE(bad.exitCode(), 2);

    QProcess process;
    // Port 0 leaves the choice to the process. The chosen port is read from its first output line,
    // after the last colon.
    process.start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--token-lifetime"),
                            QStringLiteral("60")});
    QVERIFY(process.waitForStarted());
    QVERIFY(process.waitForReadyRead());
    const QByteArray line = process.readLine().trimmed();
    QVERIFY2(line.startsWith("listening on 127.0.0.1:"), line.constData());
    const quint16 port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
    QVERIFY(port != 0);

    Client client(port);
    QCOMPARE(client.get(loginTarget(QStringLiteral("demo"), QStringLiteral("demo1234"))).statusText(),
             QStringLiteral("100"));
    // The command-line service writes its log to standard error, and the sign-in above must appear
    // there after a normal exit with code 0.
    process.terminate();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray log = process.readAllStandardError();
    QVERIFY2(log.contains("ok GET /dealerapp/Pellinor/Account/Login.api -> 200"), log.constData());
}

void tst_DealerSim::stopRightAfterStart()
{
    // A stop that comes before the server thread has begun accepting must still end it.
    DealerSim sim(quietConfig());
    // Three stops come straight after their starts, on one object. The start after them must still
    // serve a sign-in.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(sim.start() != 0);
        QVERIFY(sim.isRunning());
        sim.stop();
        QVERIFY(!sim.isRunning());
    }
    QVERIFY(sim.start() != 0);
    Client client(sim.port());
    QCOMPARE(client.get(loginTarget(QStringLiteral("demo"), QStringLiteral("demo1234"))).statusText(),
             QStringLiteral("100"));
}

void tst_DealerSim::largeBodiesReachTheRoutes()
{
    // A form far above 8 KB is read and checked like any other (here: refused for its extra field).
    const QByteArray form =
        webDeskBody(QStringLiteral("demo"), QStringLiteral("demo1234"), QStringLiteral("c"), QString()) +
        "&PictureInfoList=" + QByteArray(64 * 1024, 'A');
    const Reply reply = m_client->post("/webdesk/login/", form);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.msg(), QStringLiteral("未知参数: PictureInfoList"));
    QCOMPARE(m_sim->lastRequest(QStringLiteral("webdesk/login")).body.size(), form.size());

    // A photo of several megabytes arrives whole.
    QByteArray photo = kJpeg;
    // Inserts 3,145,728 bytes after the first four, keeping kJpeg's head and tail. An MD5 matching
    // the whole body shows it arrived intact.
    photo.insert(4, QByteArray(3 * 1024 * 1024, '\x5A'));
    httplib::MultipartFormDataItems items{{"pic", photo.toStdString(), "file", "application/octet-stream"}};
    const Reply uploaded = m_client->multipart(kDealerBase + "dadibasic/uploadpic.api" + signShort(), items);
    // On failure the message shows the status (0 when no reply came) and the transport error.
    QVERIFY2(uploaded.status == 200,
             qPrintable(QString::number(uploaded.status) + QLatin1Char(' ') + uploaded.error));
    QCOMPARE(uploaded.statusText(), QStringLiteral("100"));
    QCOMPARE(uploaded.json()
                 .value(QStringLiteral("Result"))
                 .toObject()
                 .value(QStringLiteral("PictureMd5"))
                 .toString()
                 .toLatin1(),
             md5(photo));
}

QTEST_GUILESS_MAIN(tst_DealerSim)
#include "tst_DealerSim.moc"
