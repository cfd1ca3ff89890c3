#pragma once

#include <QJsonObject>
#include <QString>

#include <mutex>

namespace sim {

class SimStore;

// Ids of the dealership's records (listings, their photos, leads, contacts), counted in the
// store's area "dealerIds". An instance holds the store's lock for its life and writes the
// counters back once, when it is destroyed, so that a seed of hundreds of records writes the
// data file once instead of once per id.
class SimDealerIds
{
public:
    explicit SimDealerIds(SimStore &store);
    ~SimDealerIds();
    SimDealerIds(const SimDealerIds &) = delete;
    SimDealerIds &operator=(const SimDealerIds &) = delete;

    QString listing(); // 100001, 100002 ...
    QString photo(); // 700001 ...
    QString lead(); // 880001 ...
    QString contact(); // 5201 ...

private:
    QString next(const QString &name, qint64 base);

    SimStore &m_store;
    std::unique_lock<std::recursive_mutex> m_lock;
    QJsonObject m_counters;
    bool m_dirty = false;
};

} // namespace sim
