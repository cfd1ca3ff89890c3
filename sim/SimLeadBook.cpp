/*
 * Reads and writes the dealers' lead types and leads, kept as two JSON areas of a shared SimStore.
 * Each read takes a fresh copy of an area, and each write replaces the whole "leads" area.
 */
#include "SimLeadBook.h"

#include "SimDealerIds.h"
#include "SimLeadSeed.h"
#include "SimStore.h"

#include <algorithm>

namespace sim {

namespace {
const QString kTypes = QStringLiteral("leadTypes");
const QString kLeads = QStringLiteral("leads");
} // namespace

SimLeadBook::SimLeadBook(SimStore &store) : m_store(store) { }

void SimLeadBook::ensureSeeded()
{
    std::lock_guard lock(m_store.mutex());
    // Seeds when either area is missing. seed rewrites both areas, so leads that already exist are
    // replaced.
    if (m_store.area(kTypes).isUndefined() || m_store.area(kLeads).isUndefined())
        SimLeadSeed::seed(m_store);
}

QJsonArray SimLeadBook::typesOf(const QString &dvaId) const
{
    // An unknown dealer yields an empty array.
    return m_store.area(kTypes).toObject().value(dvaId).toArray();
}

bool SimLeadBook::hasType(const QString &dvaId, int typeId) const
{
    for (const QJsonValue type : typesOf(dvaId)) {
        if (type.toObject().value(QStringLiteral("BId")).toInt() == typeId)
            return true;
    }
    return false;
}

// Scans every lead of every dealer, then sorts by TimeAt descending, with ties broken by the
// numeric value of Bid, larger first.
QList<QJsonObject> SimLeadBook::leadsOf(const QString &dvaId, int sjtype, int typeId) const
{
    const QJsonObject all = m_store.area(kLeads).toObject();
    QList<QJsonObject> list;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject lead = it.value().toObject();
        if (lead.value(QStringLiteral("DVAID")).toString() == dvaId &&
            lead.value(QStringLiteral("sjtype")).toInt() == sjtype &&
            lead.value(QStringLiteral("type")).toInt() == typeId) {
            list.append(lead);
        }
    }
    std::sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const double ta = a.value(QStringLiteral("TimeAt")).toDouble();
        const double tb = b.value(QStringLiteral("TimeAt")).toDouble();
        if (ta != tb)
            return ta > tb;
        return a.value(QStringLiteral("Bid")).toString().toLongLong() >
               b.value(QStringLiteral("Bid")).toString().toLongLong();
    });
    return list;
}

std::optional<QJsonObject> SimLeadBook::lead(const QString &dvaId, const QString &bid) const
{
    // Looks the lead up by its Bid key. Returns nothing when the lead is absent or belongs to
    // another dealer.
    const QJsonValue value = m_store.area(kLeads).toObject().value(bid);
    if (!value.isObject() || value.toObject().value(QStringLiteral("DVAID")).toString() != dvaId)
        return std::nullopt;
    return value.toObject();
}

void SimLeadBook::put(const QJsonObject &lead)
{
    std::lock_guard lock(m_store.mutex());
    // Read-modify-write of the whole area under the store mutex; a lead with the same Bid is
    // overwritten.
    QJsonObject all = m_store.area(kLeads).toObject();
    all.insert(lead.value(QStringLiteral("Bid")).toString(), lead);
    m_store.setArea(kLeads, all);
}

QString SimLeadBook::newLeadId()
{
    return SimDealerIds(m_store).lead();
}

QString SimLeadBook::newestTime(const QString &dvaId, int typeId) const
{
    // sjtype 0 selects the own leads, and the first of the sorted list is the newest.
    const QList<QJsonObject> leads = leadsOf(dvaId, 0, typeId);
    return leads.isEmpty() ? QString() : leads.first().value(QStringLiteral("Time")).toString();
}

QJsonObject SimLeadBook::row(const QJsonObject &lead)
{
    QJsonObject row;
    // Each of the eight keys comes back as a string; a missing or non-string value becomes an
    // empty string.
    for (const char *key : {"Bid", "DealStatus", "LinkName", "Phone", "Time", "Title", "Title2", "Title3"})
        row.insert(QLatin1String(key), lead.value(QLatin1String(key)).toString());
    return row;
}

} // namespace sim
