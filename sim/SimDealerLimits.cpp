/*
 * Reads and updates per-dealership limits kept in one store area, with defaults chosen by whether
 * the account's user name is "demo". Refreshes are counted per day: the day and the count used are
 * stored together, and a count from another day reads as 0.
 */
#include "SimDealerLimits.h"

#include "SimStore.h"

#include <QJsonObject>

namespace sim {

namespace {
const QString kArea = QStringLiteral("dealerLimits");

bool isMainDealership(const SimStore &store, const QString &dvaId)
{
    const auto account = store.accountByDvaId(dvaId);
    return account && account->userName == QLatin1String("demo");
}
} // namespace

SimDealerLimits::SimDealerLimits(SimStore &store) : m_store(store) { }

int SimDealerLimits::value(const QString &dvaId, const QString &key, int fallback) const
{
    const QJsonValue value = m_store.area(kArea).toObject().value(dvaId).toObject().value(key);
    // A key that is absent or not a number gives the fallback.
    return value.isDouble() ? value.toInt() : fallback;
}

void SimDealerLimits::setValue(const QString &dvaId, const QString &key, const QString &text, int number)
{
    std::lock_guard lock(m_store.mutex());
    QJsonObject all = m_store.area(kArea).toObject();
    QJsonObject mine = all.value(dvaId).toObject();
    // A null text stores the number; any other text, even an empty one, is stored as text.
    if (text.isNull())
        mine.insert(key, number);
    else
        mine.insert(key, text);
    all.insert(dvaId, mine);
    m_store.setArea(kArea, all);
}

int SimDealerLimits::refreshPerDay(const QString &dvaId) const
{
    return value(dvaId, QStringLiteral("refreshPerDay"), isMainDealership(m_store, dvaId) ? 10 : 5);
}

int SimDealerLimits::refreshesLeft(const QString &dvaId) const
{
    std::lock_guard lock(m_store.mutex());
    const QJsonObject mine = m_store.area(kArea).toObject().value(dvaId).toObject();
    const QString today = m_store.now().date().toString(Qt::ISODate);
    // With 5 a day, a refreshDay of today and refreshUsed 3, 2 are left; with yesterday's
    // refreshDay the count restarts and 5 are left.
    const int used = mine.value(QStringLiteral("refreshDay")).toString() == today
                         ? mine.value(QStringLiteral("refreshUsed")).toInt()
                         : 0;
    return qMax(0, refreshPerDay(dvaId) - used);
}

bool SimDealerLimits::takeRefresh(const QString &dvaId)
{
    // The store's mutex is recursive, so holding it across the check and both writes lets the
    // nested locks in refreshesLeft and setValue proceed.
    std::lock_guard lock(m_store.mutex());
    const int left = refreshesLeft(dvaId);
    if (left <= 0)
        return false;
    // Rebuilds the used count from what is left: with 5 a day and 2 left, it records 4.
    const int used = refreshPerDay(dvaId) - left + 1;
    setValue(dvaId, QStringLiteral("refreshDay"), m_store.now().date().toString(Qt::ISODate), 0);
    setValue(dvaId, QStringLiteral("refreshUsed"), QString(), used);
    return true;
}

int SimDealerLimits::onSaleLimit(const QString &dvaId) const
{
    return value(dvaId, QStringLiteral("onSaleLimit"), isMainDealership(m_store, dvaId) ? 200 : 30);
}

void SimDealerLimits::setRefreshPerDay(const QString &dvaId, int count)
{
    setValue(dvaId, QStringLiteral("refreshPerDay"), QString(), count);
}

void SimDealerLimits::setOnSaleLimit(const QString &dvaId, int count)
{
    setValue(dvaId, QStringLiteral("onSaleLimit"), QString(), count);
}

} // namespace sim
