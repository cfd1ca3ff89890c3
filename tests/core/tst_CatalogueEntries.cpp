// Reading the car catalogue's lists into typed entries: every reply shape the service has sent,
// fields missing or sent as numbers, junk where an entry belongs, empty lists and a Data that is
// no list at all.
#include "core/CatalogueEntries.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Parses the text as JSON and returns its QVariant form, with arrays as QVariantList and objects
// as QVariantMap. Text that fails to parse comes back as a plain string QVariant, so a row can
// feed the readers a Data that is not a list at all.
QVariant json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        return QVariant(QString::fromUtf8(text)); // a Data that is no JSON at all
    return doc.toVariant();
}

// "id=name" of an entry; a model adds "@year".
QString entryText(const CatalogueBrand &b)
{
    // An empty id or name still leaves the '=' in place, which is how rows such as ":=无号,5=,="
    // show missing fields.
    return b.id + QLatin1Char('=') + b.name;
}
QString entryText(const CatalogueSeries &s)
{
    return s.id + QLatin1Char('=') + s.name;
}
QString entryText(const CatalogueModel &m)
{
    // The '@' and year are always appended, so a model with no year reads as "=m1@".
    return m.id + QLatin1Char('=') + m.name + QLatin1Char('@') + m.yearType;
}

// "A:1=A1,3=A2|B:2=B1" of groups.
template<typename Entry>
QString summary(const QList<CatalogueGroup<Entry>> &groups)
{
    QStringList parts;
    for (const CatalogueGroup<Entry> &group : groups) {
        QStringList entries;
        for (const Entry &entry : group.entries)
            entries << entryText(entry);
        // A group with no entries still gives "title:", which lets series rows show a maker with
        // no list. An empty group list joins to "", the expected text for every empty or non-list
        // Data.
        parts << group.title + QLatin1Char(':') + entries.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char('|'));
}

// Flat counterpart of summary() for the "models" rows: one comma-joined line with no group titles.
QString modelList(const QList<CatalogueModel> &models)
{
    QStringList entries;
    for (const CatalogueModel &model : models)
        entries << entryText(model);
    return entries.join(QLatin1Char(','));
}

} // namespace

// Each private slot is a test that QTest runs. readsEveryList runs once for each row that
// readsEveryList_data adds.
class tst_CatalogueEntries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEveryList_data();
    void readsEveryList();
    void entriesKeepTheDictionaryAsSent();
};

void tst_CatalogueEntries::readsEveryList_data()
{
    QTest::addColumn<QString>("list"); // brands, series, models (flat), years (models by year)
    QTest::addColumn<QVariant>("data");
    // The expected text, in the shape that summary() or modelList() builds.
    QTest::addColumn<QString>("read");

    // Ids sent as numbers are expected back as text, and groups keep the order in which they were
    // sent.
    QTest::newRow("brands: letter groups, ids as numbers")
        << "brands"
        << json(R"([{"GroupName":"A","Value":[{"bs_Id":1,"bs_Name":"奥迪"},{"bs_Id":3,"bs_Name":"阿尔法"}]},
                    {"GroupName":"B","Value":[{"bs_Id":2,"bs_Name":"宝马"}]}])")
        << "A:1=奥迪,3=阿尔法|B:2=宝马";
    QTest::newRow("brands: ids as text")
        << "brands" << json(R"([{"GroupName":"A","Value":[{"bs_Id":"12","bs_Name":"奥迪"}]}])")
        << "A:12=奥迪";
    // With no GroupName the title is empty, which gives the leading ':'. The empty object {} is
    // kept as an entry that reads "=", not dropped as junk.
    QTest::newRow("brands: missing id, name and letter read as empty")
        << "brands" << json(R"([{"Value":[{"bs_Name":"无号"},{"bs_Id":5},{}]}])") << ":=无号,5=,=";
    // A null id reads as empty and the number name 7 reads as "7". The id 7.5 reads as "7.5", so
    // numbers are not rounded.
    QTest::newRow("brands: null and odd values")
        << "brands"
        << json(R"([{"GroupName":"C","Value":[{"bs_Id":null,"bs_Name":7},{"bs_Id":7.5,"bs_Name":"x"}]}])")
        << "C:=7,7.5=x";
    // Flat brands are gathered by letter in the order each letter first appears. A collects 1 and
    // 3 even though B arrives between them.
    QTest::newRow("brands: flat, letter on each brand")
        << "brands"
        << json(R"([{"GroupName":"A","bs_Id":1,"bs_Name":"A1"},{"GroupName":"B","bs_Id":2,"bs_Name":"B1"},
                    {"GroupName":"A","bs_Id":3,"bs_Name":"A2"}])")
        << "A:1=A1,3=A2|B:2=B1";
    // A later "A" group and a flat "A" brand both append to the first A group, so A keeps its
    // first place ahead of B.
    QTest::newRow("brands: a letter sent twice joins its first group, groups and flat mixed")
        << "brands" << json(R"([{"GroupName":"A","Value":[{"bs_Name":"A1"}]},{"GroupName":"B","bs_Name":"B1"},
                    {"GroupName":"A","Value":[{"bs_Name":"A2"}]},{"GroupName":"A","bs_Name":"A3"}])")
        << "A:=A1,=A2,=A3|B:=B1";
    // Numbers, strings, null and arrays are skipped both as groups and as brands. Groups whose
    // Value is not a list, or is empty or null, yield no group at all.
    QTest::newRow("brands: junk left out, groups without brands gone")
        << "brands"
        << json(
               R"([1,"x",null,[],{"GroupName":"A","Value":[2,{"bs_Name":"A1"},null]},{"GroupName":"B","Value":"x"},
                    {"GroupName":"C","Value":[]},{"GroupName":"D","Value":null}])")
        << "A:=A1";
    QTest::newRow("brands: empty list") << "brands" << json("[]") << "";
    QTest::newRow("brands: Data no list") << "brands" << json("not json") << "";
    // An object shaped like a single group is still not a list, so nothing is read from it.
    QTest::newRow("brands: Data a dictionary") << "brands" << json(R"({"GroupName":"A","Value":[]})") << "";

    // Maker titles and order are kept as sent, and SerialID reads as text whether it arrives as a
    // number or a string.
    QTest::newRow("series: makers' groups as sent")
        << "series" << json(R"([{"BrandName":"一汽-大众","SerialDetail":[{"SerialID":901,"SerialName":"速腾"},
                                                            {"SerialID":"902","SerialName":"迈腾"}]},
                    {"BrandName":"上汽大众","SerialDetail":[{"SerialID":903,"SerialName":"帕萨特"}]}])")
        << "一汽-大众:901=速腾,902=迈腾|上汽大众:903=帕萨特";
    // Unlike brands, series groups are never merged by title.
    QTest::newRow("series: a maker sent twice stays twice")
        << "series"
        << json(
               R"([{"BrandName":"M","SerialDetail":[{"SerialName":"s1"}]},{"BrandName":"M","SerialDetail":[{"SerialName":"s2"}]}])")
        << "M:=s1|M:=s2";
    // Unlike brands, a group whose SerialDetail is missing or not a list still shows, with no
    // rows. A group with no BrandName gets an empty title.
    QTest::newRow("series: a group with no series list shows no rows")
        << "series"
        << json(
               R"([{"BrandName":"甲"},{"BrandName":"乙","SerialDetail":"x"},{"SerialDetail":[{"SerialID":1}]}])")
        << "甲:|乙:|:1=";
    QTest::newRow("series: junk left out")
        << "series" << json(R"([3,"x",{"BrandName":"M","SerialDetail":[null,{"SerialName":"s"},[]]}])")
        << "M:=s";
    QTest::newRow("series: empty list") << "series" << json("[]") << "";
    // A JSON string as Data gives no groups.
    QTest::newRow("series: Data no list") << "series" << json(R"("x")") << "";

    // The model year 2013, sent as a number, reads as the text "2013".
    QTest::newRow("models: in the order sent")
        << "models"
        << json(
               R"([{"car_Id":9011,"car_Name":"m1","car_YearType":"2014"},{"car_Id":"9012","car_Name":"m2","car_YearType":2013}])")
        << "9011=m1@2014,9012=m2@2013";
    // The junk items 7 and null are dropped, while {} is kept, which leaves three entries.
    QTest::newRow("models: missing fields and junk")
        << "models" << json(R"([{"car_Name":"m1"},7,null,{"car_Id":3},{}])") << "=m1@,3=@,=@";
    QTest::newRow("models: empty list") << "models" << json("[]") << "";
    QTest::newRow("models: Data no list") << "models" << json(R"({"car_Id":1})") << "";
    // Groups are titled by model year in first-seen order. A model with no year forms its own
    // group with an empty title, and each entry keeps its year in its text.
    QTest::newRow("years: grouped by model year in the order first seen")
        << "years" << json(R"([{"car_Name":"m1","car_YearType":"2014"},{"car_Name":"m2","car_YearType":2013},
                    {"car_Name":"m3","car_YearType":2014},{"car_Name":"m4"}])")
        << "2014:=m1@2014,=m3@2014|2013:=m2@2013|:=m4@";
    QTest::newRow("years: empty list") << "years" << json("[]") << "";
}

void tst_CatalogueEntries::readsEveryList()
{
    QFETCH(QString, list);
    QFETCH(QVariant, data);
    QFETCH(QString, read);
    QString got;
    // The list column picks the reader. Any other value, here only "years", runs models() and then
    // modelsByYear(), so the years rows also exercise models().
    if (list == QLatin1String("brands"))
        got = summary(CatalogueEntries::brandGroups(data));
    else if (list == QLatin1String("series"))
        got = summary(CatalogueEntries::seriesGroups(data));
    else if (list == QLatin1String("models"))
        got = modelList(CatalogueEntries::models(data));
    else
        got = summary(CatalogueEntries::modelsByYear(CatalogueEntries::models(data)));
    QCOMPARE(got, read);
}

// An entry hands on the dictionary it came from, every key included, so a chosen car stored in
// that form reads back the same.
void tst_CatalogueEntries::entriesKeepTheDictionaryAsSent()
{
    // The brand carries an extra "Logo" key that no typed member names.
    const QVariant data =
        json(R"([{"GroupName":"D","Value":[{"bs_Id":9,"bs_Name":"大众","Logo":"x.png"}]}])");
    const QList<CatalogueBrandGroup> groups = CatalogueEntries::brandGroups(data);
    QCOMPARE(groups.size(), 1);
    const CatalogueBrand brand = groups.first().entries.value(0);
    // fields must equal the inner dictionary exactly as parsed, extra key included.
    QCOMPARE(brand.fields,
             data.toList().first().toMap().value(QStringLiteral("Value")).toList().first().toMap());
    QCOMPARE(brand.fields.value(QStringLiteral("Logo")).toString(), QStringLiteral("x.png"));
    // A brand read with an id and a name is not empty.
    QVERIFY(!brand.isEmpty());

    // fromMap turns numbers into text, so 9011 becomes "9011" and 2013 becomes "2013". fields
    // still holds all three keys, including "x", which no typed member uses.
    const CatalogueModel model = CatalogueModel::fromMap({{QStringLiteral("car_Id"), 9011},
                                                          {QStringLiteral("car_YearType"), 2013},
                                                          {QStringLiteral("x"), true}});
    QCOMPARE(model.id, QStringLiteral("9011"));
    QCOMPARE(model.yearType, QStringLiteral("2013"));
    QCOMPARE(model.fields.size(), 3);
    // A model built from an empty map and a default series both count as empty.
    QVERIFY(CatalogueModel::fromMap({}).isEmpty());
    QVERIFY(CatalogueSeries().isEmpty());
}

QTEST_GUILESS_MAIN(tst_CatalogueEntries)
#include "tst_CatalogueEntries.moc"
