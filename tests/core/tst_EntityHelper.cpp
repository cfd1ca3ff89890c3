/*
 * Exercises EntityHelper, which moves values between JSON dictionaries and record classes declared
 * through a field-list macro, together with the records' copy, assignment and cloneTo. Four local
 * record classes are declared: MappingBean and ContactBean on BaseBean, MoreMappingBean on
 * MappingBean, and EmptyBean with no fields. Tests feed parsed JSON into getPersonnalBean,
 * getPropDict and dictionaryToEntity and read fields back. Others turn records into forms, query
 * text and JSON text. A record from getPropDict keeps its row until first use, so tests check that
 * it matches a record filled at once, also when read from several threads.
 */
#include "core/EntityHelper.h"
#include "core/UserContentBean.h"

#include <QJsonDocument>
#include <QTest>
#include <QtConcurrent>

// Record classes of the shape the dealer service's records have.
#define MAPPINGBEAN_FIELDS(F) \
    F(Text, DadiID, setDadiID) \
    F(Text, CarTitle, setCarTitle) \
    F(List, BasicSet, setBasicSet) \
    F(Value, Extra, setExtra) \
    F(Text, sjtype, setSjtype) \
    F(Text, Price, setPrice)

class MappingBean : public BaseBean
{
    // Each F(kind, name, setter) entry adds a field of kind Text, List or Value; a fourth
    // argument, as on piclist below, gives another name the field is stored under.
    MORVALINE_RECORD(MappingBean, BaseBean, MAPPINGBEAN_FIELDS)
};
MORVALINE_RECORD_IMPL(MappingBean, BaseBean, MAPPINGBEAN_FIELDS)

#define CONTACTBEAN_FIELDS(F) \
    F(Text, DVLId, setDVLId) \
    F(Text, LinkmanMobile, setLinkmanMobile) \
    F(Text, LinkmanName, setLinkmanName) \
    F(Text, WebChatCode, setWebChatCode)

class ContactBean : public BaseBean
{
    MORVALINE_RECORD(ContactBean, BaseBean, CONTACTBEAN_FIELDS)
};
MORVALINE_RECORD_IMPL(ContactBean, BaseBean, CONTACTBEAN_FIELDS)

// A subclass: forms carry only what it declares itself.
#define MOREMAPPINGBEAN_FIELDS(F) \
    F(Text, submitType, setSubmitType) \
    F(Text, CarTitle, setCarTitle) \
    F(Text, piclist, setPiclist, "_piclist")

class MoreMappingBean : public MappingBean
{
    // CarTitle is declared again here, so it counts among the subclass's own fields in forms while
    // sharing its value with MappingBean's accessor.
    MORVALINE_RECORD(MoreMappingBean, MappingBean, MOREMAPPINGBEAN_FIELDS)
};
MORVALINE_RECORD_IMPL(MoreMappingBean, MappingBean, MOREMAPPINGBEAN_FIELDS)

#define EMPTYBEAN_FIELDS(F)
class EmptyBean : public BaseBean
{
    // With no fields, EmptyBean gives the null string from entityToStr.
    MORVALINE_RECORD(EmptyBean, BaseBean, EMPTYBEAN_FIELDS)
};
MORVALINE_RECORD_IMPL(EmptyBean, BaseBean, EMPTYBEAN_FIELDS)

namespace {
// No parse error is reported: malformed text yields an empty object.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class tst_EntityHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isEmptyValue_data();
    void isEmptyValue();
    void mapping_data();
    void mapping();
    void undeclaredKeysAreIgnored();
    void setterRuleForLowerCaseFields();
    void nestedValuesStayRaw();
    void getPersonnalBean();
    void getPropDict_data();
    void getPropDict();
    void keptRowGivesFilledRecord_data();
    void keptRowGivesFilledRecord();
    void keptRowReadFromThreads();
    void formHoldsOwnFieldsWithNullMarker();
    void queryText();
    void escapedForm();
    void cloneTo();
    void cloneToLeavesAbsentFields();
    void jsonReaderAndWriter();
};

void tst_EntityHelper::isEmptyValue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("empty");
    // Absent, null and the empty text, list and dictionary all count as empty; a single space,
    // zero, false and a list holding one null do not.
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true;
    QTest::newRow("empty text") << QJsonValue(QString(QLatin1String(""))) << true;
    QTest::newRow("empty list") << QJsonValue(QJsonArray()) << true;
    QTest::newRow("empty dictionary") << QJsonValue(QJsonObject()) << true;
    QTest::newRow("space") << QJsonValue(QStringLiteral(" ")) << false;
    QTest::newRow("zero") << QJsonValue(0) << false;
    QTest::newRow("false") << QJsonValue(false) << false;
    QTest::newRow("list") << QJsonValue(QJsonArray{QJsonValue()}) << false;
}

void tst_EntityHelper::isEmptyValue()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, empty);
    QCOMPARE(IsEmptyValue(value), empty);
    // The QVariant overload must agree with the QJsonValue one on every row.
    QCOMPARE(IsEmptyValue(value.toVariant()), empty);
}

void tst_EntityHelper::mapping_data()
{
    QTest::addColumn<QByteArray>("json"); // the value under "DadiID"
    QTest::addColumn<QString>("expected"); // the text the field holds
    QTest::newRow("integer") << QByteArray("12") << "12";
    QTest::newRow("negative") << QByteArray("-7") << "-7";
    QTest::newRow("fraction") << QByteArray("1.5") << "1.5";
    QTest::newRow("short fraction") << QByteArray("0.1") << "0.1";
    // An integral double loses its fraction: 12.0 is held as "12".
    QTest::newRow("integral double") << QByteArray("12.0") << "12";
    // The 17 digits survive exactly, which a double could not hold, so large integers are not
    // passed through floating point.
    QTest::newRow("large integer keeps digits") << QByteArray("20141201123456789") << "20141201123456789";
    QTest::newRow("largest 64-bit") << QByteArray("9223372036854775807") << "9223372036854775807";
    // Booleans are held as "1" and "0".
    QTest::newRow("true") << QByteArray("true") << "1";
    QTest::newRow("false") << QByteArray("false") << "0";
    QTest::newRow("null") << QByteArray("null") << "";
    QTest::newRow("empty text") << QByteArray("\"\"") << "";
    QTest::newRow("empty list") << QByteArray("[]") << "";
    QTest::newRow("empty dictionary") << QByteArray("{}") << "";
    QTest::newRow("text") << QByteArray("\"粤B 12345\"") << "粤B 12345";
    QTest::newRow("numeric text unchanged") << QByteArray("\"007\"") << "007";
}

void tst_EntityHelper::mapping()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    const QJsonObject dict = QJsonDocument::fromJson("{\"DadiID\":" + json + "}").object();
    QVERIFY(dict.contains(QStringLiteral("DadiID")));
    auto bean = EntityHelper::getPersonnalBean<MappingBean>(dict);
    QVERIFY(bean);
    // The key was present, so the field counts as set even when its value converted to the empty
    // string.
    QVERIFY(bean->isSet(QStringLiteral("DadiID")));
    QCOMPARE(bean->DadiID(), expected);
    QVERIFY(!bean->DadiID().isNull()); // empty, not absent
    QVERIFY(bean->CarTitle().isNull()); // not in the dictionary: absent
}

void tst_EntityHelper::undeclaredKeysAreIgnored()
{
    // "Unknown" and "MemberType" name no declared field of MappingBean.
    const QJsonObject dict =
        parse(R"({"DadiID":12,"CarTitle":"","BasicSet":[],"Unknown":"x","MemberType":"VIP"})");
    auto bean = EntityHelper::getPersonnalBean<MappingBean>(dict);
    QCOMPARE(bean->DadiID(), QStringLiteral("12"));
    QCOMPARE(bean->CarTitle(), QString(QLatin1String("")));
    QVERIFY(!bean->CarTitle().isNull());
    // An empty list becomes the empty text, not an empty list.
    QCOMPARE(bean->BasicSet(), QJsonValue(QString(QLatin1String(""))));
    QVERIFY(!bean->hasProperty(QStringLiteral("Unknown")));
    // An undeclared key leaves no trace: no property, and valueForKey gives an invalid QVariant.
    QVERIFY(!bean->valueForKey(QStringLiteral("Unknown")).isValid());
}

void tst_EntityHelper::setterRuleForLowerCaseFields()
{
    // "set" + key must name a setter: a key spelled like a lower-case field names none ...
    auto bean = EntityHelper::getPersonnalBean<MoreMappingBean>(parse(
        R"({"sjtype":"2","submitType":"3","id":"X1","user_id":"U","dr":1,"_piclist":"p","piclist":"q"})"));
    QVERIFY(bean->sjtype().isNull());
    QVERIFY(bean->submitType().isNull());
    // id, user_id and dr are not in the local field lists, yet they follow the same rule: their
    // lower-case keys leave them unset.
    QVERIFY(bean->id().isNull());
    QVERIFY(bean->user_id().isNull());
    QVERIFY(!bean->dr().isValid());
    // Neither the storage name "_piclist" nor the field name "piclist" forms setPiclist when
    // prefixed with "set", so piclist stays null.
    QVERIFY(bean->piclist().isNull());
    // ... while the capitalised key is exactly the setter's name (setSubmitType, setId).
    auto other = EntityHelper::getPersonnalBean<MoreMappingBean>(parse(R"({"SubmitType":"3","Id":"X2"})"));
    QCOMPARE(other->submitType(), QStringLiteral("3"));
    QCOMPARE(other->id(), QStringLiteral("X2"));
}

void tst_EntityHelper::nestedValuesStayRaw()
{
    // Nested lists and dictionaries are kept as JSON values, not mapped into records.
    auto bean = EntityHelper::getPersonnalBean<MappingBean>(parse(
        R"({"BasicSet":[{"CCDID":1,"CCName":"天窗","CCStatus":"1"}],"Extra":{"a":[1,2]},"CarTitle":["x"]})"));
    const QJsonValue list = bean->BasicSet();
    QVERIFY(list.isArray());
    QCOMPARE(list.toArray().first().toObject().value(QStringLiteral("CCName")).toString(),
             QStringLiteral("天窗"));
    // The inner CCDID stays a JSON number; the text conversion applies only to the top-level field
    // values.
    QCOMPARE(list.toArray().first().toObject().value(QStringLiteral("CCDID")).toInt(), 1); // not converted
    QVERIFY(bean->Extra().isObject());
    // A list under a text field is kept raw; its text reads as JSON.
    QVERIFY(bean->value(QStringLiteral("CarTitle")).typeId() == QMetaType::QJsonArray);
    QCOMPARE(bean->CarTitle(), QStringLiteral("[\"x\"]"));
}

void tst_EntityHelper::getPersonnalBean()
{
    // An unknown class name and an undefined value both give a null pointer.
    QVERIFY(!EntityHelper::getPersonnalBean(parse(R"({"DadiID":1})"), QStringLiteral("NoSuchBean")));
    QVERIFY(
        !EntityHelper::getPersonnalBean(QJsonValue(QJsonValue::Undefined), QStringLiteral("MappingBean")));
    BeanPtr byName = EntityHelper::getPersonnalBean(parse(R"({"DadiID":1})"), QStringLiteral("MappingBean"));
    QVERIFY(byName);
    // A record made by name reports that name and is the matching C++ type.
    QCOMPARE(byName->className(), QStringLiteral("MappingBean"));
    QVERIFY(byName->isA<MappingBean>());
    QCOMPARE(byName->value(QStringLiteral("DadiID")).toString(), QStringLiteral("1"));
    // Not a dictionary: a record with no field set.
    BeanPtr fromText =
        EntityHelper::getPersonnalBean(QJsonValue(QStringLiteral("oops")), QStringLiteral("MappingBean"));
    QVERIFY(fromText);
    // A value that is not a dictionary still yields a record, with nothing stored.
    QVERIFY(fromText->storedValues().isEmpty());
}

void tst_EntityHelper::getPropDict_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("ids"); // DadiID of each record; "-" for a record with no field set
    QTest::newRow("rows in order") << QByteArray(R"([{"DadiID":3},{"DadiID":"1"},{"DadiID":2}])")
                                   << QStringList{"3", "1", "2"};
    QTest::newRow("empty list gives nothing") << QByteArray("[]") << QStringList();
    // A dictionary where a list is expected gives no records, not one.
    QTest::newRow("not a list gives nothing") << QByteArray(R"({"DadiID":3})") << QStringList();
    // Each non-dictionary element still yields an empty record, so record i always comes from
    // element i.
    QTest::newRow("non-dictionary elements keep their place")
        << QByteArray(R"([{"DadiID":1},"text",null,7,[1],{"DadiID":2}])")
        << QStringList{"1", "-", "-", "-", "-", "2"};
}

void tst_EntityHelper::getPropDict()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, ids);
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    // The test picks whichever container the text holds, so the dictionary row reaches getPropDict
    // as an object.
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    const auto records = EntityHelper::getPropDict<MappingBean>(value);
    QCOMPARE(records.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        QVERIFY(records.at(i));
        if (ids.at(i) == QLatin1String("-"))
            QVERIFY(records.at(i)->storedValues().isEmpty());
        else
            QCOMPARE(records.at(i)->DadiID(), ids.at(i));
    }
    // The by-name overload gives the same count; an unknown name gives none.
    QCOMPARE(EntityHelper::getPropDict(value, QStringLiteral("MappingBean")).size(), ids.size());
    QVERIFY(EntityHelper::getPropDict(value, QStringLiteral("NoSuchBean")).isEmpty());
}

void tst_EntityHelper::keptRowGivesFilledRecord_data()
{
    QTest::addColumn<QByteArray>("json"); // one row
    QTest::addColumn<QString>("first"); // how the record is first used
    // One row covers each path: a 17-digit integer, a list, an empty dictionary, a double, a null
    // under Sjtype, SubmitType and Id spelled to match their setters, and an undeclared key.
    const QByteArray row(
        R"({"DadiID":20141201123456789,"CarTitle":"大众","BasicSet":[{"CCName":"天窗"}],"Extra":{},)"
        R"("Price":8.5,"Sjtype":null,"SubmitType":"2","Id":"X1","Unknown":true})");
    // Every first-use path runs on the same row.
    for (const char *first : {"read", "write", "copy", "clone", "stored values", "assign", "peek"}) {
        QTest::newRow(first) << row << QString::fromLatin1(first);
    }
    // Edge rows: an empty row, a row whose keys match no setter, and peeking at an empty row.
    QTest::newRow("empty row") << QByteArray("{}") << QStringLiteral("read");
    QTest::newRow("only unknown keys") << QByteArray(R"({"x":1,"sjtype":"2"})") << QStringLiteral("read");
    QTest::newRow("peek, empty row") << QByteArray("{}") << QStringLiteral("peek");
}

// A record that kept its row holds, however it is first used, what filling it at once gives.
void tst_EntityHelper::keptRowGivesFilledRecord()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, first);
    const QJsonObject row = QJsonDocument::fromJson(json).object();
    auto filled = MoreMappingBean::create();
    // The reference record is filled eagerly; every path compares the kept record against it.
    EntityHelper::dictionaryToEntity(row, filled.data());

    // value(0) gives a null pointer if getPropDict returned nothing, which the next check catches.
    const auto kept = EntityHelper::getPropDict<MoreMappingBean>(QJsonArray{row}).value(0);
    QVERIFY(kept);
    QVariantMap expected = filled->storedValues();
    QVariantMap got;
    if (first == QLatin1String("read")) {
        QCOMPARE(kept->CarTitle(), filled->CarTitle());
        got = kept->storedValues();
    } else if (first == QLatin1String("write")) {
        // Writing one field first must still leave every other field converted from the row, so
        // both records get the same write before comparing.
        kept->setCarTitle(QStringLiteral("改"));
        filled->setCarTitle(QStringLiteral("改"));
        expected = filled->storedValues();
        got = kept->storedValues();
    } else if (first == QLatin1String("copy")) {
        got = kept->copy()->storedValues();
    } else if (first == QLatin1String("clone")) {
        // cloneTo may not carry every field, so the kept record's clone is compared with the
        // reference's clone rather than with the reference itself.
        auto target = MoreMappingBean::create();
        kept->cloneTo(target.data());
        auto expectedTarget = MoreMappingBean::create();
        filled->cloneTo(expectedTarget.data());
        expected = expectedTarget->storedValues();
        got = target->storedValues();
    } else if (first == QLatin1String("stored values")) {
        got = kept->storedValues();
    } else if (first == QLatin1String("peek")) {
        // Every field read alone from the kept row, before anything converts it.
        for (int slot = 0; slot < MoreMappingBean::staticRecordClass().slotCount(); ++slot)
            QCOMPARE(kept->peekTextAt(slot), filled->textAt(slot));
        got = kept->storedValues();
    } else if (first == QLatin1String("assign")) {
        // Both copy assignment and copy construction from a kept record must give the filled
        // values.
        MoreMappingBean assigned;
        assigned = *kept;
        const MoreMappingBean constructed(*kept);
        QCOMPARE(constructed.storedValues(), expected);
        got = assigned.storedValues();
    }
    QCOMPARE(got, expected);
    // expected may have been replaced by the clone's values, so the kept record itself is compared
    // with the reference, except after the write, where expected holds the written state.
    QCOMPARE(kept->storedValues(), first == QLatin1String("write") ? expected : filled->storedValues());
}

void tst_EntityHelper::keptRowReadFromThreads()
{
    QJsonArray rows;
    // Row i holds DadiID i, a title ending in i and Price 1.5, so every reader knows what each
    // record should give.
    for (int i = 0; i < 200; ++i)
        rows.append(QJsonObject{{"DadiID", i}, {"CarTitle", QStringLiteral("车%1").arg(i)}, {"Price", 1.5}});
    const auto records = EntityHelper::getPropDict<MappingBean>(rows);
    QCOMPARE(records.size(), 200);
    // Four readers of every record at once: each sees the converted values.
    const QList<int> readers{0, 1, 2, 3};
    // blockingMapped runs one reader per list element on the global thread pool and waits for all;
    // each reader walks every record, so first reads of the same kept records can overlap.
    const QList<bool> results = QtConcurrent::blockingMapped(readers, [&records](int) {
        bool ok = true;
        for (int i = 0; i < records.size(); ++i) {
            ok = ok && records.at(i)->DadiID() == QString::number(i) &&
                 records.at(i)->CarTitle() == QStringLiteral("车%1").arg(i) &&
                 records.at(i)->Price() == QLatin1String("1.5");
        }
        return ok;
    });
    // Each of the four readers must have seen every value converted.
    QCOMPARE(results, (QList<bool>{true, true, true, true}));
}

void tst_EntityHelper::formHoldsOwnFieldsWithNullMarker()
{
    auto bean = MoreMappingBean::create();
    bean->setId(QStringLiteral("ID1")); // inherited from BaseBean: left out
    bean->setDadiID(QStringLiteral("77")); // inherited from MappingBean: left out
    bean->setSubmitType(QStringLiteral("2"));
    bean->setCarTitle(QString(QLatin1String(""))); // declared again by the subclass: in
    // The form holds only the fields MoreMappingBean declares itself; inherited Id and DadiID are
    // left out. QJsonObject keys come back sorted.
    const QJsonObject form = EntityHelper::entityToDictionary(*bean);
    QCOMPARE(form.keys(), (QStringList{"CarTitle", "piclist", "submitType"}));
    QCOMPARE(form.value(QStringLiteral("submitType")).toString(), QStringLiteral("2"));
    QCOMPARE(form.value(QStringLiteral("CarTitle")), QJsonValue(QString(QLatin1String(""))));
    // The unset field appears under its field name "piclist" with a null value, not left out.
    QVERIFY(form.value(QStringLiteral("piclist")).isNull()); // absent: the null marker

    // The redeclared field is one value shared with the base class's accessor.
    QCOMPARE(static_cast<MappingBean *>(bean.data())->CarTitle(), QString(QLatin1String("")));

    // Converting a list gives one form per record, equal to converting each record alone.
    const QJsonArray forms = EntityHelper::entityArrayToArray(toBeanList(QList{bean}));
    QCOMPARE(forms.size(), 1);
    QCOMPARE(forms.first().toObject(), form);
}

void tst_EntityHelper::queryText()
{
    auto contact = ContactBean::create();
    contact->setDVLId(QStringLiteral("0"));
    contact->setLinkmanMobile(QStringLiteral("1"));
    contact->setLinkmanName(QStringLiteral("A"));
    contact->setWebChatCode(QString(QLatin1String("")));
    // The text starts with "?" and joins key=value pairs with "&"; a set empty field still writes
    // its key.
    QCOMPARE(EntityHelper::entityToStr(*contact),
             QStringLiteral("?DVLId=0&LinkmanMobile=1&LinkmanName=A&WebChatCode="));
    contact->setWebChatCode(QString()); // absent writes an empty value too
    contact->setLinkmanName(QStringLiteral("A&B")); // not escaped here
    QCOMPARE(EntityHelper::entityToStr(*contact),
             QStringLiteral("?DVLId=0&LinkmanMobile=1&LinkmanName=A&B&WebChatCode="));
    // A record with no fields gives the null string, not a lone "?".
    QCOMPARE(EntityHelper::entityToStr(*EmptyBean::create()), QString());
}

void tst_EntityHelper::escapedForm()
{
    auto contact = ContactBean::create();
    contact->setLinkmanName(QStringLiteral("王 五&x=1"));
    // Only set fields appear; LinkmanName is the only one set here.
    const QJsonObject form = EntityHelper::entityUtf8ToDictionary(*contact);
    QCOMPARE(form.keys(), QStringList{"LinkmanName"});
    // Non-ASCII characters become percent escapes of their UTF-8 bytes and the space becomes %20,
    // while "&" and "=" pass through unchanged.
    QCOMPARE(form.value(QStringLiteral("LinkmanName")).toString(),
             QStringLiteral("%E7%8E%8B%20%E4%BA%94&x=1"));
}

void tst_EntityHelper::cloneTo()
{
    auto more = MoreMappingBean::create();
    more->setId(QStringLiteral("row-1"));
    more->setDr(1);
    more->setDadiID(QStringLiteral("55"));
    more->setCarTitle(QStringLiteral("Title"));
    more->setBasicSet(QJsonArray{1, 2});
    more->setPiclist(QStringLiteral("a,b"));
    more->setSubmitType(QStringLiteral("2"));

    auto plain = MappingBean::create();
    more->cloneTo(plain.data());
    // Cloning from subclass to base class carries the shared fields, the inherited id and dr among
    // them.
    QCOMPARE(plain->id(), QStringLiteral("row-1"));
    QCOMPARE(plain->dr().toInt(), 1);
    QCOMPARE(plain->DadiID(), QStringLiteral("55"));
    QCOMPARE(plain->CarTitle(), QStringLiteral("Title"));
    QCOMPARE(plain->BasicSet(), QJsonValue(QJsonArray{1, 2})); // same value, unchanged

    // Fields stored under another name are not carried: the source's "_piclist" names no
    // property of the target.
    auto target = MoreMappingBean::create();
    more->cloneTo(target.data());
    QVERIFY(target->piclist().isNull());
    // Fields whose names match on both sides are carried.
    QCOMPARE(target->submitType(), QStringLiteral("2"));

    more->cloneTo(nullptr); // nothing happens
}

void tst_EntityHelper::cloneToLeavesAbsentFields()
{
    auto source = MappingBean::create();
    source->setDadiID(QStringLiteral("1"));
    auto target = MappingBean::create();
    target->setCarTitle(QStringLiteral("kept"));
    target->setDadiID(QStringLiteral("old"));
    source->cloneTo(target.data());
    // cloneTo writes only the fields set on the source: CarTitle, unset there, keeps the target's
    // value, while DadiID is overwritten.
    QCOMPARE(target->CarTitle(), QStringLiteral("kept"));
    QCOMPARE(target->DadiID(), QStringLiteral("1"));
}

void tst_EntityHelper::jsonReaderAndWriter()
{
    // The writer gives compact JSON text with no spaces.
    QCOMPARE(EntityHelper::JSONRepresentation(QJsonArray{1, QStringLiteral("a")}),
             QStringLiteral("[1,\"a\"]"));
    // A bare string is not a JSON document: the writer warns and returns the null string.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^-JSONRepresentation failed. Error is: ")));
    QVERIFY(EntityHelper::JSONRepresentation(QJsonValue(QStringLiteral("text"))).isNull());

    QVERIFY(EntityHelper::JSONValue(QStringLiteral(R"({"a":1})")).isObject());
    QVERIFY(EntityHelper::JSONValue(QStringLiteral("[1,2]")).isArray());
    // ignoreMessage matches a single message, so each failing call needs its own.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^-JSONValue failed. Error is: ")));
    QVERIFY(EntityHelper::JSONValue(QStringLiteral("{\"a\":")).isUndefined());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^-JSONValue failed. Error is: ")));
    // The empty string is malformed too and gives an undefined value.
    QVERIFY(EntityHelper::JSONValue(QString()).isUndefined());

    // Round trip of a record's list field through the writer and the reader.
    const QString text = EntityHelper::JSONRepresentation(QJsonArray{QJsonObject{{"PictureName", "a.jpg"}}});
    // A list written as text and read back keeps its nested dictionary, as a record's list field
    // would be stored.
    QCOMPARE(EntityHelper::JSONValue(text).toArray().first().toObject().value("PictureName").toString(),
             QStringLiteral("a.jpg"));
}

QTEST_GUILESS_MAIN(tst_EntityHelper)
#include "tst_EntityHelper.moc"
