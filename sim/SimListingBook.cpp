/*
 * Manages the dealers' car listings, kept as one JSON area keyed by DadiID in a shared SimStore,
 * and shapes them into list rows and detail replies. put and remove rewrite the whole area under
 * the store mutex, while each read method takes a fresh copy. Building rows and details pulls
 * contact names from SimContactBook and photo and page URLs from the store. The static helpers
 * derive model features, a reference price and a title from catalogue records, and stamp
 * modification times.
 */
#include "SimListingBook.h"

#include "SimContactBook.h"
#include "SimDealerCheck.h"
#include "SimDealerIds.h"
#include "SimListingSeed.h"
#include "SimStore.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sim {

namespace {
const QString kListings = QStringLiteral("listings");

// Numbers become integer text with any fraction cut off, so 12.7 gives "12". Other values go
// through toString, so objects, arrays and missing keys give an empty string.
QString text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return value.toString();
}

const char *const kFeatureNames[] = {
    "天窗",       "真皮座椅", "倒车雷达",     "倒车影像", "GPS导航",  "定速巡航", "自动空调", "ESP车身稳定",
    "无钥匙启动", "氙气大灯", "多功能方向盘", "座椅加热", "电动座椅", "蓝牙电话", "胎压监测", "自动泊车",
};
} // namespace

SimListingBook::SimListingBook(SimStore &store) : m_store(store) { }

const QStringList &SimListingBook::textFields()
{
    // The Fields keys copied into a detail reply, each as a string.
    static const QStringList fields = {
        QStringLiteral("CarId"),
        QStringLiteral("CarIntroduction"),
        QStringLiteral("CarPurpose"),
        QStringLiteral("CarSerialId"),
        QStringLiteral("CarTitle"),
        QStringLiteral("Color"),
        QStringLiteral("DrivingMileage"),
        QStringLiteral("ExamineExpireDate"),
        QStringLiteral("InnerColor"),
        QStringLiteral("InsuranceExpireDate"),
        QStringLiteral("IsFullCards"),
        QStringLiteral("Islicensed"),
        QStringLiteral("IsVendorCertification"),
        QStringLiteral("LicenseCityId"),
        QStringLiteral("LicensedTime"),
        QStringLiteral("MaintainRecord"),
        QStringLiteral("MasterBrandId"),
        QStringLiteral("MobilePhone"),
        QStringLiteral("SalePrice"),
        QStringLiteral("WebChatCode"),
        QStringLiteral("LinkManId"),
        QStringLiteral("LinkManId2"),
        QStringLiteral("DealerBusiness"),
        QStringLiteral("CarName"),
        QStringLiteral("LowestPrice"),
        QStringLiteral("Exhaust"),
        QStringLiteral("GearBoxType"),
        QStringLiteral("IsIncTransFee"),
        QStringLiteral("CarMsg"),
    };
    return fields;
}

void SimListingBook::ensureSeeded()
{
    std::lock_guard lock(m_store.mutex());
    // Contacts are ensured first; listings are seeded only when the area is missing.
    SimContactBook(m_store).ensureSeeded();
    if (m_store.area(kListings).isUndefined())
        SimListingSeed::seed(m_store);
}

// status 0 means every status. The list is sorted by ModifiedAt descending, with ties broken by
// numeric DadiID, larger first.
QList<QJsonObject> SimListingBook::listingsOf(const QString &dvaId, int status) const
{
    const QJsonObject all = m_store.area(kListings).toObject();
    QList<QJsonObject> list;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject listing = it.value().toObject();
        if (listing.value(QStringLiteral("DVAID")).toString() != dvaId)
            continue;
        if (status != 0 && listing.value(QStringLiteral("DadiStatus")).toInt() != status)
            continue;
        list.append(listing);
    }
    std::sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const double ta = a.value(QStringLiteral("ModifiedAt")).toDouble();
        const double tb = b.value(QStringLiteral("ModifiedAt")).toDouble();
        if (ta != tb)
            return ta > tb;
        return a.value(QStringLiteral("DadiID")).toString().toLongLong() >
               b.value(QStringLiteral("DadiID")).toString().toLongLong();
    });
    return list;
}

int SimListingBook::countOf(const QString &dvaId, int status) const
{
    // Builds and sorts the full list just to count it.
    return int(listingsOf(dvaId, status).size());
}

std::optional<QJsonObject> SimListingBook::listing(const QString &dvaId, const QString &dadiId) const
{
    // Returns nothing when the id is unknown or the listing belongs to another dealer.
    const QJsonValue value = m_store.area(kListings).toObject().value(dadiId);
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject listing = value.toObject();
    if (listing.value(QStringLiteral("DVAID")).toString() != dvaId)
        return std::nullopt;
    return listing;
}

void SimListingBook::put(const QJsonObject &listing)
{
    std::lock_guard lock(m_store.mutex());
    QJsonObject all = m_store.area(kListings).toObject();
    // A listing with the same DadiID replaces the stored one.
    all.insert(listing.value(QStringLiteral("DadiID")).toString(), listing);
    m_store.setArea(kListings, all);
}

void SimListingBook::remove(const QString &dadiId)
{
    std::lock_guard lock(m_store.mutex());
    QJsonObject all = m_store.area(kListings).toObject();
    // Removing an absent id leaves the area unchanged, but it is still written back.
    all.remove(dadiId);
    m_store.setArea(kListings, all);
}

QString SimListingBook::newListingId()
{
    return SimDealerIds(m_store).listing();
}

QString SimListingBook::newPhotoId()
{
    return SimDealerIds(m_store).photo();
}

QJsonObject SimListingBook::contactOf(const QString &dvaId, const QString &dvlId) const
{
    // Gives an empty object when the contact is missing.
    return SimContactBook(m_store).contact(dvaId, dvlId).value_or(QJsonObject());
}

QJsonObject SimListingBook::row(const QJsonObject &listing) const
{
    const QJsonObject fields = listing.value(QStringLiteral("Fields")).toObject();
    const QString dadiId = text(listing, QStringLiteral("DadiID"));
    const QString dvaId = text(listing, QStringLiteral("DVAID"));
    const QJsonArray photos = listing.value(QStringLiteral("Photos")).toArray();
    // The cover is the first photo's URL, or empty when there are no photos.
    const QString cover =
        photos.isEmpty()
            ? QString()
            : m_store.photoUrl(photos.first().toObject().value(QStringLiteral("PictureName")).toString());
    // Falls back to the second contact when the first is empty or not found.
    QJsonObject contact = contactOf(dvaId, fields.value(QStringLiteral("LinkManId")).toString());
    if (contact.isEmpty())
        contact = contactOf(dvaId, fields.value(QStringLiteral("LinkManId2")).toString());
    return QJsonObject{
        {QStringLiteral("BuyCarDate"), fields.value(QStringLiteral("LicensedTime")).toString()},
        {QStringLiteral("CarPicUrl"), cover},
        {QStringLiteral("CarTitle"), fields.value(QStringLiteral("CarTitle")).toString()},
        {QStringLiteral("DisplayPrice"), fields.value(QStringLiteral("SalePrice")).toString()},
        {QStringLiteral("DrivingMileage"), fields.value(QStringLiteral("DrivingMileage")).toString()},
        {QStringLiteral("LastModifyTime"), text(listing, QStringLiteral("LastModifyTime"))},
        {QStringLiteral("DadiID"), dadiId},
        {QStringLiteral("DadiMsg"), text(listing, QStringLiteral("DadiMsg"))},
        {QStringLiteral("DadiNumber"), text(listing, QStringLiteral("DadiNumber"))},
        {QStringLiteral("DadiStatus"), text(listing, QStringLiteral("DadiStatus"))},
        {QStringLiteral("DadiUrl"), listingUrl(dadiId)},
        {QStringLiteral("LinkMan"), contact.value(QStringLiteral("LinkmanName")).toString()},
        {QStringLiteral("Contact"), contact.value(QStringLiteral("LinkmanMobile")).toString()},
    };
}

QJsonObject SimListingBook::detail(const QJsonObject &listing) const
{
    const QJsonObject fields = listing.value(QStringLiteral("Fields")).toObject();
    const QString dvaId = text(listing, QStringLiteral("DVAID"));
    QJsonObject detail;
    for (const QString &name : textFields())
        detail.insert(name, fields.value(name).toString());

    const QString cityId = fields.value(QStringLiteral("LicenseCityId")).toString();
    // Skips the lookup for an empty id; an unknown id also yields an empty city name.
    const auto city = cityId.isEmpty() ? std::nullopt : m_store.cityById(cityId);
    detail.insert(QStringLiteral("LicenseCityName"),
                  city ? city->value(QStringLiteral("city_Name")).toString() : QString());
    detail.insert(QStringLiteral("LinkManName"),
                  contactOf(dvaId, fields.value(QStringLiteral("LinkManId")).toString())
                      .value(QStringLiteral("LinkmanName"))
                      .toString());
    detail.insert(QStringLiteral("LinkManName2"),
                  contactOf(dvaId, fields.value(QStringLiteral("LinkManId2")).toString())
                      .value(QStringLiteral("LinkmanName"))
                      .toString());

    QJsonArray picList;
    QStringList urls;
    // Each photo uses the same URL as both its path and its big path. The URLs are also joined
    // with '|' into PictureUrlList.
    for (const QJsonValue value : listing.value(QStringLiteral("Photos")).toArray()) {
        const QJsonObject photo = value.toObject();
        const QString url = m_store.photoUrl(photo.value(QStringLiteral("PictureName")).toString());
        urls.append(url);
        picList.append(QJsonObject{
            {QStringLiteral("PictureDesc"), photo.value(QStringLiteral("PictureDesc")).toString()},
            {QStringLiteral("PicturePath"), url},
            {QStringLiteral("UppId"), photo.value(QStringLiteral("UppId")).toString()},
            {QStringLiteral("PicturePathBig"), url},
            {QStringLiteral("PictureMd5"), photo.value(QStringLiteral("PictureMd5")).toString()},
            {QStringLiteral("PictureName"), photo.value(QStringLiteral("PictureName")).toString()},
        });
    }
    detail.insert(QStringLiteral("PicList"), picList);
    detail.insert(QStringLiteral("PictureUrlList"), urls.join(QLatin1Char('|')));
    detail.insert(QStringLiteral("BasicSet"), listing.value(QStringLiteral("BasicSet")).toArray());
    detail.insert(QStringLiteral("PublicTime"), text(listing, QStringLiteral("PublicTime")));
    detail.insert(QStringLiteral("PageViewCount"), text(listing, QStringLiteral("PageViewCount")));
    detail.insert(QStringLiteral("DadiId"), text(listing, QStringLiteral("DadiID")));
    detail.insert(QStringLiteral("DadiStatus"), text(listing, QStringLiteral("DadiStatus")));
    detail.insert(QStringLiteral("DadiMsg"), text(listing, QStringLiteral("DadiMsg")));
    return detail;
}

QString SimListingBook::listingUrl(const QString &dadiId) const
{
    return m_store.publicBase() + QStringLiteral("/car/") + dadiId;
}

// Every whitespace-separated word of keyword must occur, ignoring case, somewhere in the title,
// name, colour or number, so an empty or blank keyword matches everything. Joining with a newline
// keeps a word from spanning two fields, since the words never contain whitespace.
bool SimListingBook::matches(const QJsonObject &listing, const QString &keyword)
{
    const QJsonObject fields = listing.value(QStringLiteral("Fields")).toObject();
    const QString haystack =
        QStringList{
            fields.value(QStringLiteral("CarTitle")).toString(),
            fields.value(QStringLiteral("CarName")).toString(),
            fields.value(QStringLiteral("Color")).toString(),
            text(listing, QStringLiteral("DadiNumber")),
        }
            .join(QLatin1Char('\n'));
    const QStringList words = keyword.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (!haystack.contains(word, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QJsonArray SimListingBook::modelFeatures(const QString &carId)
{
    // A non-numeric or non-positive id gives n = 0, which lists all 16 features, each with status
    // "0".
    const auto id = SimDealerCheck::integer(carId);
    const qint64 n = id && *id > 0 ? *id : 0;
    QJsonArray items;
    for (int i = 0; i < int(std::size(kFeatureNames)); ++i) {
        // Feature i is left out when (n/3 + 7i) % 9 == 0. Otherwise it is marked "1" unless (n +
        // 5i) % 4 == 0. For n = 30, i = 5 gives 10 + 35 = 45 and is left out, while i = 2 is kept
        // and gives 30 + 10 = 40, so its status is "0".
        if (n != 0 && (n / 3 + i * 7) % 9 == 0)
            continue;
        items.append(QJsonObject{
            {QStringLiteral("CCDID"), QString::number(i + 1)},
            {QStringLiteral("CCName"), QString::fromUtf8(kFeatureNames[i])},
            {QStringLiteral("CCStatus"),
             n != 0 && (n + i * 5) % 4 != 0 ? QStringLiteral("1") : QStringLiteral("0")},
        });
    }
    return items;
}

double SimListingBook::referencePrice(const QJsonObject &model, const QString &cityId, int currentYear)
{
    const int brand = model.value(QStringLiteral("bs_Id")).toInt();
    const int series = model.value(QStringLiteral("SerialID")).toInt();
    const int trim = model.value(QStringLiteral("car_Id")).toInt() % 10;
    const bool luxury = brand == 1 || brand == 2 || brand == 3;
    double newPrice = luxury ? 35.0 + (series % 7) * 4.0 + trim * 4.5 : 9.0 + (series % 9) * 1.6 + trim * 1.5;
    const int year = model.value(QStringLiteral("car_YearType")).toString().toInt();
    // A missing or zero year counts as the current year, which gives age 1.
    const int age = qMax(1, currentYear - (year > 0 ? year : currentYear));
    double price = newPrice * std::pow(0.88, age);
    // A city id that is not a number counts as 0, which gives -3%.
    price *= 1.0 + ((cityId.toInt() % 7) - 3) * 0.01;
    return qMax(0.8, std::round(price * 100.0) / 100.0);
}

QString SimListingBook::titleOf(const QJsonObject &model)
{
    const QString brand = model.value(QStringLiteral("bs_Name")).toString();
    const QString series = model.value(QStringLiteral("SerialName")).toString();
    const QString name = model.value(QStringLiteral("car_Name")).toString();
    // Drops the separate brand when the series name already starts with it.
    if (series.startsWith(brand))
        return series + QLatin1Char(' ') + name;
    return brand + QLatin1Char(' ') + series + QLatin1Char(' ') + name;
}

// Sets both the shown time text and the millisecond stamp that listingsOf sorts by; the caller
// still has to put the listing.
void SimListingBook::touch(QJsonObject &listing, const QDateTime &when)
{
    listing.insert(QStringLiteral("LastModifyTime"), SimDealerCheck::timeText(when));
    listing.insert(QStringLiteral("ModifiedAt"), double(when.toMSecsSinceEpoch()));
}

} // namespace sim
