// The service's side of publishing: the signed publish form with each operation type and the
// state it assigns, photos named by the publish, the unsigned outbox send with its photos
// inline, and the refusals that leave the stock untouched.

#include "DealerFixture.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace simtest;

namespace {

// Signed publish route; the outbox route below is posted without a signature.
const QString kPublish = QStringLiteral("dadibasic/publish.api");
const QString kOutbox = QStringLiteral("dadibasic/AddOrUpdateDadi.api");
// A model id that init() requires to exist in the store.
const QString kModel = QStringLiteral("9011");
// Marker in a change list meaning "leave this field out of the form".
const QString kRemove = QStringLiteral("<remove>");

// An in-memory 64×48 JPEG, quality 90, filled with one colour; each test uses its own colours so
// stored bytes can be matched to the upload they came from.
QByteArray jpeg(QRgb colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Every field of the publish form, as the app sends it, with `changes` applied (a value of
// kRemove leaves the field out, a field not in the form is added).
Pairs publishForm(const QString &dadiId, int operation, const Pairs &changes = {})
{
    // The fields in the app's order. "<contact>" is filled in later by resolved(). The literal
    // "<null>" strings are sent as they are, and the service is expected to store them as empty.
    Pairs form = {
        {QStringLiteral("WebChatCode"), QString()},
        {QStringLiteral("Android"), QStringLiteral("22")},
        {QStringLiteral("CarId"), kModel},
        {QStringLiteral("CarIntroduction"), QStringLiteral("车况精品，可按揭")},
        {QStringLiteral("CarPurpose"), QStringLiteral("0")},
        {QStringLiteral("CarSerialId"), QStringLiteral("901")},
        {QStringLiteral("CarTypeConfig"), QStringLiteral("1010")},
        {QStringLiteral("Color"), QStringLiteral("白色")},
        {QStringLiteral("DealerBusiness"), QStringLiteral("100")},
        {QStringLiteral("DrivingMileage"), QStringLiteral("3.5")},
        {QStringLiteral("DVAID"), kDemoDva},
        {QStringLiteral("ExamineExpireDate"), QStringLiteral("2026-5")},
        {QStringLiteral("InnerColor"), QStringLiteral("深")},
        {QStringLiteral("InsuranceExpireDate"), QStringLiteral("1900-01")},
        {QStringLiteral("IsFullCards"), QStringLiteral("1")},
        {QStringLiteral("IsVendorCertification"), QStringLiteral("0")},
        {QStringLiteral("LicenseCityId"), QStringLiteral("101")},
        {QStringLiteral("LicensedTime"), QStringLiteral("2014-3")},
        {QStringLiteral("LicenseProviceId"), QStringLiteral("1")},
        {QStringLiteral("LinkManId"), QStringLiteral("<contact>")},
        {QStringLiteral("MaintainRecord"), QStringLiteral("2")},
        {QStringLiteral("MasterBrandId"), QStringLiteral("9")},
        {QStringLiteral("MobilePhone"), QString()},
        {QStringLiteral("OperationType"), QString::number(operation)},
        {QStringLiteral("PictureInfoList"), QString()},
        {QStringLiteral("SalePrice"), QStringLiteral("12.80")},
        {QStringLiteral("DadiId"), dadiId},
        {QStringLiteral("UserId"), kDemoUser},
        {QStringLiteral("UserName"), QStringLiteral("demo")},
        {QStringLiteral("PictureOperateDec"), QString()},
        {QStringLiteral("PicturePosition"), QString()},
        {QStringLiteral("Islicensed"), QStringLiteral("1")},
        {QStringLiteral("LinkManId2"), QStringLiteral("<null>")},
        {QStringLiteral("submitType"), QStringLiteral("<null>")},
        {QStringLiteral("statusType"), QStringLiteral("1")},
        {QStringLiteral("LowestPrice"), QStringLiteral("12.00")},
        {QStringLiteral("CarName"), QString()},
        {QStringLiteral("CarPicName"), QStringLiteral("<null>")},
        {QStringLiteral("PictureEditTypeStr"), QString()},
        {QStringLiteral("PictureFilePathStr"), QString()},
        {QStringLiteral("PictureUppIDStr"), QString()},
        {QStringLiteral("Exhaust"), QString()},
        {QStringLiteral("GearBoxType"), QString()},
        {QStringLiteral("IsIncTransFee"), QStringLiteral("1")},
        {QStringLiteral("piclist"), QString()},
    };
    // Each change applies to the first field with that name. kRemove removes it, any other value
    // replaces it in place so the field order holds, and an unknown name is appended at the end.
    // For example, {"OperationType", kRemove} drops the field, and {"id", "7"} adds one.
    for (const auto &[name, value] : changes) {
        bool found = false;
        for (qsizetype i = 0; i < form.size(); ++i) {
            if (form.at(i).first == name) {
                found = true;
                if (value == kRemove)
                    form.removeAt(i);
                else
                    form[i].second = value;
                break;
            }
        }
        if (!found && value != kRemove)
            form.append({name, value});
    }
    return form;
}

QString field(const QJsonObject &listing, const QString &name)
{
    // Reads a stored listing's Fields entry as text, giving an empty string when it is absent.
    return listing.value(QStringLiteral("Fields")).toObject().value(name).toString();
}

} // namespace

// Each test function starts a fresh fixture. The form helpers above build requests, and upload()
// and resolved() tie them to this fixture's photos and contact.
class tst_SimPublishRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void publishAssignsTheStateOfItsOperation_data();
    void publishAssignsTheStateOfItsOperation();
    void publishTakesPhotosByNameAndChecksThem();
    void refusalsLeaveTheStockUntouched_data();
    void refusalsLeaveTheStockUntouched();
    void outboxSendStoresTheListingAndItsPhotos();
    void largeFormsAreTaken();
    void outboxRefusals_data();
    void outboxRefusals();
    void forcedStateAndOnSaleLimit();
    void storedListingsSurviveARestart();

private:
    // Uploads a photo through the upload route; "name,md5" as the publish names it.
    QString upload(const QByteArray &bytes);
    // Replaces each "<contact>" value with m_contact; the form is taken by value, so the caller's
    // copy is left as it was.
    Pairs resolved(Pairs form);

    std::unique_ptr<DealerFixture> f;
    // The DVLId of the demo dealership's second contact, set in init() and valid only after it.
    QString m_contact;
};

void tst_SimPublishRoutes::init()
{
    f = std::make_unique<DealerFixture>();
    QVERIFY(f->start());
    // The publish form names kModel, so a store without that model would break every valid publish
    // here.
    QVERIFY(f->sim().store().modelById(kModel));
    m_contact = f->hooks().contacts(kDemoDva).at(1).toObject().value(QStringLiteral("DVLId")).toString();
}

void tst_SimPublishRoutes::cleanup()
{
    f.reset();
}

QString tst_SimPublishRoutes::upload(const QByteArray &bytes)
{
    // One multipart part named "pic" holding the raw bytes; signShort() appends the short
    // signature to the path.
    httplib::MultipartFormDataItems items{{"pic", bytes.toStdString(), "file", "application/octet-stream"}};
    const Reply reply = f->client().multipart(kDealerBase + "dadibasic/uploadpic.api" + signShort(), items);
    const QJsonObject result = resultObject(reply);
    // The "name,md5" pair is the entry format of the form's piclist; several entries are joined
    // with '|'.
    return result.value(QStringLiteral("PictureName")).toString() + QLatin1Char(',') +
           result.value(QStringLiteral("PictureMd5")).toString();
}

Pairs tst_SimPublishRoutes::resolved(Pairs form)
{
    for (auto &pair : form) {
        if (pair.second == QLatin1String("<contact>"))
            pair.second = m_contact;
    }
    return form;
}

// Which state each operation gives, depending on the listing's state before. From 0 means DadiId
// "0", a new listing.
void tst_SimPublishRoutes::publishAssignsTheStateOfItsOperation_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("from"); // 0: a new listing
    QTest::addColumn<int>("state");

    QTest::newRow("1 saves a new draft") << 1 << 0 << 3;
    QTest::newRow("5 publishes a new listing") << 5 << 0 << 1;
    QTest::newRow("3 publishes a draft") << 3 << 3 << 1;
    QTest::newRow("2 updates an on-sale listing") << 2 << 1 << 6;
    QTest::newRow("2 updates an off-shelf listing") << 2 << 2 << 6;
    QTest::newRow("2 updates a pending listing") << 2 << 6 << 6;
    QTest::newRow("4 resubmits a problem listing") << 4 << 5 << 6;
    QTest::newRow("2 on a draft whose publish failed") << 2 << 3 << 6;
    QTest::newRow("1 saves an on-sale listing as draft") << 1 << 1 << 3;
}

void tst_SimPublishRoutes::publishAssignsTheStateOfItsOperation()
{
    QFETCH(int, operation);
    QFETCH(int, from);
    QFETCH(int, state);

    // "0" as the listing id asks for a new listing.
    QString dadiId = QStringLiteral("0");
    if (from != 0)
        dadiId = f->hooks().listings(kDemoDva, from).last().value(QStringLiteral("DadiID")).toString();
    // State 0 counts the dealership's listings in every state, so a new listing raises it by one
    // and an update leaves it unchanged.
    const int total = f->hooks().listingCount(kDemoDva, 0);
    const QString first = upload(jpeg(qRgb(200, 30, 30)));
    const QString second = upload(jpeg(qRgb(30, 30, 200)));

    const Reply reply =
        f->postSigned(kPublish,
                      resolved(publishForm(dadiId, operation,
                                           {{QStringLiteral("piclist"), first + QLatin1Char('|') + second}})),
                      f->demoToken);
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QJsonObject result = resultObject(reply);
    QCOMPARE(result.value(QStringLiteral("DadiStatus")).toInt(), state);
    const QString id = result.value(QStringLiteral("DadiID")).toString();
    // A new listing gets a new id; an existing one keeps its id, and the stock size is unchanged.
    if (from == 0) {
        QVERIFY(id != QLatin1String("0"));
        QCOMPARE(f->hooks().listingCount(kDemoDva, 0), total + 1);
    } else {
        QCOMPARE(id, dadiId);
        QCOMPARE(f->hooks().listingCount(kDemoDva, 0), total);
    }

    // The listing heads the list of its new state and is counted there.
    QCOMPARE(resultRows(f->carList(state, 1)).first().toObject().value(QStringLiteral("DadiID")).toString(),
             id);
    // The on-sale statistic must agree with the stored stock after every operation, whether it
    // moved a listing into state 1 or out of it.
    QCOMPARE(f->statistics(f->demoToken, kDemoDva).value(QStringLiteral("OnSaleCount")).toInt(),
             f->hooks().listingCount(kDemoDva, 1));

    // What was sent is what the detail gives back, with the names filled in by the service.
    const Reply detailReply =
        f->demoGet(QStringLiteral("dadibasic/GetCarDetail.api"), {{QStringLiteral("dadiId"), id}});
    const QJsonObject detail = resultObject(detailReply);
    QCOMPARE(detail.value(QStringLiteral("SalePrice")).toString(), QStringLiteral("12.80"));
    QCOMPARE(detail.value(QStringLiteral("CarId")).toString(), kModel);
    // The service fills in the title from the model named by kModel, and the city name from
    // LicenseCityId 101.
    QVERIFY(
        detail.value(QStringLiteral("CarTitle")).toString().startsWith(QStringLiteral("大众 速腾 2013款")));
    QCOMPARE(detail.value(QStringLiteral("LicenseCityName")).toString(), QStringLiteral("北京"));
    QCOMPARE(detail.value(QStringLiteral("LinkManId")).toString(), m_contact);
    QVERIFY(!detail.value(QStringLiteral("LinkManName")).toString().isEmpty());
    // The "<null>" sent for LinkManId2 comes back empty, as does DadiMsg for a listing no one has
    // reviewed.
    QCOMPARE(detail.value(QStringLiteral("LinkManId2")).toString(), QString());
    QCOMPARE(detail.value(QStringLiteral("DadiMsg")).toString(), QString());
    // CarTypeConfig "1010" sets the statuses of the first four configuration items in order: item
    // i takes character i.
    const QJsonArray config = detail.value(QStringLiteral("BasicSet")).toArray();
    QVERIFY(config.size() >= 4);
    QString statuses;
    for (int i = 0; i < 4; ++i)
        statuses += config.at(i).toObject().value(QStringLiteral("CCStatus")).toString();
    QCOMPARE(statuses, QStringLiteral("1010"));
    // The photos follow piclist order: the first upload first.
    const QJsonArray photos = detail.value(QStringLiteral("PicList")).toArray();
    QCOMPARE(photos.size(), 2);
    QCOMPARE(photos.at(0).toObject().value(QStringLiteral("PictureName")).toString(),
             first.section(QLatin1Char(','), 0, 0));
    QCOMPARE(photos.at(1).toObject().value(QStringLiteral("PictureName")).toString(),
             second.section(QLatin1Char(','), 0, 0));
}

void tst_SimPublishRoutes::publishTakesPhotosByNameAndChecksThem()
{
    const QJsonObject listing = f->hooks().listings(kDemoDva, 1).first();
    const QString dadiId = listing.value(QStringLiteral("DadiID")).toString();
    const QJsonArray photos = listing.value(QStringLiteral("Photos")).toArray();
    QCOMPARE(photos.size(), 4);
    // Builds the "name,md5" entry of stored photo i, the form a publish expects.
    auto name = [&](int i) {
        const QJsonObject photo = photos.at(i).toObject();
        return photo.value(QStringLiteral("PictureName")).toString() + QLatin1Char(',') +
               photo.value(QStringLiteral("PictureMd5")).toString();
    };
    // Every publish here is operation 2 on the on-sale listing, so any accepted call would move it
    // to state 6.
    auto publish = [&](const QString &piclist) {
        return f->postSigned(
            kPublish, resolved(publishForm(dadiId, 2, {{QStringLiteral("piclist"), piclist}})), f->demoToken);
    };

    // A wrong MD5, an unknown name, an entry without MD5, more than 15 photos: refused, unchanged.
    const QString wrongMd5 = photos.at(0).toObject().value(QStringLiteral("PictureName")).toString() +
                             QStringLiteral(",0123456789ABCDEF0123456789ABCDEF");
    QStringList sixteen;
    // i % 4 cycles the four real photos, so only the count (16) is wrong.
    for (int i = 0; i < 16; ++i)
        sixteen.append(name(i % 4));
    for (const QString &bad : {wrongMd5, QStringLiteral("NOSUCHPHOTO.jpg,0123456789ABCDEF0123456789ABCDEF"),
                               photos.at(0).toObject().value(QStringLiteral("PictureName")).toString(),
                               sixteen.join(QLatin1Char('|'))}) {
        const Reply refused = publish(bad);
        QVERIFY2(refused.statusText() != QLatin1String("100"), qPrintable(bad));
        QVERIFY(refused.msg().contains(QStringLiteral("图片")));
        // After each refusal the photo list is unchanged and the listing is still in state 1, so
        // nothing was half-applied.
        QCOMPARE(f->hooks().listing(kDemoDva, dadiId)->value(QStringLiteral("Photos")).toArray(), photos);
        QCOMPARE(f->hooks().listing(kDemoDva, dadiId)->value(QStringLiteral("DadiStatus")).toInt(), 1);
    }

    // Reordered and one dropped: the kept photos keep their ids, in the new order.
    const Reply reply = publish(QStringList{name(2), name(0), name(3)}.join(QLatin1Char('|')));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QJsonArray now = f->hooks().listing(kDemoDva, dadiId)->value(QStringLiteral("Photos")).toArray();
    QCOMPARE(now.size(), 3);
    QCOMPARE(now.at(0).toObject().value(QStringLiteral("UppId")),
             photos.at(2).toObject().value(QStringLiteral("UppId")));
    QCOMPARE(now.at(1).toObject().value(QStringLiteral("UppId")),
             photos.at(0).toObject().value(QStringLiteral("UppId")));
    QCOMPARE(now.at(2).toObject().value(QStringLiteral("UppId")),
             photos.at(3).toObject().value(QStringLiteral("UppId")));
}

void tst_SimPublishRoutes::refusalsLeaveTheStockUntouched_data()
{
    // Each row makes one change to an otherwise valid form; the message is what the refusal must
    // contain.
    QTest::addColumn<QString>("dadiId"); // "<sale>": a demo listing on sale, "<other>": one of demo2
    QTest::addColumn<int>("operation");
    QTest::addColumn<Pairs>("changes");
    QTest::addColumn<QString>("message");

    QTest::newRow("no operation type")
        << "0" << 5 << Pairs{{QStringLiteral("OperationType"), kRemove}} << QStringLiteral("OperationType");
    QTest::newRow("operation type 6") << "0" << 6 << Pairs{} << QStringLiteral("OperationType");
    QTest::newRow("another dealership")
        << "0" << 5 << Pairs{{QStringLiteral("DVAID"), kDemo2Dva}} << QStringLiteral("车商编号");
    QTest::newRow("another user") << "0" << 5 << Pairs{{QStringLiteral("UserId"), kDemo2User}}
                                  << QStringLiteral("用户编号");
    // Operation 2 updates an existing listing, so DadiId "0" must be rejected.
    QTest::newRow("update without listing id") << "0" << 2 << Pairs{} << QStringLiteral("DadiId");
    QTest::newRow("unknown listing id") << "999999" << 2 << Pairs{} << QStringLiteral("车源不存在");
    QTest::newRow("another dealership's listing")
        << "<other>" << 2 << Pairs{} << QStringLiteral("车源不存在");
    // Only a dot works as the decimal separator.
    QTest::newRow("price with a comma")
        << "<sale>" << 2 << Pairs{{QStringLiteral("SalePrice"), QStringLiteral("12,5")}}
        << QStringLiteral("SalePrice");
    QTest::newRow("publish without price")
        << "0" << 5 << Pairs{{QStringLiteral("SalePrice"), QString()}} << QStringLiteral("SalePrice");
    // Dates must use '-'.
    QTest::newRow("date with a slash")
        << "<sale>" << 2 << Pairs{{QStringLiteral("LicensedTime"), QStringLiteral("2014/03")}}
        << QStringLiteral("LicensedTime");
    // The month must be within 1–12.
    QTest::newRow("month 13") << "0" << 1
                              << Pairs{{QStringLiteral("ExamineExpireDate"), QStringLiteral("2026-13")}}
                              << QStringLiteral("ExamineExpireDate");
    // Flags accept only 0 and 1.
    QTest::newRow("flag 2") << "0" << 5 << Pairs{{QStringLiteral("Islicensed"), QStringLiteral("2")}}
                            << QStringLiteral("Islicensed");
    // The configuration must be a string of 0s and 1s.
    QTest::newRow("configuration not bits")
        << "0" << 5 << Pairs{{QStringLiteral("CarTypeConfig"), QStringLiteral("10x")}}
        << QStringLiteral("CarTypeConfig");
    QTest::newRow("unknown model") << "0" << 5 << Pairs{{QStringLiteral("CarId"), QStringLiteral("424242")}}
                                   << QStringLiteral("车型");
    // Model id 0 is refused even for a draft (operation 1).
    QTest::newRow("no model at all") << "0" << 1 << Pairs{{QStringLiteral("CarId"), QStringLiteral("0")}}
                                     << QStringLiteral("车型");
    QTest::newRow("unknown city") << "0" << 5
                                  << Pairs{{QStringLiteral("LicenseCityId"), QStringLiteral("9999")}}
                                  << QStringLiteral("城市");
    // Replaced below by a contact of the second dealership, which the demo dealership may not
    // name.
    QTest::newRow("another dealership's contact")
        << "0" << 5 << Pairs{{QStringLiteral("LinkManId"), QStringLiteral("<other contact>")}}
        << QStringLiteral("联系人不存在");
    // A field the form does not define is refused, not ignored.
    QTest::newRow("a field the form does not have")
        << "0" << 5 << Pairs{{QStringLiteral("id"), QStringLiteral("7")}} << QStringLiteral("未知参数");
}

void tst_SimPublishRoutes::refusalsLeaveTheStockUntouched()
{
    QFETCH(QString, dadiId);
    QFETCH(int, operation);
    QFETCH(Pairs, changes);
    QFETCH(QString, message);

    const QJsonObject onSale = f->hooks().listings(kDemoDva, 1).first();
    if (dadiId == QLatin1String("<sale>"))
        dadiId = onSale.value(QStringLiteral("DadiID")).toString();
    if (dadiId == QLatin1String("<other>"))
        dadiId = f->hooks().listings(kDemo2Dva, 1).first().value(QStringLiteral("DadiID")).toString();
    for (auto &pair : changes) {
        if (pair.second == QLatin1String("<other contact>"))
            pair.second =
                f->hooks().contacts(kDemo2Dva).first().toObject().value(QStringLiteral("DVLId")).toString();
    }
    // Snapshot of both dealerships' listings; equality afterwards shows the refusal changed
    // nothing in either dealership.
    const QList<QJsonObject> before = f->hooks().listings(kDemoDva) + f->hooks().listings(kDemo2Dva);

    const Reply reply =
        f->postSigned(kPublish, resolved(publishForm(dadiId, operation, changes)), f->demoToken);
    // Refusals arrive as HTTP 200 with a non-"100" status text.
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.statusText() != QLatin1String("100"));
    QVERIFY2(reply.msg().contains(message), qPrintable(reply.msg()));
    QCOMPARE(f->hooks().listings(kDemoDva) + f->hooks().listings(kDemo2Dva), before);
}

void tst_SimPublishRoutes::outboxSendStoresTheListingAndItsPhotos()
{
    const QByteArray a = jpeg(qRgb(250, 0, 0)), b = jpeg(qRgb(0, 250, 0)), c = jpeg(qRgb(0, 0, 250));
    const QByteArray d = jpeg(qRgb(250, 250, 0)), e = jpeg(qRgb(0, 250, 250));
    // Inline photos: Base64 bytes joined by '|', one entry per photo.
    const QString sent = QString::fromLatin1(a.toBase64() + '|' + b.toBase64() + '|' + c.toBase64());

    // A new listing, three new photos, no signature on the path.
    const Reply created = f->postUnsigned(
        kOutbox, resolved(publishForm(QStringLiteral("<null>"), 5,
                                      {{QStringLiteral("PictureOperateDec"), QStringLiteral("1|1|1")},
                                       {QStringLiteral("PicturePosition"), QStringLiteral("||")},
                                       {QStringLiteral("PictureInfoList"), sent}})));
    QCOMPARE(created.statusText(), QStringLiteral("100"));
    QCOMPARE(resultObject(created).value(QStringLiteral("DadiStatus")).toInt(), 1);
    const QString dadiId = resultObject(created).value(QStringLiteral("DadiID")).toString();
    // The simulator records each outbox request; the photo data must reach it byte for byte as
    // sent.
    QCOMPARE(f->sim().requestCount(kOutbox), 1);
    const sim::SimRecordedRequest last = f->sim().lastRequest(kOutbox);
    QVERIFY(last.valid);
    QVERIFY(last.form.contains({QStringLiteral("PictureInfoList"), sent}));

    auto photos = [&] {
        return f->hooks().listing(kDemoDva, dadiId)->value(QStringLiteral("Photos")).toArray();
    };
    auto bytesOf = [&](const QJsonValue &photo) {
        return f->hooks()
            .photo(photo.toObject().value(QStringLiteral("PictureName")).toString())
            .value_or(QByteArray());
    };
    QJsonArray stored = photos();
    QCOMPARE(stored.size(), 3);
    // Stored photos keep the sent order and bytes, and the announced MD5 is that of the bytes.
    QCOMPARE(bytesOf(stored.at(0)), a);
    QCOMPARE(bytesOf(stored.at(1)), b);
    QCOMPARE(bytesOf(stored.at(2)), c);
    QCOMPARE(stored.at(0).toObject().value(QStringLiteral("PictureMd5")).toString().toLatin1(), md5(a));
    QCOMPARE(field(*f->hooks().listing(kDemoDva, dadiId), QStringLiteral("Color")), QStringLiteral("白色"));
    // "<null>" for LinkManId2 is stored as an empty field.
    QCOMPARE(field(*f->hooks().listing(kDemoDva, dadiId), QStringLiteral("LinkManId2")), QString());

    // The same listing again: the first photo removed, the second replaced, one added.
    const QString first = stored.at(0).toObject().value(QStringLiteral("UppId")).toString();
    const QString second = stored.at(1).toObject().value(QStringLiteral("UppId")).toString();
    const Reply edited = f->postUnsigned(
        kOutbox, resolved(publishForm(dadiId, 2,
                                      {{QStringLiteral("PictureOperateDec"), QStringLiteral("2|3|1")},
                                       {QStringLiteral("PicturePosition"),
                                        first + QLatin1Char('|') + second + QLatin1Char('|')},
                                       {QStringLiteral("PictureInfoList"),
                                        QString::fromLatin1('|' + d.toBase64() + '|' + e.toBase64())},
                                       {QStringLiteral("Color"), QStringLiteral("<null>")}})));
    QCOMPARE(edited.statusText(), QStringLiteral("100"));
    // Operation 2 on an on-sale listing gives state 6, as in the publish table.
    QCOMPARE(resultObject(edited).value(QStringLiteral("DadiStatus")).toInt(), 6);
    QCOMPARE(f->sim().requestCount(kOutbox), 2);
    stored = photos();
    QCOMPARE(stored.size(), 3);
    // Result: [second → d, c, e]. The replaced photo keeps its UppId and now holds d; c moves up
    // after the removal; e is appended. The "<null>" colour clears the stored colour.
    QCOMPARE(stored.at(0).toObject().value(QStringLiteral("UppId")).toString(), second);
    QCOMPARE(bytesOf(stored.at(0)), d);
    QCOMPARE(bytesOf(stored.at(1)), c);
    QCOMPARE(bytesOf(stored.at(2)), e);
    QCOMPARE(field(*f->hooks().listing(kDemoDva, dadiId), QStringLiteral("Color")), QString());
    QCOMPARE(resultRows(f->carList(6, 1)).first().toObject().value(QStringLiteral("DadiID")).toString(),
             dadiId);
}

// Real forms are large: fifteen photos inline, or a long description in escaped UTF-8.
void tst_SimPublishRoutes::largeFormsAreTaken()
{
    // Fifteen 480×360 images with a varied pixel pattern; unlike a flat fill, the pattern keeps
    // each JPEG large. Each adds one operation 1 with an empty position.
    QStringList images, operations, positions;
    QList<QByteArray> sent;
    for (int i = 0; i < 15; ++i) {
        QImage image(480, 360, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7 + i * 40) % 256, (y * 5 + x) % 256, (x * y + i) % 256));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 95);
        sent.append(bytes);
        images.append(QString::fromLatin1(bytes.toBase64()));
        operations.append(QStringLiteral("1"));
        positions.append(QString());
    }
    const Reply reply = f->postUnsigned(
        kOutbox,
        resolved(publishForm(QStringLiteral("0"), 5,
                             {{QStringLiteral("PictureOperateDec"), operations.join(QLatin1Char('|'))},
                              {QStringLiteral("PicturePosition"), positions.join(QLatin1Char('|'))},
                              {QStringLiteral("PictureInfoList"), images.join(QLatin1Char('|'))}})));
    // The transport error is shown if the large body fails before any reply arrives.
    QVERIFY2(reply.status == 200, qPrintable(QString::number(reply.status) + QLatin1Char(' ') + reply.error));
    QCOMPARE(reply.statusText(), QStringLiteral("100"));
    const QJsonArray photos =
        f->hooks()
            .listing(kDemoDva, resultObject(reply).value(QStringLiteral("DadiID")).toString())
            ->value(QStringLiteral("Photos"))
            .toArray();
    QCOMPARE(photos.size(), 15);
    // The last of the fifteen is stored intact, so nothing was cut off.
    QCOMPARE(f->hooks()
                 .photo(photos.at(14).toObject().value(QStringLiteral("PictureName")).toString())
                 .value_or(QByteArray()),
             sent.at(14));

    // 3000 copies of one code point from the three-byte UTF-8 range: 9000 bytes of UTF-8, or 27000
    // characters once each byte is percent-escaped.
    const QString description = QString(3000, QChar(0x8F66));
    const Reply published = f->postSigned(
        kPublish,
        resolved(publishForm(QStringLiteral("0"), 1, {{QStringLiteral("CarIntroduction"), description}})),
        f->demoToken);
    QCOMPARE(published.statusText(), QStringLiteral("100"));
    QCOMPARE(field(*f->hooks().listing(kDemoDva,
                                       resultObject(published).value(QStringLiteral("DadiID")).toString()),
                   QStringLiteral("CarIntroduction")),
             description);
}

// Each row changes a new-listing outbox form (operation 5); the message is the text the refusal
// must contain.
void tst_SimPublishRoutes::outboxRefusals_data()
{
    QTest::addColumn<Pairs>("changes");
    QTest::addColumn<QString>("message");

    const QString image = QString::fromLatin1(jpeg(qRgb(10, 20, 30)).toBase64());
    // Two operations but an empty PicturePosition gives only one position entry, so the counts
    // disagree.
    QTest::newRow("fewer ids than operations")
        << Pairs{{QStringLiteral("PictureOperateDec"), QStringLiteral("1|1")},
                 {QStringLiteral("PicturePosition"), QString()},
                 {QStringLiteral("PictureInfoList"), image + QLatin1Char('|') + image}}
        << QStringLiteral("图片信息有误");
    // The second entry adds a photo but its data is empty.
    QTest::newRow("a new photo without data")
        << Pairs{{QStringLiteral("PictureOperateDec"), QStringLiteral("1|1")},
                 {QStringLiteral("PicturePosition"), QStringLiteral("|")},
                 {QStringLiteral("PictureInfoList"), image + QLatin1Char('|')}}
        << QStringLiteral("图片信息有误");
    QTest::newRow("data that is not Base64")
        << Pairs{{QStringLiteral("PictureOperateDec"), QStringLiteral("1")},
                 {QStringLiteral("PicturePosition"), QString()},
                 {QStringLiteral("PictureInfoList"), QStringLiteral("not*base64")}}
        << QStringLiteral("图片信息有误");
    // Valid Base64 whose bytes begin like a GIF, not a JPEG.
    QTest::newRow("data that is not a JPEG")
        << Pairs{{QStringLiteral("PictureOperateDec"), QStringLiteral("1")},
                 {QStringLiteral("PicturePosition"), QString()},
                 {QStringLiteral("PictureInfoList"),
                  QString::fromLatin1(QByteArray("GIF89a....").toBase64())}}
        << QStringLiteral("图片信息有误");
    QTest::newRow("unknown photo operation")
        << Pairs{{QStringLiteral("PictureOperateDec"), QStringLiteral("4")},
                 {QStringLiteral("PicturePosition"), QString()},
                 {QStringLiteral("PictureInfoList"), image}}
        << QStringLiteral("图片信息有误");
    // Photo data with the form's empty PictureOperateDec and PicturePosition.
    QTest::newRow("photo data without operations")
        << Pairs{{QStringLiteral("PictureInfoList"), image}} << QStringLiteral("图片信息有误");
    QTest::newRow("unknown user") << Pairs{{QStringLiteral("UserId"), QStringLiteral("1")}}
                                  << QStringLiteral("用户不存在");
    QTest::newRow("user of another dealership")
        << Pairs{{QStringLiteral("UserId"), kDemo2User}} << QStringLiteral("车商编号");
    QTest::newRow("another user's name")
        << Pairs{{QStringLiteral("UserName"), QStringLiteral("demo2")}} << QStringLiteral("用户名");
    // Removing DVAID leaves the form with no dealership.
    QTest::newRow("no dealership") << Pairs{{QStringLiteral("DVAID"), kRemove}} << QStringLiteral("DVAID");
}

void tst_SimPublishRoutes::outboxRefusals()
{
    QFETCH(Pairs, changes);
    QFETCH(QString, message);

    const int total = f->hooks().listingCount(kDemoDva, 0);
    const Reply reply = f->postUnsigned(kOutbox, resolved(publishForm(QStringLiteral("0"), 5, changes)));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.statusText() != QLatin1String("100"));
    QVERIFY2(reply.msg().contains(message), qPrintable(reply.msg()));
    // The total over all states is unchanged, so no listing was created.
    QCOMPARE(f->hooks().listingCount(kDemoDva, 0), total);
}

void tst_SimPublishRoutes::forcedStateAndOnSaleLimit()
{
    // The hook makes the next publish land in state 5 with this message, which then shows as the
    // row's DadiMsg.
    f->hooks().forceNextPublishState(5, QStringLiteral("车辆照片不清晰,请重新上传"));
    const Reply problem =
        f->postSigned(kPublish, resolved(publishForm(QStringLiteral("0"), 5)), f->demoToken);
    QCOMPARE(resultObject(problem).value(QStringLiteral("DadiStatus")).toInt(), 5);
    const QJsonObject row = resultRows(f->carList(5, 1)).first().toObject();
    QCOMPARE(row.value(QStringLiteral("DadiID")), resultObject(problem).value(QStringLiteral("DadiID")));
    QCOMPARE(row.value(QStringLiteral("DadiMsg")).toString(), QStringLiteral("车辆照片不清晰,请重新上传"));

    // The hook holds for one publish only; then the limit on listings on sale applies.
    f->hooks().setOnSaleLimit(kDemoDva, f->hooks().listingCount(kDemoDva, 1));
    const Reply full = f->postSigned(kPublish, resolved(publishForm(QStringLiteral("0"), 5)), f->demoToken);
    QVERIFY(full.statusText() != QLatin1String("100"));
    QVERIFY(full.msg().contains(QStringLiteral("上限")));
    // A draft (operation 1) does not go on sale, so it is still accepted and lands in state 3.
    const Reply draft = f->postSigned(kPublish, resolved(publishForm(QStringLiteral("0"), 1)), f->demoToken);
    QCOMPARE(resultObject(draft).value(QStringLiteral("DadiStatus")).toInt(), 3);
}

void tst_SimPublishRoutes::storedListingsSurviveARestart()
{
    // A fresh temporary data file, so the restart reads only what this test wrote.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    sim::SimConfig config = DealerFixture::config();
    config.dataFile = dir.filePath(QStringLiteral("sim.json"));
    const QByteArray photo = jpeg(qRgb(90, 120, 150));
    QString dadiId;
    int total = 0;
    {
        // The first fixture is destroyed at the end of this block, before the second starts on the
        // same data file.
        DealerFixture first(config);
        QVERIFY(first.start());
        const Reply sent = first.postUnsigned(
            kOutbox, resolved(publishForm(
                         QStringLiteral("0"), 1,
                         {{QStringLiteral("PictureOperateDec"), QStringLiteral("1")},
                          {QStringLiteral("PictureInfoList"), QString::fromLatin1(photo.toBase64())}})));
        QCOMPARE(sent.statusText(), QStringLiteral("100"));
        dadiId = resultObject(sent).value(QStringLiteral("DadiID")).toString();
        total = first.hooks().listingCount(kDemoDva, 0);
        QCOMPARE(total, 70); // the dealer's 69 seeded listings and the one just sent
    }
    // The second fixture starts from the same config and data file, and its stock must match what
    // the first left behind.
    DealerFixture second(config);
    QVERIFY(second.start());
    QCOMPARE(second.hooks().listingCount(kDemoDva, 0), total);
    const auto kept = second.hooks().listing(kDemoDva, dadiId);
    QVERIFY(kept);
    // Operation 1 made a draft, so the kept listing must still be in state 3, with its photo's
    // bytes intact.
    QCOMPARE(kept->value(QStringLiteral("DadiStatus")).toInt(), 3);
    const QString name = kept->value(QStringLiteral("Photos"))
                             .toArray()
                             .first()
                             .toObject()
                             .value(QStringLiteral("PictureName"))
                             .toString();
    QCOMPARE(second.hooks().photo(name).value_or(QByteArray()), photo);
    // New ids do not collide with the kept ones.
    const Reply again =
        second.postSigned(kPublish, resolved(publishForm(QStringLiteral("0"), 1)), second.demoToken);
    // Ids are compared as numbers: a new id must be above the kept one, not reuse it.
    QVERIFY(resultObject(again).value(QStringLiteral("DadiID")).toString().toLongLong() >
            dadiId.toLongLong());
}

QTEST_GUILESS_MAIN(tst_SimPublishRoutes)
#include "tst_SimPublishRoutes.moc"
