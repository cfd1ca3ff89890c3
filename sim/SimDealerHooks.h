#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace sim {

class SimStore;

// Test hooks over the dealership's data (listings, leads, contacts, templates, limits), for
// the client tests and the service's own tests. The generic hooks (count of calls per route,
// the last form received, a failure or a hang for the next call of a route) are DealerSim's:
//     sim.requestCount("dadibasic/AddOrUpdateDadi.api");
//     sim.lastRequest("dadibasic/AddOrUpdateDadi.api").form;
//     sim.failNext("dadibasic/AddOrUpdateDadi.api", sim::SimFault::hold());
// Every method may be called from any thread.
//
//     sim::SimDealerHooks hooks(harness.sim().store());
//     const auto listing = hooks.listing(QStringLiteral("20481"), dadiId);  // stored form
class SimDealerHooks
{
public:
    explicit SimDealerHooks(SimStore &store);

    // --- listings, as stored (see SimListingBook for the keys) ---
    std::optional<QJsonObject> listing(const QString &dvaId, const QString &dadiId) const;
    // Newest change first; state 0 gives every state.
    QList<QJsonObject> listings(const QString &dvaId, int state = 0) const;
    int listingCount(const QString &dvaId, int state) const;
    // The bytes of a photo the service keeps (a listing's PictureName).
    std::optional<QByteArray> photo(const QString &pictureName) const;
    // The next accepted publish or outbox send gets this state (and note, e.g. the reason of a
    // problem listing) instead of the one its operation type gives.
    void forceNextPublishState(int state, const QString &note = QString());
    void setRefreshesPerDay(const QString &dvaId, int count);
    void setOnSaleLimit(const QString &dvaId, int count);

    // --- leads ---
    // Adds a lead of the dealership (a new customer); returns its Bid. The lead's filter keys
    // are those of the catalogue model carId (all "0" when unknown) and of the city cityId.
    QString addLead(const QString &dvaId, int typeId, int sjtype, const QDateTime &time, const QString &title,
                    const QString &dealStatus = QStringLiteral("1"), const QString &carId = QString(),
                    const QString &cityId = QString());
    std::optional<QJsonObject> lead(const QString &dvaId, const QString &bid) const;
    // Gives a lead of the dealership the customer's phone as the dealer typed it.
    void setLeadPhone(const QString &dvaId, const QString &bid, const QString &phone);
    // One list kind (0 own, 1 public) of one lead type, newest first, as stored.
    QList<QJsonObject> leads(const QString &dvaId, int sjtype, int typeId) const;
    QJsonArray leadTypes(const QString &dvaId) const;

    // --- contacts and template ---
    QJsonArray contacts(const QString &dvaId) const;
    QString descriptionTemplate(const QString &dvaId) const;

private:
    SimStore &m_store;
};

} // namespace sim
