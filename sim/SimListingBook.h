#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sim {

class SimStore;

// The dealerships' listings, kept in the store's area "listings" as one JSON object keyed by
// the listing id (DadiID). One stored listing:
//   DadiID, DVAID        ids (text)
//   DadiStatus           state 1 on sale, 2 off shelf, 3 draft, 4 sold, 5 problem, 6 pending review
//   DadiMsg, DadiNumber  the service's note and stock number
//   LastModifyTime       "yyyy-MM-dd HH:mm"; ModifiedAt, the same in ms since 1970 (list order)
//   PublicTime, PageViewCount
//   Fields               the dealer's text fields (textFields())
//   Photos               [{UppId, PictureName, PictureMd5, PictureDesc}] in display order
//   BasicSet             [{CCDID, CCName, CCStatus}] the car's configuration
// Callers that read and then write hold store.mutex() across both.
class SimListingBook
{
public:
    static constexpr int kMaxPhotos = 15;

    explicit SimListingBook(SimStore &store);

    // The text fields a dealer sets on a listing (and the publish form carries).
    static const QStringList &textFields();

    // Seeds the contacts and then the listings when their areas are still undefined.
    void ensureSeeded();

    // A dealership's listings, newest change first; status 0 gives every state.
    QList<QJsonObject> listingsOf(const QString &dvaId, int status = 0) const;
    int countOf(const QString &dvaId, int status) const;
    // A listing of that dealership; nothing for another dealership's or an unknown id.
    std::optional<QJsonObject> listing(const QString &dvaId, const QString &dadiId) const;
    void put(const QJsonObject &listing);
    void remove(const QString &dadiId);
    QString newListingId();
    QString newPhotoId();

    // The reply forms: a list row and the full detail.
    QJsonObject row(const QJsonObject &listing) const;
    QJsonObject detail(const QJsonObject &listing) const;
    // The public page of a listing, served by the service.
    QString listingUrl(const QString &dadiId) const;

    // Every word of the keyword (split at white space) occurs in the title, the model name,
    // the stock number or the colour, ignoring case.
    static bool matches(const QJsonObject &listing, const QString &keyword);
    // The configuration items of a model (CCDID, CCName, CCStatus as the model comes).
    static QJsonArray modelFeatures(const QString &carId);
    // The going price of a used car of that model in that city, in units of 10,000 yuan.
    static double referencePrice(const QJsonObject &model, const QString &cityId, int currentYear);
    // "<brand> <series> <model>", the brand left out when the series name starts with it.
    static QString titleOf(const QJsonObject &model);
    // Sets LastModifyTime and ModifiedAt.
    static void touch(QJsonObject &listing, const QDateTime &when);

private:
    QJsonObject contactOf(const QString &dvaId, const QString &dvlId) const;

    SimStore &m_store;
};

} // namespace sim
