/*
 * Builds the demo stock of every account and writes it into the store's "listings" area in one go.
 * While holding the store mutex, it gathers the catalogue models, stores each painted photo once,
 * then walks each account's plan of (status, count) pairs. Model, colour, city, price, contacts,
 * fields, photos and times are all derived from one running serial number `i`, so the same
 * catalogue and accounts give the same stock on every run. The listings are collected in one JSON
 * object keyed by DadiID, which replaces the whole area at the end.
 */
#include "SimListingSeed.h"

#include "SimContactBook.h"
#include "SimDealerCheck.h"
#include "SimDealerIds.h"
#include "SimListingBook.h"
#include "SimPhotoPainter.h"
#include "SimStore.h"

#include <QJsonArray>
#include <QJsonObject>

#include <mutex>

namespace sim {

namespace {

// A body colour: the name stored in the listing's Color field and the 0xRRGGBB value the painter
// uses.
struct Colour
{
    const char *name;
    quint32 rgb;
};

const Colour kColours[] = {
    {"黑色", 0x19191C}, {"白色", 0xEBEBEB}, {"银色", 0xBEC0C4},   {"红色", 0xAA191E},
    {"蓝色", 0x1E4696}, {"灰色", 0x6E7073}, {"香槟色", 0xCDB996}, {"棕色", 0x6E462D},
};
constexpr int kColourCount = int(sizeof(kColours) / sizeof(kColours[0]));
// The photo set holds three outside views per colour, at index colour * 3 + view, followed by the
// two interiors at indices 24 and 25.
constexpr int kOutsideViews = 3;

// Chosen by i % 4, so consecutive listings cycle through the four texts.
const char *const kIntroductions[] = {
    "一手车，原版原漆，4S店定期保养，保养记录齐全，无事故无泡水，车况精品，欢迎到店看车。",
    "个人一手准新车，内饰干净整洁，轮胎八成新，发动机变速箱工作正常，手续齐全，可按揭。",
    "精品车况，全程4S店保养，钥匙两把，随车工具齐全，支持第三方检测，可异地过户。",
    "车主爱惜，车况如新，实表里程，配置高，油耗低，适合家用，价格可小刀。",
};

// Only listings in state 5 get one, picked by j % 3 within that state.
const char *const kProblemNotes[] = {
    "车辆照片不清晰,请重新上传",
    "车况描述中含有联系方式,请修改",
    "售价明显低于市场价,请核实价格",
};

// Returns full model objects in catalogue order; the seed picks from this list by index, so its
// order decides which model each listing gets. Brands without series groups and models that
// modelById cannot find are skipped.
QList<QJsonObject> allModels(const SimStore &store)
{
    QList<QJsonObject> models;
    for (const QJsonValue group : store.brandGroups()) {
        for (const QJsonValue brand : group.toObject().value(QStringLiteral("Value")).toArray()) {
            // The seeded listings are drawn from the long-standing brands (ids below 100), so they
            // stay the same as the catalogue grows.
            const int id = brand.toObject().value(QStringLiteral("bs_Id")).toInt();
            if (id >= 100)
                continue;
            const QString brandId = QString::number(id);
            const auto seriesGroups = store.seriesGroups(brandId);
            if (!seriesGroups)
                continue;
            for (const QJsonValue seriesGroup : *seriesGroups) {
                for (const QJsonValue series :
                     seriesGroup.toObject().value(QStringLiteral("SerialDetail")).toArray()) {
                    const QString seriesId =
                        QString::number(series.toObject().value(QStringLiteral("SerialID")).toInt());
                    // A series with no model list contributes nothing.
                    for (const QJsonValue model : store.models(seriesId).value_or(QJsonArray())) {
                        const QString carId =
                            QString::number(model.toObject().value(QStringLiteral("car_Id")).toInt());
                        if (const auto full = store.modelById(carId))
                            models.append(*full);
                    }
                }
            }
        }
    }
    return models;
}

// Fixed-point text with the given number of decimals, e.g. a mileage of 5.7 with 1 decimal gives
// "5.7".
QString decimalText(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

// Built on the first call only; std::call_once makes concurrent first callers wait, so the 26
// JPEGs are painted once per process and every call returns the same list.
const QList<QByteArray> &SimListingSeed::photoSet()
{
    static QList<QByteArray> photos;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Colour &colour : kColours) {
            for (int view = 0; view < kOutsideViews; ++view)
                photos.append(SimPhotoPainter::paint(SimPhotoPainter::View(view), colour.rgb, 0));
        }
        // The two interiors pass no body colour, only the light and the dark trim.
        photos.append(SimPhotoPainter::paint(SimPhotoPainter::Interior, 0, 0xD7C8AF));
        photos.append(SimPhotoPainter::paint(SimPhotoPainter::Interior, 0, 0x3C3732));
    });
    return photos;
}

// Holds store.mutex() for the whole run, because it reads the catalogue, accounts and contacts and
// then overwrites the listings area.
void SimListingSeed::seed(SimStore &store)
{
    std::lock_guard lock(store.mutex());
    const QList<QJsonObject> models = allModels(store);
    const QJsonArray cities = store.cities();
    const QDateTime now = store.now();
    SimContactBook contactBook(store);

    // Each painted photo is stored once and shared by the listings that show it.
    QList<SimPhoto> stored;
    // `stored` is filled in photoSet order, so the photo indices computed below address it
    // directly.
    for (const QByteArray &bytes : photoSet())
        stored.append(store.addPhoto(bytes));

    SimDealerIds ids(store);
    QJsonObject all;
    // Runs on across accounts rather than restarting, so each listing of the whole seed gets a
    // different `i` and different variations.
    int serial = 0;
    for (const SimAccount &account : store.accounts()) {
        const bool main = account.userName == QLatin1String("demo");
        // Each pair is (state, count): "demo" gets 48 on sale, 5 off shelf, 4 drafts, 6 sold, 3
        // problem and 3 pending review, 69 in all; every other account gets 12.
        const QList<QPair<int, int>> plan =
            main ? QList<QPair<int, int>>{{1, 48}, {2, 5}, {3, 4}, {4, 6}, {5, 3}, {6, 3}}
                 : QList<QPair<int, int>>{{1, 6}, {2, 1}, {3, 2}, {4, 1}, {5, 1}, {6, 1}};
        const QJsonArray contacts = contactBook.contactsOf(account.dvaId);
        const QString homeCity = account.accountContent.value(QStringLiteral("CityId")).toString();
        const QJsonArray business = account.business;

        for (const auto &[status, count] : plan) {
            for (int j = 0; j < count; ++j) {
                const int i = serial++;
                // Steps through the models by 7. With 50 models, i = 0 picks index 3 and i = 1
                // picks index 10. An empty catalogue gives an empty model, so the ids become "0"
                // and the names become empty.
                const QJsonObject model =
                    models.isEmpty() ? QJsonObject() : models.at((i * 7 + 3) % models.size());
                // Colour index (i * 3) % 8, e.g. i = 3 gives 1.
                const Colour &colour = kColours[(i * 3) % kColourCount];
                // The second draft of each account is a car outside the catalogue. It has no
                // catalogue ids, no photos and no BasicSet.
                const bool ownModel = status == 3 && j == 1;
                const int modelYear = model.value(QStringLiteral("car_YearType")).toString().toInt();
                // The model year, or 2013 when it is missing or not a number, plus i % 3, but
                // never later than last year.
                const int licensedYear =
                    qMin(now.date().year() - 1, (modelYear > 0 ? modelYear : 2013) + i % 3);

                QString cityId = homeCity;
                // Every fourth listing (i % 4 == 3) is licensed in another city. It takes the
                // group at i % groups and then the city at i % cities within it. If either list is
                // empty, it keeps the account's home city.
                if (i % 4 == 3 && !cities.isEmpty()) {
                    const QJsonArray citys =
                        cities.at(i % cities.size()).toObject().value(QStringLiteral("citys")).toArray();
                    if (!citys.isEmpty())
                        cityId =
                            citys.at(i % citys.size()).toObject().value(QStringLiteral("city_Id")).toString();
                }
                // The factor runs from 0.95 to 1.07 in steps of 0.02; for example, i = 3 prices at
                // 1.01 times the reference.
                const double price = SimListingBook::referencePrice(model, cityId, now.date().year()) *
                                     (0.95 + (i % 7) * 0.02);

                // One character per business entry of the account: '1' when the entry's BStatus is
                // 1 and i + b is even. With three offered entries and i = 1, this gives "010".
                QString dealerBusiness;
                for (qsizetype b = 0; b < business.size(); ++b) {
                    const bool offered =
                        business.at(b).toObject().value(QStringLiteral("BStatus")).toInt() == 1;
                    dealerBusiness += offered && (i + b) % 2 == 0 ? QLatin1Char('1') : QLatin1Char('0');
                }

                // The first contact rotates with i. Only odd listings of accounts with two or more
                // contacts get a second one, the next in the list. With 3 contacts and i = 5,
                // first is index 2 and second is index 0.
                const QJsonObject first =
                    contacts.isEmpty() ? QJsonObject() : contacts.at(i % contacts.size()).toObject();
                const QJsonObject second = contacts.size() > 1 && i % 2 == 1
                                               ? contacts.at((i + 1) % contacts.size()).toObject()
                                               : QJsonObject();

                // Every text field key is present, empty by default, before the ones below are
                // filled in.
                QJsonObject fields;
                for (const QString &name : SimListingBook::textFields())
                    fields.insert(name, QString());
                if (ownModel) {
                    fields.insert(QStringLiteral("CarId"), QStringLiteral("0"));
                    fields.insert(QStringLiteral("CarSerialId"), QStringLiteral("-1"));
                    fields.insert(QStringLiteral("MasterBrandId"), QStringLiteral("-1"));
                    fields.insert(QStringLiteral("CarName"), QStringLiteral("五菱宏光 2013款 1.5L 标准型"));
                    fields.insert(QStringLiteral("CarTitle"), QStringLiteral("五菱宏光 2013款 1.5L 标准型"));
                    fields.insert(QStringLiteral("Exhaust"), QStringLiteral("1.5"));
                    fields.insert(QStringLiteral("GearBoxType"), QStringLiteral("手动"));
                } else {
                    fields.insert(QStringLiteral("CarId"),
                                  QString::number(model.value(QStringLiteral("car_Id")).toInt()));
                    fields.insert(QStringLiteral("CarSerialId"),
                                  QString::number(model.value(QStringLiteral("SerialID")).toInt()));
                    fields.insert(QStringLiteral("MasterBrandId"),
                                  QString::number(model.value(QStringLiteral("bs_Id")).toInt()));
                    fields.insert(QStringLiteral("CarName"),
                                  model.value(QStringLiteral("car_Name")).toString());
                    fields.insert(QStringLiteral("CarTitle"), SimListingBook::titleOf(model));
                }
                fields.insert(QStringLiteral("CarIntroduction"), QString::fromUtf8(kIntroductions[i % 4]));
                fields.insert(QStringLiteral("CarPurpose"),
                              i % 9 == 0 ? QStringLiteral("2") : QStringLiteral("0"));
                fields.insert(QStringLiteral("Color"), QString::fromUtf8(colour.name));
                fields.insert(QStringLiteral("InnerColor"),
                              i % 3 == 0 ? QStringLiteral("浅") : QStringLiteral("深"));
                // 2.0 plus a tenth of (i * 37) % 100, so the range is 2.0 to 11.9; i = 2 gives 74
                // and so "9.4".
                fields.insert(QStringLiteral("DrivingMileage"), decimalText(2.0 + (i * 37 % 100) / 10.0, 1));
                fields.insert(QStringLiteral("Islicensed"), QStringLiteral("1"));
                fields.insert(QStringLiteral("LicenseCityId"), cityId);
                // Month 1 + (i * 5) % 12, written without a leading zero.
                fields.insert(QStringLiteral("LicensedTime"),
                              QStringLiteral("%1-%2").arg(licensedYear).arg(1 + (i * 5) % 12));
                fields.insert(QStringLiteral("ExamineExpireDate"),
                              QStringLiteral("%1-%2").arg(now.date().year() + 1).arg(1 + (i * 7) % 12));
                fields.insert(
                    QStringLiteral("InsuranceExpireDate"),
                    i % 5 == 4 ? QStringLiteral("1900-01")
                               : QStringLiteral("%1-%2").arg(now.date().year() + 1).arg(1 + (i * 11) % 12));
                fields.insert(QStringLiteral("IsFullCards"), QStringLiteral("1"));
                fields.insert(QStringLiteral("IsVendorCertification"),
                              i % 4 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
                fields.insert(QStringLiteral("IsIncTransFee"),
                              i % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
                // Cycles through 2, 1, 0 as i grows.
                fields.insert(QStringLiteral("MaintainRecord"), QString::number(2 - i % 3));
                fields.insert(QStringLiteral("SalePrice"), decimalText(price, 2));
                // Every third listing (i % 3 == 2) has no lowest price; the rest take 95% of the
                // sale price.
                fields.insert(QStringLiteral("LowestPrice"),
                              i % 3 == 2 ? QString() : decimalText(price * 0.95, 2));
                fields.insert(QStringLiteral("LinkManId"), first.value(QStringLiteral("DVLId")).toString());
                fields.insert(QStringLiteral("LinkManId2"), second.value(QStringLiteral("DVLId")).toString());
                fields.insert(QStringLiteral("MobilePhone"),
                              first.value(QStringLiteral("LinkmanMobile")).toString());
                fields.insert(QStringLiteral("WebChatCode"),
                              first.value(QStringLiteral("WebChatCode")).toString());
                fields.insert(QStringLiteral("DealerBusiness"), dealerBusiness);

                QJsonArray photos;
                if (!ownModel) {
                    // Uses the same (i * 3) % kColourCount as the Color field, so the outside
                    // photos show the listing's own body colour.
                    const int base = int((i * 3) % kColourCount) * kOutsideViews;
                    // Photo order is display order. Interior index 24 (the light trim) when i % 3
                    // == 0, otherwise 25 (the dark trim).
                    const QList<QPair<int, const char *>> views = {
                        {base + 0, "左前45度"},
                        {base + 2, "正前方"},
                        {base + 1, "右后45度"},
                        {kColourCount * kOutsideViews + (i % 3 == 0 ? 0 : 1), "中控台"},
                    };
                    // Each entry gets a new UppId, while the name and MD5 point at the shared
                    // stored photo.
                    for (const auto &[index, desc] : views) {
                        const SimPhoto &photo = stored.at(index);
                        photos.append(QJsonObject{
                            {QStringLiteral("UppId"), ids.photo()},
                            {QStringLiteral("PictureName"), photo.name},
                            {QStringLiteral("PictureMd5"), photo.md5},
                            {QStringLiteral("PictureDesc"), QString::fromUtf8(desc)},
                        });
                    }
                }

                // The stock number is "MV" followed by this id.
                const QString dadiId = ids.listing();
                QJsonObject listing{
                    {QStringLiteral("DadiID"), dadiId},
                    {QStringLiteral("DVAID"), account.dvaId},
                    {QStringLiteral("DadiStatus"), status},
                    {QStringLiteral("DadiMsg"),
                     status == 5 ? QString::fromUtf8(kProblemNotes[j % 3]) : QString()},
                    {QStringLiteral("DadiNumber"), QStringLiteral("MV") + dadiId},
                    {QStringLiteral("PageViewCount"), status == 3 ? 0 : (i * 37) % 400 + 12},
                    {QStringLiteral("Fields"), fields},
                    {QStringLiteral("Photos"), photos},
                    {QStringLiteral("BasicSet"),
                     ownModel
                         ? QJsonArray()
                         : SimListingBook::modelFeatures(fields.value(QStringLiteral("CarId")).toString())},
                };
                // Now minus j times 2 hours for drafts (5 hours otherwise), minus status * 37
                // minutes, minus 11 minutes. For state 2 with j = 1, that is 6 h 25 min ago, so
                // later listings of a state sort as older.
                const QDateTime changed =
                    now.addSecs(-(qint64(j) * (status == 3 ? 2 : 5) * 3600 + status * 37 * 60 + 11 * 60));
                SimListingBook::touch(listing, changed);
                // Published two days before the last change; drafts have no publish time.
                listing.insert(QStringLiteral("PublicTime"),
                               status == 3 ? QString() : SimDealerCheck::timeText(changed.addDays(-2)));
                all.insert(dadiId, listing);
            }
        }
    }
    // Replaces the whole area, so listings from before the seed are dropped.
    store.setArea(QStringLiteral("listings"), all);
}

} // namespace sim
