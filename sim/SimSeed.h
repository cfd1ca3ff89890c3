#pragma once

#include "SimStore.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace sim {

// The demo data the service starts with. Addresses inside it begin with "{base}", which the
// store replaces by its public base ("http://127.0.0.1:PORT") when it hands them out.
class SimSeed
{
public:
    // "demo" (all rights) and "demo2" (another dealership, some rights refused); password
    // "demo1234" for both.
    static QList<SimAccount> accounts();
    // Every ResourceId the app asks for.
    static QStringList resourceIds();
    // Provinces in order; a city id without its last two digits is its province's position.
    static QJsonArray cities();
    static QJsonObject advertisement(const QDateTime &now);
    static QJsonObject versionInfo();

    struct Catalogue
    {
        QJsonArray brandGroups;
        QHash<QString, QJsonArray> seriesByBrand; // brand id -> series groups
        QHash<QString, QJsonArray> modelsBySeries; // series id -> models
        QHash<QString, QJsonObject> modelIndex; // model id -> model with its series and brand
    };
    static Catalogue catalogue();
};

} // namespace sim
