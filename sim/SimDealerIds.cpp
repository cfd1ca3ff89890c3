/*
 * Hands out increasing ids per record kind while holding the store's lock. The counters stay in
 * memory and are written back once, on destruction, only if an id was issued.
 */
#include "SimDealerIds.h"

#include "SimStore.h"

namespace sim {

namespace {
const QString kArea = QStringLiteral("dealerIds");
} // namespace

// m_lock is declared before m_counters, so the lock is held before the area is read.
SimDealerIds::SimDealerIds(SimStore &store)
    : m_store(store), m_lock(store.mutex()), m_counters(store.area(kArea).toObject())
{ }

SimDealerIds::~SimDealerIds()
{
    if (m_dirty)
        m_store.setArea(kArea, m_counters);
}

QString SimDealerIds::next(const QString &name, qint64 base)
{
    // A missing counter reads as 0, so the first listing id is max(0, 100000) + 1 = 100001; a
    // stored 100004 gives 100005.
    const qint64 id = qMax(qint64(m_counters.value(name).toDouble()), base) + 1;
    m_counters.insert(name, double(id));
    m_dirty = true;
    return QString::number(id);
}

QString SimDealerIds::listing()
{
    return next(QStringLiteral("listing"), 100000);
}

QString SimDealerIds::photo()
{
    return next(QStringLiteral("listingPhoto"), 700000);
}

QString SimDealerIds::lead()
{
    return next(QStringLiteral("lead"), 880000);
}

QString SimDealerIds::contact()
{
    return next(QStringLiteral("contact"), 5200);
}

} // namespace sim
