#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace sim {

class SimStore;

// The dealerships' business leads.
//   area "leadTypes": {DVAId: [{BId, BName, BType}]}, in the order the statistics list them;
//   area "leads": {Bid: lead}, a lead being {Bid, DVAID, sjtype (0 own, 1 public), type (a BId),
//     DealStatus ("1" pending, "2" handled, "4" expired, "5" lost), LinkName, Phone, Time,
//     TimeAt (ms since 1970), Title, Title2, Title3, and the filter keys mbid, serialId, carID,
//     provinceId, cityId (text ids of the catalogue and the city list)}.
// Callers that read and then write hold store.mutex() across both.
class SimLeadBook
{
public:
    explicit SimLeadBook(SimStore &store);

    // Seeds both areas when they are still undefined.
    void ensureSeeded();

    QJsonArray typesOf(const QString &dvaId) const;
    bool hasType(const QString &dvaId, int typeId) const;
    // The leads of one list kind and type, newest first.
    QList<QJsonObject> leadsOf(const QString &dvaId, int sjtype, int typeId) const;
    std::optional<QJsonObject> lead(const QString &dvaId, const QString &bid) const;
    void put(const QJsonObject &lead);
    QString newLeadId();
    // The time of the newest own lead of the type, "yyyy-MM-dd HH:mm"; empty when there is none.
    QString newestTime(const QString &dvaId, int typeId) const;

    // The reply row of a lead (the keys the app reads).
    static QJsonObject row(const QJsonObject &lead);

private:
    SimStore &m_store;
};

} // namespace sim
