/*
 * Tests the router's request checks by sending hand-built method, target and body values through
 * locate and then dispatch, and reading the JSON reply. One store and router are built once in
 * initTestCase, with five test routes covering GET, POST, short, public and catalogue signing.
 * Every checks row shares them, and init clears the list of accounts the handlers record, so each
 * row can tell whether its handler ran. staleToken builds its own config, store and router per row
 * to vary the token lifetime. signatureFieldsAreNotParameters adds one more route to the shared
 * router.
 */
#include "SimTestClient.h"

#include "sim/SimRouter.h"
#include "sim/SimStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace sim;
using namespace simtest;

// The request checks, driven with hand-built targets against test routes of every kind.
class tst_SimRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void checks_data();
    void checks();
    void staleToken_data();
    void staleToken();
    void signatureFieldsAreNotParameters();

private:
    // One reply reduced to what the rows compare. A target that locate rejects yields the status
    // text "unlocated" with an empty message and object.
    struct Outcome
    {
        QString status; // dealer Status, or the catalogue Result as text
        QString msg;
        QJsonObject json;
    };
    // Builds a request, locates it, then dispatches it. A non-empty body is marked as a
    // URL-encoded form.
    Outcome run(const QByteArray &method, const QByteArray &target, const QByteArray &body = QByteArray());

    // Default-constructed and passed to both the store and the router.
    SimConfig m_config;
    // Declared before m_router, so it is destroyed after the router that was built over it.
    std::unique_ptr<SimStore> m_store;
    std::unique_ptr<SimRouter> m_router;
    // Token issued once for account 30017 and used by every signed row.
    QString m_token;
    // Each handler call appends the resolved account's user name, or "-" when there is none. The
    // catalogue handler appends nothing.
    QStringList m_seen; // what the handlers saw
};

void tst_SimRouter::init()
{
    // Runs before every data row so that each row starts with no handler calls recorded.
    m_seen.clear();
}

void tst_SimRouter::initTestCase()
{
    m_store = std::make_unique<SimStore>(m_config);
    m_router = std::make_unique<SimRouter>(m_config, *m_store);
    m_token = m_store->issueToken(QStringLiteral("30017"));
    // The later rows depend on the trailing "=" signs: the raw token must differ from its escaped
    // form.
    QVERIFY(m_token.endsWith(QLatin1String("=="))); // always needs escaping
    // Shared by the four dealer routes. It echoes the query field "id" and the form field "f", so
    // a successful request proves parameter lookup ran.
    auto echo = [this](SimRequest &request) {
        m_seen.append(request.account ? request.account->userName : QStringLiteral("-"));
        return SimReply::dealerOk(QJsonObject{{QStringLiteral("id"), request.query(QStringLiteral("id"))},
                                              {QStringLiteral("form"), request.form(QStringLiteral("f"))}});
    };
    // Signed-in GET route that requires "id"; a missing id gives 400.
    m_router->get(SimService::Dealer, QStringLiteral("t/get.api"), SimSignature::Get, SimAuth::SignedIn,
                  {QStringLiteral("id")}, echo);
    // Public GET route with no required fields, so a token-less request can still succeed.
    m_router->get(SimService::Dealer, QStringLiteral("t/public.api"), SimSignature::Get, SimAuth::Public, {},
                  echo);
    m_router->post(SimService::Dealer, QStringLiteral("t/post.api"), SimSignature::Post, SimAuth::SignedIn,
                   {QStringLiteral("f")}, echo);
    // Short signing with public access; its rows carry no token fields at all.
    m_router->post(SimService::Dealer, QStringLiteral("t/short.api"), SimSignature::Short, SimAuth::Public,
                   {}, echo);
    // Catalogue route; success shows as Result 1 rather than a Status string.
    m_router->get(SimService::Catalogue, QStringLiteral("t/cat.ashx"), SimSignature::Catalogue,
                  SimAuth::Public, {}, [](SimRequest &) { return SimReply::catalogueOk(QJsonValue(1)); });
}

tst_SimRouter::Outcome tst_SimRouter::run(const QByteArray &method, const QByteArray &target,
                                          const QByteArray &body)
{
    SimRequest request;
    request.method = method;
    request.target = target;
    request.body = body;
    if (!body.isEmpty())
        request.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
    // The early return keeps dispatch from ever seeing a request that no route matched.
    if (!m_router->locate(request))
        return {QStringLiteral("unlocated"), QString(), QJsonObject()};
    const SimReply reply = m_router->dispatch(request);
    const QJsonObject json = QJsonDocument::fromJson(reply.body).object();
    Outcome outcome;
    outcome.json = json;
    outcome.msg = json.value(QStringLiteral("Msg")).toString();
    // Dealer replies carry a string Status. Catalogue replies carry an integer Result, which is
    // turned into text so one column covers both.
    outcome.status = json.contains(QStringLiteral("Status"))
                         ? json.value(QStringLiteral("Status")).toString()
                         : QString::number(json.value(QStringLiteral("Result")).toInt());
    return outcome;
}

void tst_SimRouter::checks_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("msg");

    const QString token = m_token;
    const QByteArray get = kDealerBase + "t/get.api";
    const QByteArray pub = kDealerBase + "t/public.api";
    const QByteArray post = kDealerBase + "t/post.api";
    const QByteArray shortPath = kDealerBase + "t/short.api";
    const QByteArray cat = "/carbasicino/t/cat.ashx";
    const QByteArray none;
    // Fixed signing time. The tamper rows rely on its digits appearing in the target exactly as
    // written here.
    const qint64 t = 1400000000;

    QTest::newRow("get signed") << QByteArray("GET") << get + signGet("?id=7", token, t) << none << "100"
                                << "";
    // A timestamp 3600 seconds old is still accepted.
    QTest::newRow("get one hour behind")
        << QByteArray("GET") << get + signGet("?id=7", token, t - 3600) << none << "100"
        << "";
    QTest::newRow("get '?' alone, no token")
        << QByteArray("GET") << pub + signGet("?", QString(), t) << none << "100"
        << "";
    QTest::newRow("get escaped value")
        << QByteArray("GET") << get + signGet("?id=%E4%B8%AD%2B", token, t) << none << "100"
        << "";
    {
        const QByteArray signedQuery = signGet("?id=7", token, t);
        // Only the text from the last "&sign=" onward is lower-cased. The row expects a format
        // refusal, not a hash mismatch.
        const qsizetype signAt = signedQuery.lastIndexOf("&sign=");
        QTest::newRow("get lower-case sign")
            << QByteArray("GET") << get + signedQuery.left(signAt) + signedQuery.mid(signAt).toLower() << none
            << "401"
            << "签名格式错误";
    }
    QTest::newRow("get other key") << QByteArray("GET") << get + signGet("?id=7", token, t, "other-key")
                                   << none << "401"
                                   << "签名错误";
    // The target is edited after signing, so the sent sign no longer matches its fields.
    QTest::newRow("get tampered parameter")
        << QByteArray("GET") << get + signGet("?id=7", token, t).replace("?id=7", "?id=8") << none << "401"
        << "签名错误";
    QTest::newRow("get tampered timestamp")
        << QByteArray("GET") << get + signGet("?id=7", token, t).replace("1400000000", "1400000001") << none
        << "401"
        << "签名错误";
    // No sign field at all is reported separately from a wrong sign.
    QTest::newRow("get without sign")
        << QByteArray("GET") << get + "?id=7&timestamp=1&EquipmentNumber=E&token=" << none << "401"
        << "缺少签名";
    {
        // Correctly hashed, but the fields in another order.
        const QByteArray text =
            "?id=7&timestamp=1400000000&token=" + escape(token) + "&EquipmentNumber=" + kEquipment;
        // This row expects a field-order error even though the hash is correct. Here token comes
        // before EquipmentNumber, while the other rows send timestamp, EquipmentNumber, token.
        QTest::newRow("get fields out of order")
            << QByteArray("GET") << get + text + "&sign=" + md5(text + kApiKey) << none << "401"
            << "签名字段顺序错误";
    }
    {
        const QByteArray text =
            "?id=7&timestamp=now&EquipmentNumber=" + kEquipment + "&token=" + escape(token);
        QTest::newRow("get timestamp not a number")
            << QByteArray("GET") << get + text + "&sign=" + md5(text + kApiKey) << none << "401"
            << "时间戳错误";
    }
    {
        // A token sent without escaping (its "=" raw), signed as sent.
        const QByteArray text =
            "?id=7&timestamp=1400000000&EquipmentNumber=" + kEquipment + "&token=" + token.toLatin1();
        // The hash covers the unescaped text, so the refusal comes from the raw token, not from
        // the signature.
        QTest::newRow("get token not escaped")
            << QByteArray("GET") << get + text + "&sign=" + md5(text + kApiKey) << none << "401"
            << "token未转义";
    }
    // On a signed-in route, both an unknown token and an empty token give -2, not 401. Compare the
    // public route, which accepts an empty token.
    QTest::newRow("get unknown token")
        << QByteArray("GET") << get + signGet("?id=7", "AAAA", t) << none << "-2"
        << "";
    QTest::newRow("get empty token") << QByteArray("GET") << get + signGet("?id=7", QString(), t) << none
                                     << "-2"
                                     << "";
    QTest::newRow("get missing parameter")
        << QByteArray("GET") << get + signGet("?", token, t) << none << "400"
        << "缺少参数: id";
    // The signature covers "%G1" as sent, so decoding the value is what fails.
    QTest::newRow("get broken escape")
        << QByteArray("GET") << get + signGet("?id=%G1", token, t) << none << "400"
        << "参数编码错误: id";

    QTest::newRow("post signed") << QByteArray("POST") << post + signPost(token, t) << QByteArray("f=a%2Bb")
                                 << "100"
                                 << "";
    // The signature is valid, but the body lacks the required form field "f".
    QTest::newRow("post form missing")
        << QByteArray("POST") << post + signPost(token, t) << QByteArray("g=1") << "400"
        << "缺少参数: f";
    // A GET-style signature with an extra query field on a POST route is refused as having too
    // many signature fields.
    QTest::newRow("post with extra query field")
        << QByteArray("POST") << post + signGet("?x=1", token, t) << QByteArray("f=1") << "401"
        << "签名字段多余";
    // Short signing lacks the token fields the POST route needs.
    QTest::newRow("post short form") << QByteArray("POST") << post + signShort(t) << QByteArray("f=1")
                                     << "401"
                                     << "签名字段缺失";
    QTest::newRow("short signed") << QByteArray("POST") << shortPath + signShort(t) << none << "100"
                                  << "";
    QTest::newRow("short with token fields")
        << QByteArray("POST") << shortPath + signPost(token, t) << none << "401"
        << "签名字段多余";
    QTest::newRow("short other key") << QByteArray("POST") << shortPath + signShort(t, "other-key") << none
                                     << "401"
                                     << "签名错误";

    QTest::newRow("catalogue without parameter")
        << QByteArray("GET") << cat + signCatalogue("getb") << none << "1"
        << "";
    QTest::newRow("catalogue with parameter")
        << QByteArray("GET") << cat + signCatalogue("gets", "bsid", "9") << none << "1"
        << "";
    // The parameter is inserted after signing, so it is outside the hash.
    QTest::newRow("catalogue parameter not signed")
        << QByteArray("GET") << cat + signCatalogue("gets").replace("&sign", "&bsid=9&sign") << none << "0"
        << "签名错误";
    QTest::newRow("catalogue other key")
        << QByteArray("GET") << cat + signCatalogue("getb", {}, {}, "otherkey12") << none << "0"
        << "签名错误";
    // The hash is built from the API name, then the user name, then the catalogue key. The refusal
    // therefore names the unknown user instead of reporting a bad signature.
    QTest::newRow("catalogue other user")
        << QByteArray("GET")
        << cat + "?username=someone&apiname=getb&sign=" + md5("getbsomeone" + kCatalogueKey) << none << "0"
        << "未知的用户: someone";

    QTest::newRow("unknown path") << QByteArray("GET") << kDealerBase + "t/none.api" << none << "404"
                                  << "未知的接口: t/none.api";
    QTest::newRow("wrong method") << QByteArray("POST") << get + signGet("?id=7", token, t) << none << "405"
                                  << "不支持的请求方式: POST t/get.api";
    // Path lookup is case-sensitive: "T/" does not match the registered "t/".
    QTest::newRow("path case differs")
        << QByteArray("GET") << kDealerBase + "T/get.api" + signGet("?id=7", token, t) << none << "404"
        << "未知的接口: T/get.api";
}

void tst_SimRouter::checks()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    QFETCH(QString, msg);

    const Outcome outcome = run(method, target, body);
    QCOMPARE(outcome.status, status);
    if (!msg.isEmpty())
        QCOMPARE(outcome.msg, msg);
    // Only the signed-in route's successes are checked for the account name. Public successes
    // record "-".
    if (status == QLatin1String("100") && target.contains("t/get.api"))
        QCOMPARE(m_seen, QStringList{QStringLiteral("demo")});
    // Statuses 100 and 1 are the dealer and catalogue successes; every other status must leave
    // m_seen empty.
    if (status != QLatin1String("100") && status != QLatin1String("1"))
        QVERIFY(m_seen.isEmpty()); // a refused request never reaches its handler
}

void tst_SimRouter::staleToken_data()
{
    QTest::addColumn<int>("lifetime");
    QTest::addColumn<bool>("expireAll");
    QTest::addColumn<QString>("status");

    QTest::newRow("live") << 3600 << false << "100";
    // A zero lifetime makes a token stale as soon as it is issued.
    QTest::newRow("lifetime over") << 0 << false << "-2";
    QTest::newRow("expired by hand") << 3600 << true << "-2";
}

void tst_SimRouter::staleToken()
{
    QFETCH(int, lifetime);
    QFETCH(bool, expireAll);
    QFETCH(QString, status);

    // Fresh objects per row, because the lifetime is fixed in the config that the store is built
    // from.
    SimConfig config;
    config.tokenLifetimeSeconds = lifetime;
    SimStore store(config);
    SimRouter router(config, store);
    // No required fields, so "?" alone is enough for this route.
    router.get(SimService::Dealer, QStringLiteral("t/get.api"), SimSignature::Get, SimAuth::SignedIn, {},
               [](SimRequest &) { return SimReply::dealerOk(QJsonValue()); });
    const QString token = store.issueToken(QStringLiteral("30017"));
    if (expireAll)
        store.expireAllTokens();

    SimRequest request;
    request.method = "GET";
    request.target = kDealerBase + "t/get.api" + signGet("?", token);
    QVERIFY(router.locate(request));
    const QJsonObject json = QJsonDocument::fromJson(router.dispatch(request).body).object();
    QCOMPARE(json.value(QStringLiteral("Status")).toString(), status);
    // A stale token must still come with a non-empty message.
    if (status == QLatin1String("-2"))
        QVERIFY(!json.value(QStringLiteral("Msg")).toString().isEmpty());

    // A new sign-in's token works again.
    if (status == QLatin1String("-2") && lifetime > 0) {
        // Resetting the request clears any state the first locate and dispatch left on it.
        request = SimRequest();
        request.method = "GET";
        request.target = kDealerBase + "t/get.api" + signGet("?", store.issueToken(QStringLiteral("30017")));
        QVERIFY(router.locate(request));
        QCOMPARE(
            QJsonDocument::fromJson(router.dispatch(request).body).object().value(QStringLiteral("Status")),
            QJsonValue(QStringLiteral("100")));
    }
}

// The handler lists every name in queryItems plus the equipment number. The signing fields must be
// held apart from the caller's parameters.
void tst_SimRouter::signatureFieldsAreNotParameters()
{
    QStringList names;
    // Registered after initTestCase on the shared router; the public access means the token is
    // carried but not required.
    m_router->get(SimService::Dealer, QStringLiteral("t/names.api"), SimSignature::Get, SimAuth::Public, {},
                  [&names](SimRequest &request) {
                      for (const auto &pair : request.queryItems)
                          names.append(pair.first);
                      names.append(request.equipmentNumber);
                      return SimReply::dealerOk(QJsonValue());
                  });
    const Outcome outcome = run("GET", kDealerBase + "t/names.api" + signGet("?a=1&b=2", m_token));
    QCOMPARE(outcome.status, QStringLiteral("100"));
    // Only "a" and "b" reach queryItems, in the order sent. The equipment number arrives in its
    // own field with the value that signing used.
    QCOMPARE(names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString::fromLatin1(kEquipment)}));
}

// No application object is created; the tests need no event loop.
QTEST_APPLESS_MAIN(tst_SimRouter)
#include "tst_SimRouter.moc"
