/*
 * Checks how EdReq turns a service reply object into a page of records: the TotalCount it reads,
 * the page count it derives, and the typed rows it builds from Result. Each test parses a JSON
 * reply and passes it to EdReq::fromReply, either with a record type as template argument or with
 * a class name, then compares the page's accessors. One test instead starts from a
 * default-constructed EdReq and checks its three outbox lists, which report whether they were set
 * apart from whether they are empty.
 */
#include "core/EdReq.h"
#include "core/UserContentBean.h"

#include <QJsonDocument>
#include <QTest>

class tst_EdReq : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageCounts_data();
    void pageCounts();
    void rowsInReplyOrder();
    void resultNotAList();
    void outboxListsAbsentByDefault();
    void unknownClassGivesNoRows();
};

void tst_EdReq::pageCounts_data()
{
    // Each row's expected page count fits pages of 20 records, rounded up: 20 gives 1 page, 21
    // gives 2, 40 gives 2, 41 gives 3.
    QTest::addColumn<QByteArray>("total"); // JSON text of TotalCount; empty = no key
    QTest::addColumn<int>("totalCount");
    QTest::addColumn<int>("pageCount");
    QTest::newRow("0") << QByteArray("0") << 0 << 0;
    QTest::newRow("20") << QByteArray("20") << 20 << 1;
    QTest::newRow("21") << QByteArray("21") << 21 << 2;
    QTest::newRow("40") << QByteArray("40") << 40 << 2;
    QTest::newRow("1") << QByteArray("1") << 1 << 1;
    QTest::newRow("absent") << QByteArray() << 0 << 0;
    QTest::newRow("null") << QByteArray("null") << 0 << 0;
    // A numeric total given as JSON text is read as a number, so "41" acts as 41 and the empty
    // text acts as 0.
    QTest::newRow("empty text") << QByteArray("\"\"") << 0 << 0;
    QTest::newRow("text") << QByteArray("\"41\"") << 41 << 3;
    // The negative total is kept as -5, yet it yields no pages rather than a negative count.
    QTest::newRow("negative gives no pages") << QByteArray("-5") << -5 << 0;
}

void tst_EdReq::pageCounts()
{
    QFETCH(QByteArray, total);
    QFETCH(int, totalCount);
    QFETCH(int, pageCount);
    // The reply is assembled as text so that the "absent" row can leave TotalCount out entirely
    // instead of writing it as null.
    QByteArray json = "{\"Status\":100,\"Result\":[]";
    if (!total.isEmpty())
        json += ",\"TotalCount\":" + total;
    json += "}";
    const QJsonObject reply = QJsonDocument::fromJson(json).object();
    // Guards the text assembly: text that failed to parse would give an empty object and the
    // checks below would test nothing.
    QVERIFY(!reply.isEmpty());
    const EdReqPtr page = EdReq::fromReply<UserContentBean>(reply);
    QCOMPARE(page->TotalCount(), totalCount);
    QCOMPARE(page->pageCount(), pageCount);
    QVERIFY(page->dataArray().isEmpty());
}

void tst_EdReq::rowsInReplyOrder()
{
    // The third Result element is a string, not a dictionary, so it shows what happens to a row
    // that cannot be mapped.
    const QJsonObject reply =
        QJsonDocument::fromJson(
            R"({"Status":100,"TotalCount":3,"Result":[{"UserId":3},{"UserId":1},"bad",{"UserId":2}]})")
            .object();
    const EdReqPtr page = EdReq::fromReply(reply, QStringLiteral("UserContentBean"));
    const auto rows = page->rows<UserContentBean>();
    // Four rows for four elements: the string element still yields a record and keeps its place
    // between UserId 1 and UserId 2.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0)->UserId(), QStringLiteral("3"));
    QCOMPARE(rows.at(1)->UserId(), QStringLiteral("1"));
    QVERIFY(rows.at(2)->UserId().isNull()); // a non-dictionary row: a record with no field set
    QCOMPARE(rows.at(3)->UserId(), QStringLiteral("2"));
    // TotalCount 3 fits in one page of 20.
    QCOMPARE(page->pageCount(), 1);
}

void tst_EdReq::resultNotAList()
{
    // Result is a dictionary rather than a list, so no rows come out, but TotalCount is still
    // read: 25 records make 2 pages.
    const QJsonObject reply =
        QJsonDocument::fromJson(R"({"Status":100,"TotalCount":25,"Result":{"UserId":1}})").object();
    const EdReqPtr page = EdReq::fromReply<UserContentBean>(reply);
    QVERIFY(page->dataArray().isEmpty());
    QCOMPARE(page->TotalCount(), 25);
    QCOMPARE(page->pageCount(), 2);
}

void tst_EdReq::outboxListsAbsentByDefault()
{
    EdReq page;
    QVERIFY(page.dataArray().isEmpty());
    QCOMPARE(page.TotalCount(), 0);
    QCOMPARE(page.pageCount(), 0);
    QVERIFY(!page.hasSubmitingDbArray());
    QVERIFY(!page.hasSubmitDbArray());
    QVERIFY(!page.hasSubmitFailDbArray());
    QVERIFY(page.SubmitFailDbArray().isEmpty()); // absent reads as empty
    page.setSubmitDbArray(BeanList{UserContentBean::create()});
    QVERIFY(page.hasSubmitDbArray());
    QCOMPARE(page.SubmitDbArray().size(), 1);
    page.setSubmitingDbArray(BeanList());
    // has*DbArray tracks whether the list was set, not whether it holds anything.
    QVERIFY(page.hasSubmitingDbArray()); // set, even if empty
}

void tst_EdReq::unknownClassGivesNoRows()
{
    // This reply has no Status key, and the page count is still derived from TotalCount: 21 gives
    // 2.
    const QJsonObject reply = QJsonDocument::fromJson(R"({"TotalCount":21,"Result":[{"A":1}]})").object();
    // fromReply is expected to log a warning about the unknown class; ignoreMessage fails the test
    // if that warning never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no record class")));
    const EdReqPtr page = EdReq::fromReply(reply, QStringLiteral("NoSuchBean"));
    QCOMPARE(page->pageCount(), 2);
    QVERIFY(page->dataArray().isEmpty());
}

QTEST_GUILESS_MAIN(tst_EdReq)
#include "tst_EdReq.moc"
