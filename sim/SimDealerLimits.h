#pragma once

#include <QString>

namespace sim {

class SimStore;

// What a dealership may do: refreshes per day and listings on sale at once.
// Area "dealerLimits": {DVAId: {refreshPerDay, onSaleLimit, refreshDay, refreshUsed}}.
// Defaults: "demo" 10 refreshes a day and 200 listings on sale, other accounts 5 and 30.
class SimDealerLimits
{
public:
    explicit SimDealerLimits(SimStore &store);

    int refreshPerDay(const QString &dvaId) const;
    // Refreshes still allowed today (the service's date).
    int refreshesLeft(const QString &dvaId) const;
    // Counts one refresh; false (nothing counted) when none is left.
    bool takeRefresh(const QString &dvaId);
    int onSaleLimit(const QString &dvaId) const;

    void setRefreshPerDay(const QString &dvaId, int count);
    void setOnSaleLimit(const QString &dvaId, int count);

private:
    int value(const QString &dvaId, const QString &key, int fallback) const;
    void setValue(const QString &dvaId, const QString &key, const QString &text, int number);

    SimStore &m_store;
};

} // namespace sim
