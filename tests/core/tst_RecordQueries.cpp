/*
 * Checks that the query strings and the form built by LeadOperations, ContactOperations and
 * StatisticsOperations keep each caller-supplied value as one percent-escaped value under its own
 * key, and that StatisticsOperations turns a reply's lead-type list into storable JSON. Most
 * checks compare the exact text and then parse it back with serverRead, which splits at "&" and
 * "=" and decodes each side once. A missing or doubled escape therefore shows up as a wrong key
 * list or a changed value. Data-driven slots get their rows from the matching _data functions
 * through QFETCH.
 */
#include "core/ContactOperations.h"
#include "core/FormEncoder.h"
#include "core/LeadOperations.h"
#include "core/StatisticsOperations.h"
#include "tests/support/TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

namespace {
// The query as a server reads it: pairs split at "&" and "=", each side percent-decoded once.
QList<QPair<QString, QString>> serverRead(const QString &query)
{
    QList<QPair<QString, QString>> out;
    // Drops one leading "?" so that the first key reads "mbid" rather than "?mbid".
    const QString body = query.startsWith(QLatin1Char('?')) ? query.mid(1) : query;
    for (const QString &pair : body.split(QLatin1Char('&'))) {
        // Splits at the first "=" only, so "a=b=c" gives key "a" and value "b=c". A pair with no
        // "=" becomes a key with a null value.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? pair : pair.left(eq);
        const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        // Decoding after the split is what lets an escaped separator survive inside a value:
        // "1%26state%3D2" stays one pair and reads back as "1&state=2".
        out.append({QUrl::fromPercentEncoding(key.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    return out;
}

QStringList keys(const QList<QPair<QString, QString>> &pairs)
{
    QStringList out;
    for (const auto &p : pairs)
        out.append(p.first);
    return out;
}

// Returns the first pair with that key, or a null string when none matches, so a dropped key fails
// any comparison against non-empty text.
QString valueOf(const QList<QPair<QString, QString>> &pairs, const QString &key)
{
    for (const auto &p : pairs) {
        if (p.first == key)
            return p.second;
    }
    return QString();
}
} // namespace

class tst_RecordQueries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leadListQuery_data();
    void leadListQuery();
    void leadListQueryDefaults();
    void leadStateQuery_data();
    void leadStateQuery();
    void contactEditQuery_data();
    void contactEditQuery();
    void contactEditLeavesCallersRecord();
    void statisticsAndListQueries();
    void templateForm_data();
    void templateForm();
    void storedLeadTypes_data();
    void storedLeadTypes();

private:
    TempHome m_home;
};

void tst_RecordQueries::leadListQuery_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("wire"); // how the value stands in the query

    // The "ampersand" and "equals" rows would add a second "state" key or shift a split point if
    // left unescaped. The key-list check in leadListQuery catches either case. "+" is escaped as
    // %2B so that a reader that takes "+" as a space still gets a plus.
    QTest::newRow("id") << "1503"
                        << "1503";
    QTest::newRow("ampersand") << "1&state=2"
                               << "1%26state%3D2";
    QTest::newRow("equals") << "a=b"
                            << "a%3Db";
    QTest::newRow("plus") << "1+1"
                          << "1%2B1";
    QTest::newRow("chinese") << "大众"
                             << "%E5%A4%A7%E4%BC%97";
    QTest::newRow("space and slash") << "a b/c"
                                     << "a%20b%2Fc";
}

// Every filter value stays one value under its own key, in the fixed key order.
void tst_RecordQueries::leadListQuery()
{
    QFETCH(QString, value);
    QFETCH(QString, wire);

    BusinessRepBean query;
    query.setMbID(value);
    query.setSerialId(value);
    query.setCarID(value);
    query.setProvinceId(value);
    query.setCityId(value);
    query.setState(value);
    query.setSjtype(value);
    query.setType(value);
    query.setPageIndex(3);

    const QString text = LeadOperations::businessListQuery(query, value);
    // The second argument fills dvaId between sjtype and type and is escaped the same way.
    // PageIndex is an integer and is printed as-is.
    QCOMPARE(text, QStringLiteral("?mbid=%1&serialId=%1&carID=%1&provinceId=%1&cityId=%1&state=%1&sjtype=%1"
                                  "&dvaId=%1&type=%1&PageIndex=3")
                       .arg(wire));
    const auto pairs = serverRead(text);
    QCOMPARE(keys(pairs), (QStringList{"mbid", "serialId", "carID", "provinceId", "cityId", "state", "sjtype",
                                       "dvaId", "type", "PageIndex"}));
    // The first nine pairs, dvaId included, all carry the same row value. PageIndex is left out
    // because it holds 3.
    for (const auto &p : pairs.mid(0, 9))
        QCOMPARE(p.second, value);
}

// SerialId and CarID are never set here, yet they print as "0". Setting them to empty text
// afterwards gives the same query, so unset and empty both become "0".
void tst_RecordQueries::leadListQueryDefaults()
{
    BusinessRepBean query;
    query.setMbID(QStringLiteral("0"));
    query.setCityId(QStringLiteral("0"));
    query.setProvinceId(QStringLiteral("0"));
    query.setState(QStringLiteral("1"));
    query.setSjtype(QStringLiteral("0"));
    query.setType(QStringLiteral("6"));
    query.setPageIndex(1);
    const QString never = LeadOperations::businessListQuery(query, QStringLiteral("20481"));
    QCOMPARE(never,
             QStringLiteral("?mbid=0&serialId=0&carID=0&provinceId=0&cityId=0&state=1&sjtype=0&dvaId=20481"
                            "&type=6&PageIndex=1"));
    query.setSerialId(QStringLiteral(""));
    query.setCarID(QStringLiteral(""));
    QCOMPARE(LeadOperations::businessListQuery(query, QStringLiteral("20481")), never);
}

void tst_RecordQueries::leadStateQuery_data()
{
    QTest::addColumn<QString>("bid");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "L-1001"
                           << "?operateType=3&sjtype=1&dvaId=20481&type=2&id=L-1001";
    QTest::newRow("ampersand in id") << "7&operateType=9"
                                     << "?operateType=3&sjtype=1&dvaId=20481&type=2&id=7%26operateType%3D9";
    QTest::newRow("plus and chinese")
        << "线索+1"
        << "?operateType=3&sjtype=1&dvaId=20481&type=2&id=%E7%BA%BF%E7%B4%A2%2B1";
}

void tst_RecordQueries::leadStateQuery()
{
    QFETCH(QString, bid);
    QFETCH(QString, expected);

    BusinessChangeBean change;
    // The check on operateType at the end ties the MarkHandled constant to the text "3" that is
    // sent.
    change.setOperateType(QString::fromLatin1(BusinessChangeBean::MarkHandled));
    change.setBid(bid);
    change.setSjtype(QStringLiteral("1"));
    change.setType(QStringLiteral("2"));
    const QString text = LeadOperations::businessStateQuery(change, QStringLiteral("20481"));
    QCOMPARE(text, expected);
    QCOMPARE(valueOf(serverRead(text), QStringLiteral("id")), bid);
    QCOMPARE(valueOf(serverRead(text), QStringLiteral("operateType")), QStringLiteral("3"));
}

void tst_RecordQueries::contactEditQuery_data()
{
    // A null value here means setDVLId is skipped, while "" sets it to empty text. Both rows
    // expect DVLId=0.
    QTest::addColumn<QString>("dvlId"); // null: never set
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("weChat");
    QTest::addColumn<QString>("expected");

    QTest::newRow("new contact")
        << QString() << "13800138000"
        << "Li"
        << ""
        << "?DVLId=0&LinkmanMobile=13800138000&LinkmanName=Li&WebChatCode=&DVAID=20481";
    QTest::newRow("empty id")
        << ""
        << "13800138000"
        << "Li"
        << "li_88"
        << "?DVLId=0&LinkmanMobile=13800138000&LinkmanName=Li&WebChatCode=li_88&DVAID=20481";
    QTest::newRow("existing contact keeps its id")
        << "315"
        << "13800138000"
        << "Li"
        << "li.88"
        << "?DVLId=315&LinkmanMobile=13800138000&LinkmanName=Li&WebChatCode=li.88&DVAID=20481";
    QTest::newRow("chinese name with space") << "315"
                                             << "13800138000"
                                             << "王 经理"
                                             << "wx"
                                             << "?DVLId=315&LinkmanMobile=13800138000&LinkmanName=%E7%8E%8B%"
                                                "20%E7%BB%8F%E7%90%86&WebChatCode=wx&DVAID=20481";
    QTest::newRow("ampersand in WeChat")
        << "315"
        << "13800138000"
        << "Li"
        << "a&DVAID=1"
        << "?DVLId=315&LinkmanMobile=13800138000&LinkmanName=Li&WebChatCode=a%26DVAID%3D1&DVAID=20481";
    QTest::newRow("ampersand in mobile")
        << "315"
        << "138&DVLId=9"
        << "Li"
        << ""
        << "?DVLId=315&LinkmanMobile=138%26DVLId%3D9&LinkmanName=Li&WebChatCode=&DVAID=20481";
    QTest::newRow("plus and equals")
        << "315"
        << "+8613800138000"
        << "a=b"
        << "x+y"
        << "?DVLId=315&LinkmanMobile=%2B8613800138000&LinkmanName=a%3Db&WebChatCode=x%2By&DVAID=20481";
    // EditQuery does not decode its input first: "%41" has its "%" escaped to %25, so the server
    // reads back the literal "%41".
    QTest::newRow("already escaped text is escaped again")
        << "315"
        << "13800138000"
        << "%41"
        << ""
        << "?DVLId=315&LinkmanMobile=13800138000&LinkmanName=%2541&WebChatCode=&DVAID=20481";
}

void tst_RecordQueries::contactEditQuery()
{
    QFETCH(QString, dvlId);
    QFETCH(QString, mobile);
    QFETCH(QString, name);
    QFETCH(QString, weChat);
    QFETCH(QString, expected);

    AdressListBean contact;
    // IsNull, not isEmpty, so the "new contact" row really leaves DVLId unset, while the "empty
    // id" row sets it to "".
    if (!dvlId.isNull())
        contact.setDVLId(dvlId);
    contact.setLinkmanMobile(mobile);
    contact.setLinkmanName(name);
    contact.setWebChatCode(weChat);
    const QString text = ContactOperations::editQuery(contact, QStringLiteral("20481"));
    QCOMPARE(text, expected);

    // A server reads back exactly what the dealer typed, under five keys.
    const auto pairs = serverRead(text);
    // The key order is fixed whatever the values, because each value has its separators escaped.
    QCOMPARE(keys(pairs), (QStringList{"DVLId", "LinkmanMobile", "LinkmanName", "WebChatCode", "DVAID"}));
    QCOMPARE(valueOf(pairs, "LinkmanMobile"), mobile);
    QCOMPARE(valueOf(pairs, "LinkmanName"), name);
    QCOMPARE(valueOf(pairs, "WebChatCode"), weChat);
    QCOMPARE(valueOf(pairs, "DVAID"), QStringLiteral("20481"));
}

void tst_RecordQueries::contactEditLeavesCallersRecord()
{
    // EditQuery is called twice on one record. Equal output and unchanged fields show that it
    // escapes copies and never writes back into the record.
    AdressListBean contact;
    contact.setLinkmanName(QStringLiteral("王 经理"));
    contact.setWebChatCode(QStringLiteral("a&b"));
    contact.setLinkmanMobile(QStringLiteral("13800138000"));
    const QString first = ContactOperations::editQuery(contact, QStringLiteral("20481"));
    // A second save (after a failed one) sends the same text: nothing was escaped twice.
    QCOMPARE(ContactOperations::editQuery(contact, QStringLiteral("20481")), first);
    QCOMPARE(contact.LinkmanName(), QStringLiteral("王 经理"));
    QCOMPARE(contact.WebChatCode(), QStringLiteral("a&b"));
    // The query printed DVLId=0, but that default is not stored in the record.
    QVERIFY(!contact.isSet(QStringLiteral("DVLId")));
}

void tst_RecordQueries::statisticsAndListQueries()
{
    QCOMPARE(StatisticsOperations::statisticsQuery(QStringLiteral("20481")), QStringLiteral("?DVAID=20481"));
    // The DVAID value is escaped too, so "1&x=2" cannot add an "x" parameter.
    QCOMPARE(StatisticsOperations::statisticsQuery(QStringLiteral("1&x=2")),
             QStringLiteral("?DVAID=1%26x%3D2"));
    QCOMPARE(ContactOperations::listQuery(QStringLiteral("20481")), QStringLiteral("?DVAID=20481"));
    // Not signed in: the parameter is sent empty.
    QCOMPARE(ContactOperations::listQuery(QString()), QStringLiteral("?DVAID="));
}

void tst_RecordQueries::templateForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("body");

    // A null template and an empty one both give an empty destpl. The fields always come out as
    // dvaid first, then destpl.
    QTest::newRow("empty template") << QString() << QByteArray("dvaid=20481&destpl=");
    QTest::newRow("empty text") << QString("") << QByteArray("dvaid=20481&destpl=");
    QTest::newRow("reserved characters")
        << QString("a&b=c+d/e") << QByteArray("dvaid=20481&destpl=a%26b%3Dc%2Bd%2Fe");
    QTest::newRow("chinese") << QString("车况良好")
                             << QByteArray("dvaid=20481&destpl=%E8%BD%A6%E5%86%B5%E8%89%AF%E5%A5%BD");
}

void tst_RecordQueries::templateForm()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, body);

    const FormFields form = ContactOperations::templateForm(text, QStringLiteral("20481"));
    // Two fields no matter whether the text is null or empty.
    QCOMPARE(form.size(), 2);
    QCOMPARE(FormEncoder::encode(form), body);
}

void tst_RecordQueries::storedLeadTypes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("list kept")
        << QByteArray(R"([{"BId":1,"BName":"买车","BTime":"2014-05-01 10:00","BType":1}])")
        << QByteArray(R"([{"BId":1,"BName":"买车","BTime":"2014-05-01 10:00","BType":1}])");
    // A JSON null in BTime or BName is stored as empty text, while BId is kept as it is.
    QTest::newRow("null values become empty text") << QByteArray(R"([{"BId":2,"BTime":null,"BName":null}])")
                                                   << QByteArray(R"([{"BId":2,"BTime":"","BName":""}])");
    // An element that is not an object is stored as an empty object rather than dropped, so the
    // list keeps its length of three and its positions.
    QTest::newRow("element not an object")
        << QByteArray(R"([null,7,{"BId":3}])") << QByteArray(R"([{},{},{"BId":3}])");
    QTest::newRow("empty list") << QByteArray("[]") << QByteArray("[]");
    // A reply that is an object rather than a list is stored as an empty list.
    QTest::newRow("not a list") << QByteArray(R"({"BId":1})") << QByteArray("[]");
}

void tst_RecordQueries::storedLeadTypes()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, stored);

    const QJsonDocument in = QJsonDocument::fromJson(reply);
    // Either top-level shape is passed on, so the "not a list" row reaches the function as an
    // object value.
    const QJsonValue value = in.isArray() ? QJsonValue(in.array()) : QJsonValue(in.object());
    QCOMPARE(StatisticsOperations::storableBusinessTypes(value), QJsonDocument::fromJson(stored).array());
}

QTEST_GUILESS_MAIN(tst_RecordQueries)
#include "tst_RecordQueries.moc"
