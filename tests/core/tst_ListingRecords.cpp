/*
 * Tests the records behind a car listing: the stored outbox record CarMoreDeatilBean, the list row
 * CarListBean made from it, the detail record CarDeatilBean, and the photo and feature records a
 * listing holds. Replies are written as JSON text, parsed by the local json() helper and turned
 * into records through EntityHelper::getPersonnalBean, then checked field by field. The tests
 * cover the stored field layout, how a reply fills fields by key, how the PicList and BasicSet
 * values become record lists and stored texts, and the helpers that split photo texts and pick a
 * cover photo.
 */
#include "core/BasicSetBean.h"
#include "core/CarDeatilBean.h"
#include "core/CarListBean.h"
#include "core/CarMoreDeatilBean.h"
#include "core/EntityHelper.h"
#include "core/PicListBean.h"
#include "tests/support/TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// Returns the top-level array when the text parses to one, otherwise the top-level object; text
// that fails to parse gives a null document, which is not an array, so the result is an empty
// object.
QJsonValue json(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (doc.isArray())
        return doc.array();
    return doc.object();
}

// Collects each stored field's storage name in the order storedFields() yields them, so column
// layouts can be compared as plain string lists.
QStringList storageNames(const RecordClass &cls)
{
    QStringList names;
    for (const FieldInfo &f : cls.storedFields())
        names.append(f.storage);
    return names;
}
} // namespace

class tst_ListingRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedFieldsOfTheOutboxRecord();
    void listRowOfStoredListing_data();
    void listRowOfStoredListing();
    void listRowLeavesServerFieldsEmpty();
    void detailReplyFillsByKey();
    void wrongShapeReplyGivesEmptyFields();
    void initWithCarDeatilBeanWritesTextsOnSameRecord_data();
    void initWithCarDeatilBeanWritesTextsOnSameRecord();
    void picObjListRebuilding_data();
    void picObjListRebuilding();
    void basicSetObjListFromBasicSet();
    void basicSetCopyIsIndependent();
    void detailCopyFromAnyRecord();
    void photoTexts_data();
    void photoTexts();

private:
    // Held for the life of the test object, so every test runs while this TempHome exists.
    TempHome m_home;
};

// The outbox table's columns come from these fields: BaseBean's four, the detail's 37 and the
// phone's 16 (CarName declared again shares the detail's field), in declaration order.
void tst_ListingRecords::storedFieldsOfTheOutboxRecord()
{
    const RecordClass &cls = CarMoreDeatilBean::staticRecordClass();
    const QStringList names = storageNames(cls);
    QCOMPARE(names.size(), 57);
    QCOMPARE(names.mid(0, 4), (QStringList{"id", "user_id", "dr", "_dr"}));
    // Index 4 is the detail's first field and index 40 its last (4 + 37 - 1 = 40), so the phone
    // record's own stored fields begin at 41.
    QCOMPARE(names.at(4), QStringLiteral("BasicSet"));
    QCOMPARE(names.at(40), QStringLiteral("IsIncTransFee"));
    QCOMPARE(
        names.mid(41),
        (QStringList{"PictureEditTypeStr", "PictureFilePathStr", "PictureUppIDStr", "DadiId", "OperationType",
                     "CarTypeConfig", "submitType", "statusType", "CarPicName", "PicListStr", "BasicSetStr",
                     "PicOBJList", "BasicSetOBJList", "isNewCarInfo", "mayHaveBeenSent", "_piclist"}));
    QCOMPARE(names.count(QStringLiteral("CarName")), 1);
    QCOMPARE(CarDeatilBean::staticRecordClass().declaredFields().size(), 37);
    // The phone record declares 17 fields, one more than the 16 it adds to storage, because its
    // repeated CarName is counted here but shares the detail's column.
    QCOMPARE(cls.declaredFields().size(), 17);
    QCOMPARE(CarMoreDeatilBean().tableName(), QStringLiteral("TB_CARMOREDEATIL"));

    // CarName is one value, whichever class's accessor writes it.
    CarMoreDeatilBean listing;
    // The cast picks CarDeatilBean's setter, so the write does not go through CarMoreDeatilBean's
    // own accessor while the read does.
    static_cast<CarDeatilBean &>(listing).setCarName(QStringLiteral("速腾"));
    QCOMPARE(listing.CarName(), QStringLiteral("速腾"));

    // The list row's fields in their order.
    QCOMPARE(storageNames(CarListBean::staticRecordClass()).mid(4),
             (QStringList{"IsLocalData", "BuyCarDate", "CarPicUrl", "CarTitle", "DisplayPrice",
                          "DrivingMileage", "LastModifyTime", "DadiID", "DadiMsg", "DadiNumber", "DadiStatus",
                          "DadiUrl", "submitType", "mayHaveBeenSent", "LinkMan", "Contact"}));
}

void tst_ListingRecords::listRowOfStoredListing_data()
{
    QTest::addColumn<QVariant>("dadiId"); // invalid: never set
    QTest::addColumn<QString>("carTitle"); // null: never set
    QTest::addColumn<QString>("expectedDadiID");
    QTest::addColumn<QString>("expectedTitle");

    // A missing or empty DadiId expects DadiID "0", and a null or empty CarTitle expects CarName
    // in its place; an explicit "0" stays "0".
    QTest::newRow("no DadiId, no title") << QVariant() << QString() << "0"
                                         << "朗逸 2013款 1.6L 自动";
    QTest::newRow("empty DadiId, empty title") << QVariant(QString("")) << QString("") << "0"
                                               << "朗逸 2013款 1.6L 自动";
    QTest::newRow("DadiId and title") << QVariant(QString("20481")) << QString("大众朗逸 准新车") << "20481"
                                      << "大众朗逸 准新车";
    QTest::newRow("DadiId zero") << QVariant(QString("0")) << QString("标题") << "0"
                                 << "标题";
}

void tst_ListingRecords::listRowOfStoredListing()
{
    QFETCH(QVariant, dadiId);
    QFETCH(QString, carTitle);
    QFETCH(QString, expectedDadiID);
    QFETCH(QString, expectedTitle);

    // Every other field gets a fixed value, so the data rows differ only in DadiId and CarTitle.
    CarMoreDeatilBean stored;
    stored.setId(QStringLiteral("6B1F0C2E9A4D4E7B8C1D2E3F4A5B6C7D"));
    // An invalid QVariant leaves DadiId never set, which differs from setting it to the empty
    // text.
    if (dadiId.isValid())
        stored.setDadiId(dadiId.toString());
    stored.setCarTitle(carTitle);
    stored.setCarName(QStringLiteral("朗逸 2013款 1.6L 自动"));
    stored.setSalePrice(QStringLiteral("8.5"));
    stored.setLicensedTime(QStringLiteral("2013-5"));
    stored.setDrivingMileage(QStringLiteral("3.2"));
    stored.setCarPicName(QStringLiteral("A1B2.jpg"));
    stored.setStatusType(QStringLiteral("3"));
    stored.setSubmitType(QStringLiteral("2"));

    // The row must take the id and map SalePrice to DisplayPrice, LicensedTime to BuyCarDate,
    // CarPicName to CarPicUrl and statusType to DadiStatus, as the comparisons below require.
    const CarListBeanPtr row = CarListBean::initWithNewCarBean(stored);
    QCOMPARE(row->id(), stored.id());
    QCOMPARE(row->DadiID(), expectedDadiID);
    QCOMPARE(row->CarTitle(), expectedTitle);
    QCOMPARE(row->DisplayPrice(), QStringLiteral("8.5"));
    QCOMPARE(row->BuyCarDate(), QStringLiteral("2013-5"));
    QCOMPARE(row->DrivingMileage(), QStringLiteral("3.2"));
    QCOMPARE(row->CarPicUrl(), QStringLiteral("A1B2.jpg"));
    QCOMPARE(row->DadiStatus(), QStringLiteral("3"));
    QCOMPARE(row->submitType(), QStringLiteral("2"));
    // IsLocalData marks a row built from a stored listing.
    QVERIFY(row->IsLocalData());
}

void tst_ListingRecords::listRowLeavesServerFieldsEmpty()
{
    CarMoreDeatilBean stored;
    stored.setDadiId(QStringLiteral("7"));
    stored.setMobilePhone(QStringLiteral("13800000000"));
    stored.setLinkManName(QStringLiteral("王经理"));
    const CarListBeanPtr row = CarListBean::initWithNewCarBean(stored);
    // These fields stay unset on a row made from a stored listing, even though this listing has
    // MobilePhone and LinkManName that could have filled LinkMan and Contact.
    for (const QString name : {"DadiMsg", "DadiUrl", "LinkMan", "Contact", "LastModifyTime", "DadiNumber"})
        QVERIFY2(!row->isSet(name), qPrintable(name));
    // A server row is never local.
    QVERIFY(!CarListBean().IsLocalData());
}

void tst_ListingRecords::detailReplyFillsByKey()
{
    // The reply mixes value types on purpose: numbers, a boolean, null, an empty array, a key the
    // record lacks and a lower-case submitType.
    const QJsonValue result = json(R"({"CarTitle":"大众 朗逸","SalePrice":8.5,"CarId":12,"PageViewCount":0,
        "PicList":[{"PictureName":"a.jpg","PictureMd5":"0A1B","PicturePathBig":"http://x/a_b.jpg"}],
        "BasicSet":[],"Unknown":"x","submitType":"3","IsIncTransFee":true,"LinkManId2":null})");
    const CarMoreDeatilBeanPtr detail = EntityHelper::getPersonnalBean<CarMoreDeatilBean>(result);
    QVERIFY(detail);
    QCOMPARE(detail->CarTitle(), QStringLiteral("大众 朗逸"));
    // Numbers arrive as their text: 8.5 becomes "8.5" and 12 becomes "12", and 0 is still filled
    // as "0".
    QCOMPARE(detail->SalePrice(), QStringLiteral("8.5"));
    QCOMPARE(detail->CarId(), QStringLiteral("12"));
    QCOMPARE(detail->PageViewCount(), QStringLiteral("0"));
    // A JSON true is stored as "1", and null as the empty text.
    QCOMPARE(detail->IsIncTransFee(), QStringLiteral("1"));
    QCOMPARE(detail->LinkManId2(), QStringLiteral(""));
    QVERIFY(detail->PicList().isArray());
    // An empty list arrives as the empty text; a lower-case key fills nothing.
    QCOMPARE(detail->BasicSet(), QJsonValue(QStringLiteral("")));
    QVERIFY(!detail->isSet(QStringLiteral("submitType")));
    // PicOBJList is made from the PicList array, one photo record per element.
    QCOMPARE(detail->PicOBJList().size(), 1);
    // serverName joins PictureName and PictureMd5 with a comma: "a.jpg" and "0A1B" give
    // "a.jpg,0A1B".
    QCOMPARE(detail->PicOBJList().first()->serverName(), QStringLiteral("a.jpg,0A1B"));
    QVERIFY(detail->BasicSetOBJList().isEmpty());
}

void tst_ListingRecords::wrongShapeReplyGivesEmptyFields()
{
    // A list where the detail object is expected, and a detail whose lists are objects or texts.
    const CarMoreDeatilBeanPtr fromList = EntityHelper::getPersonnalBean<CarMoreDeatilBean>(json(R"([1,2])"));
    // A top-level array still yields a record, only with no field filled.
    QVERIFY(fromList);
    QVERIFY(!fromList->isSet(QStringLiteral("CarTitle")));
    QVERIFY(fromList->PicOBJList().isEmpty());

    const CarMoreDeatilBeanPtr odd = EntityHelper::getPersonnalBean<CarMoreDeatilBean>(
        json(R"({"PicList":{"PictureName":"a.jpg"},"BasicSet":"none","CarTitle":["x"]})"));
    QVERIFY(odd);
    // An object or a text where a list is expected gives empty record lists, not an error.
    QVERIFY(odd->PicOBJList().isEmpty());
    QVERIFY(odd->BasicSetOBJList().isEmpty());
    // Building the stored texts from such a record writes empty PicListStr and BasicSetStr.
    CarMoreDeatilBean::initWithCarDeatilBean(odd);
    QVERIFY(odd->PicListStr().isEmpty());
    QVERIFY(odd->BasicSetStr().isEmpty());
    const CarListBeanPtr row = CarListBean::initWithNewCarBean(*odd);
    // With DadiId never set, the list row's DadiID falls back to "0".
    QCOMPARE(row->DadiID(), QStringLiteral("0"));
}

void tst_ListingRecords::initWithCarDeatilBeanWritesTextsOnSameRecord_data()
{
    QTest::addColumn<QString>("picList"); // JSON text of the reply's PicList value
    QTest::addColumn<QString>("expectedPicListStr");

    QTest::newRow("two photos") << R"({"v":[{"PictureName":"a.jpg"},{"PictureName":"b.jpg"}]})"
                                << R"([{"PictureName":"a.jpg"},{"PictureName":"b.jpg"}])";
    // An empty array becomes the empty string, not "[]".
    QTest::newRow("empty list arrives as empty text") << R"({"v":[]})"
                                                      << "";
    QTest::newRow("absent") << R"({})"
                            << "";
}

void tst_ListingRecords::initWithCarDeatilBeanWritesTextsOnSameRecord()
{
    QFETCH(QString, picList);
    QFETCH(QString, expectedPicListStr);

    // The PicList value arrives wrapped in an object, so an absent value (no "v" key) can be told
    // apart from every JSON value.
    const QJsonObject holder = QJsonDocument::fromJson(picList.toUtf8()).object();
    QJsonObject reply{{"CarTitle", "本田 雅阁"},
                      {"BasicSet", QJsonArray{QJsonObject{{"CCName", "天窗"}, {"CCStatus", "1"}}}}};
    if (holder.contains("v"))
        reply.insert("PicList", holder.value("v"));
    const CarMoreDeatilBeanPtr listing = EntityHelper::getPersonnalBean<CarMoreDeatilBean>(reply);

    // initWithCarDeatilBean writes PicListStr and BasicSetStr onto the record it is given and
    // returns that same record, not a copy.
    const CarMoreDeatilBeanPtr result = CarMoreDeatilBean::initWithCarDeatilBean(listing);
    QCOMPARE(result.data(), listing.data());
    // Compared as parsed documents, so key order and spacing in the written text do not matter; an
    // empty string parses to a null document on both sides.
    QCOMPARE(QJsonDocument::fromJson(listing->PicListStr().toUtf8()),
             QJsonDocument::fromJson(expectedPicListStr.toUtf8()));
    // Needed because an empty text and an unparsable one both compare equal above as null
    // documents.
    QCOMPARE(listing->PicListStr().isEmpty(), expectedPicListStr.isEmpty());
    // The stored text reads back as the list it was written from.
    const QJsonArray basicSet = QJsonDocument::fromJson(listing->BasicSetStr().toUtf8()).array();
    QCOMPARE(basicSet.size(), 1);
    QCOMPARE(basicSet.at(0).toObject().value("CCName").toString(), QStringLiteral("天窗"));
    // A write through result shows up on listing, so both pointers share one record.
    result->setCarTitle(QStringLiteral("changed"));
    QCOMPARE(listing->CarTitle(), QStringLiteral("changed"));
}

void tst_ListingRecords::picObjListRebuilding_data()
{
    QTest::addColumn<int>("storedRecords"); // records kept in PicOBJList; -1 for never set
    QTest::addColumn<QString>("picList"); // {"v": value of PicList} or {} for absent
    QTest::addColumn<QStringList>("expectedNames");

    const QString twoPhotos = R"({"v":[{"PictureName":"a.jpg"},{"PictureName":"b.jpg"}]})";
    // A non-empty kept list takes precedence over PicList; an empty or never-set one lets
    // PicOBJList build records from PicList.
    QTest::newRow("kept list wins") << 1 << twoPhotos << QStringList{"kept.jpg"};
    QTest::newRow("empty kept list: made from PicList") << 0 << twoPhotos << QStringList{"a.jpg", "b.jpg"};
    QTest::newRow("never set: made from PicList") << -1 << twoPhotos << QStringList{"a.jpg", "b.jpg"};
    QTest::newRow("PicList absent") << -1 << "{}" << QStringList{};
    QTest::newRow("PicList empty text") << 0 << R"({"v":""})" << QStringList{};
    // A non-object element still yields a record with no PictureName, so record positions match
    // the array's.
    QTest::newRow("element not an object keeps its place")
        << -1 << R"({"v":[7,{"PictureName":"b.jpg"}]})" << QStringList{QString(), "b.jpg"};
}

void tst_ListingRecords::picObjListRebuilding()
{
    QFETCH(int, storedRecords);
    QFETCH(QString, picList);
    QFETCH(QStringList, expectedNames);

    CarMoreDeatilBean listing;
    const QJsonObject holder = QJsonDocument::fromJson(picList.toUtf8()).object();
    // setPicList is called only when the data row has a "v" key, so the never-set case is tested
    // too.
    if (holder.contains("v"))
        listing.setPicList(holder.value("v"));
    // -1 skips setPicOBJList entirely, while 0 sets an empty list.
    if (storedRecords >= 0) {
        BeanList kept;
        for (int i = 0; i < storedRecords; ++i) {
            PicListBeanPtr photo = PicListBean::create();
            photo->setPictureName(QStringLiteral("kept.jpg"));
            kept.append(photo);
        }
        listing.setPicOBJList(kept);
    }

    const QList<PicListBeanPtr> photos = listing.PicOBJList();
    QStringList names;
    for (const PicListBeanPtr &p : photos)
        names.append(p->PictureName());
    QCOMPARE(names, expectedNames);

    // A made list is not kept: each call makes new records.
    if (storedRecords <= 0 && !photos.isEmpty())
        QVERIFY(listing.PicOBJList().first().data() != photos.first().data());
}

void tst_ListingRecords::basicSetObjListFromBasicSet()
{
    CarMoreDeatilBean listing;
    // The second feature gives CCStatus as the number 1 and has no CCDID.
    listing.setBasicSet(
        json(R"([{"CCDID":"9","CCName":"倒车雷达","CCStatus":"0"},{"CCName":"天窗","CCStatus":1}])"));
    const QList<BasicSetBeanPtr> features = listing.BasicSetOBJList();
    QCOMPARE(features.size(), 2);
    QCOMPARE(features.at(0)->CCDID(), QStringLiteral("9"));
    // The number 1 reads back as the text "1".
    QCOMPARE(features.at(1)->CCStatus(), QStringLiteral("1"));
}

void tst_ListingRecords::basicSetCopyIsIndependent()
{
    BasicSetBean feature;
    feature.setCCStatus(QStringLiteral("0"));
    feature.setCCName(QStringLiteral("天窗"));
    feature.setCCDID(QStringLiteral("31"));
    feature.setId(QStringLiteral("row"));

    // The copy carries the feature's fields but not its id, and it is a separate record: setting
    // its CCStatus to "1" leaves the original at "0".
    const BasicSetBeanPtr copy = feature.copyWithZone();
    QCOMPARE(copy->CCName(), QStringLiteral("天窗"));
    QCOMPARE(copy->CCDID(), QStringLiteral("31"));
    QVERIFY(!copy->isSet(QStringLiteral("id")));
    copy->setCCStatus(QStringLiteral("1"));
    QCOMPARE(feature.CCStatus(), QStringLiteral("0"));
}

void tst_ListingRecords::detailCopyFromAnyRecord()
{
    CarMoreDeatilBean listing;
    listing.setId(QStringLiteral("X1"));
    listing.setCarTitle(QStringLiteral("宝马 3系"));
    listing.setPiclist(QStringLiteral("a,1|b,2"));
    listing.setSubmitType(QStringLiteral("4"));
    // Builds a record of the detail class from a listing, keeping the id and the shared fields;
    // submitType, present only on the outbox record, is not even a property of the result.
    const CarDeatilBeanPtr detail = CarDeatilBean::initWithNewCarBean(listing);
    QCOMPARE(detail->className(), QStringLiteral("CarDeatilBean"));
    QCOMPARE(detail->CarTitle(), QStringLiteral("宝马 3系"));
    QCOMPARE(detail->id(), QStringLiteral("X1"));
    QVERIFY(!detail->hasProperty(QStringLiteral("submitType")));
}

void tst_ListingRecords::photoTexts_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("cover");

    // Files and codes are "|"-separated. The expected cover is the first file whose code is not 2:
    // "0|1" gives a.jpg, "2|3|0" skips a.jpg for b.jpg, and "2|2" gives a null text.
    QTest::newRow("none") << ""
                          << "" << 0 << QString();
    QTest::newRow("first kept") << "a.jpg|b.jpg"
                                << "0|1" << 2 << "a.jpg";
    QTest::newRow("first removed") << "a.jpg|b.jpg|c.jpg"
                                   << "2|3|0" << 3 << "b.jpg";
    QTest::newRow("all removed") << "a.jpg|b.jpg"
                                 << "2|2" << 2 << QString();
}

void tst_ListingRecords::photoTexts()
{
    QFETCH(QString, files);
    QFETCH(QString, codes);
    QFETCH(int, entries);
    QFETCH(QString, cover);

    // Splitting and then joining must give back the original text, including the empty text with
    // zero entries.
    const QStringList list = CarMoreDeatilBean::photoEntries(files);
    QCOMPARE(list.size(), entries);
    QCOMPARE(CarMoreDeatilBean::joinPhotoEntries(list), files);
    QCOMPARE(CarMoreDeatilBean::coverFileName(files, codes), cover);
}

QTEST_GUILESS_MAIN(tst_ListingRecords)
#include "tst_ListingRecords.moc"
