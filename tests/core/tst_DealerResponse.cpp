// Reading the two reply envelopes.

#include "core/CarBasicResponse.h"
#include "core/DealerResponse.h"

#include <QtTest>

class tst_DealerResponse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dealerEnvelope_data();
    void dealerEnvelope();
    void payloadReaders();
    void catalogueEnvelope_data();
    void catalogueEnvelope();
};

void tst_DealerResponse::dealerEnvelope_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("msg"); // "<none>" for no message

    QTest::newRow("text 100") << QByteArray(R"({"Status":"100","Result":1})") << true << false << 100
                              << "<none>";
    QTest::newRow("number 100") << QByteArray(R"({"Status":100})") << true << false << 100 << "<none>";
    // Leading digits are read and the rest is ignored, so "100ok" gives 100 and counts as success.
    QTest::newRow("100 followed by letters")
        << QByteArray(R"({"Status":"100ok"})") << true << false << 100 << "<none>";
    // A fractional status is cut to its whole part: 100.7 gives 100.
    QTest::newRow("number 100.7") << QByteArray(R"({"Status":100.7})") << true << false << 100 << "<none>";
    // An empty or absent status reads as 0, and the reply is no success.
    QTest::newRow("empty text") << QByteArray(R"({"Status":"","Msg":"x"})") << false << false << 0 << "x";
    QTest::newRow("absent") << QByteArray(R"({"Msg":"缺少状态"})") << false << false << 0
                            << QString::fromUtf8("缺少状态");
    QTest::newRow("-2 as text") << QByteArray(R"({"Status":"-2","Msg":"token过期"})") << false << true << -2
                                << QString::fromUtf8("token过期");
    QTest::newRow("-2 as number") << QByteArray(R"({"Status":-2,"Msg":"m"})") << false << true << -2 << "m";
    // "-2x" still reads as status -2, but only an exact -2, as text or number, marks a stale
    // token.
    QTest::newRow("-2 with letters is no stale token")
        << QByteArray(R"({"Status":"-2x"})") << false << false << -2 << "<none>";
    QTest::newRow("refusal 0") << QByteArray(R"({"Status":0,"Msg":"用户名或密码错误"})") << false << false
                               << 0 << QString::fromUtf8("用户名或密码错误");
    QTest::newRow("Msg null") << QByteArray(R"({"Status":1,"Msg":null})") << false << false << 1 << "<none>";
    // A body that is not a JSON object gives status 0 and a null msg.
    QTest::newRow("not JSON") << QByteArray("<html>500</html>") << false << false << 0 << "<none>";
    QTest::newRow("JSON array") << QByteArray("[1,2]") << false << false << 0 << "<none>";
    QTest::newRow("empty body") << QByteArray() << false << false << 0 << "<none>";
}

void tst_DealerResponse::dealerEnvelope()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(bool, stale);
    QFETCH(int, status);
    QFETCH(QString, msg);

    const DealerResponse r = DealerResponse::fromBody(body);
    QCOMPARE(r.isSuccess(), success);
    QCOMPARE(r.isStaleToken(), stale);
    QCOMPARE(r.status(), status);
    // QCOMPARE cannot tell a null msg from an empty one, so the null case is checked with isNull.
    if (msg == QLatin1String("<none>"))
        QVERIFY(r.msg().isNull());
    else
        QCOMPARE(r.msg(), msg);
}

void tst_DealerResponse::payloadReaders()
{
    const DealerResponse r = DealerResponse::fromBody(
        R"({"Status":100,"Result":{"ios":{"MinVer":"1.0"},"n":20141201123456},"TotalCount":"41"})");
    QCOMPARE(r.resultValue(QStringLiteral("ios")).toObject().value(QLatin1String("MinVer")).toString(),
             QStringLiteral("1.0"));
    QVERIFY(r.resultValue(QStringLiteral("missing")).isUndefined());
    QCOMPARE(r.resultVariant().toMap().value(QStringLiteral("n")).toLongLong(), Q_INT64_C(20141201123456));
    QVERIFY(r.hasTotalCount());
    QCOMPARE(r.totalCount(), 41);

    const DealerResponse list = DealerResponse::fromBody(R"({"Status":100,"Result":[1,2]})");
    QVERIFY(list.resultValue(QStringLiteral("ios")).isUndefined()); // Result is not an object
    // TotalCount is absent, so hasTotalCount is false.
    QVERIFY(!list.hasTotalCount());
    QCOMPARE(list.resultVariant().toList().size(), 2);
}

void tst_DealerResponse::catalogueEnvelope_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    // Catalogue success is Result equal to 1, whether sent as a number or as text.
    QTest::newRow("number 1") << QByteArray(R"({"Result":1,"Data":[]})") << true;
    QTest::newRow("text 1") << QByteArray(R"({"Result":"1","Data":[]})") << true;
    // Result 0 fails even when Data has entries.
    QTest::newRow("0 with data") << QByteArray(R"({"Result":0,"Data":[{"a":1}]})") << false;
    QTest::newRow("missing") << QByteArray(R"({"Data":[]})") << false;
    // A dealer-style Status of 100 carries no Result, so it is no catalogue success.
    QTest::newRow("dealer success is no catalogue success") << QByteArray(R"({"Status":100})") << false;
    QTest::newRow("not JSON") << QByteArray("oops") << false;
}

void tst_DealerResponse::catalogueEnvelope()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QCOMPARE(CarBasicResponse::fromBody(body).isSuccess(), success);
}

QTEST_GUILESS_MAIN(tst_DealerResponse)
#include "tst_DealerResponse.moc"
