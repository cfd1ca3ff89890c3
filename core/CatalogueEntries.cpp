/*
 * Turns a catalogue reply's Data variant into brand, series and model entries. dictionaries keeps
 * only the map items of a list, and each fromMap reads the id and name texts while keeping the
 * whole map. groupTitled puts (title, entry) pairs into groups in first-seen order, using a hash
 * from each title to its group's index. brandGroups and modelsByYear go through groupTitled.
 * seriesGroups keeps the service's groups one for one, so two groups with the same maker name stay
 * separate.
 */
#include "CatalogueEntries.h"

#include <QHash>

#include <utility>

namespace {

const QString GroupNameKey = QStringLiteral("GroupName");
const QString ValueKey = QStringLiteral("Value");

// The dictionaries of a list, the rest left out; no list gives none.
QList<QVariantMap> dictionaries(const QVariant &list)
{
    QList<QVariantMap> result;
    // Only a QVariantList counts as a list: a QStringList or any other type gives no dictionaries.
    if (list.typeId() != QMetaType::QVariantList)
        return result;
    for (const QVariant &item : list.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            result.append(item.toMap());
    }
    return result;
}

QString text(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

// Groups titled entries: one group per distinct title, in the order its first entry came, the
// entries in the order received. Nothing is sorted.
template<typename Entry>
QList<CatalogueGroup<Entry>> groupTitled(const QList<std::pair<QString, Entry>> &titled)
{
    QList<CatalogueGroup<Entry>> groups;
    // Maps each title to its index in groups. The indices stay valid because groups only ever
    // grows by append.
    QHash<QString, qsizetype> at;
    for (const auto &[title, entry] : titled) {
        const auto found = at.constFind(title);
        if (found == at.cend()) {
            at.insert(title, groups.size());
            groups.append(CatalogueGroup<Entry>{title, {entry}});
        } else {
            // Example: the pairs (A,x), (B,y), (A,z) give the groups A:{x,z} then B:{y}.
            groups[*found].entries.append(entry);
        }
    }
    return groups;
}

} // namespace

CatalogueBrand CatalogueBrand::fromMap(const QVariantMap &map)
{
    return CatalogueBrand{text(map, "bs_Id"), text(map, "bs_Name"), map};
}

CatalogueSeries CatalogueSeries::fromMap(const QVariantMap &map)
{
    return CatalogueSeries{text(map, "SerialID"), text(map, "SerialName"), map};
}

CatalogueModel CatalogueModel::fromMap(const QVariantMap &map)
{
    return CatalogueModel{text(map, "car_Id"), text(map, "car_Name"), text(map, "car_YearType"), map};
}

namespace CatalogueEntries {

QList<CatalogueBrandGroup> brandGroups(const QVariant &data)
{
    QList<std::pair<QString, CatalogueBrand>> titled;
    for (const QVariantMap &map : dictionaries(data)) {
        const QString title = map.value(GroupNameKey).toString();
        // A Value key of any type makes the dictionary a group, so the group map itself is never
        // read as a brand. No group is created for a title until it has an entry, so a group whose
        // Value holds no brand dictionaries adds nothing.
        if (map.contains(ValueKey)) {
            for (const QVariantMap &brand : dictionaries(map.value(ValueKey)))
                titled.append({title, CatalogueBrand::fromMap(brand)});
            continue;
        }
        titled.append({title, CatalogueBrand::fromMap(map)});
    }
    return groupTitled(titled);
}

QList<CatalogueSeriesGroup> seriesGroups(const QVariant &data)
{
    QList<CatalogueSeriesGroup> groups;
    for (const QVariantMap &map : dictionaries(data)) {
        // A missing BrandName gives an empty title. The group is appended even when SerialDetail
        // is absent or holds no dictionaries.
        CatalogueSeriesGroup group{text(map, "BrandName"), {}};
        for (const QVariantMap &series : dictionaries(map.value(QStringLiteral("SerialDetail"))))
            group.entries.append(CatalogueSeries::fromMap(series));
        groups.append(group);
    }
    return groups;
}

QList<CatalogueModel> models(const QVariant &data)
{
    QList<CatalogueModel> result;
    for (const QVariantMap &map : dictionaries(data))
        result.append(CatalogueModel::fromMap(map));
    return result;
}

QList<CatalogueModelGroup> modelsByYear(const QList<CatalogueModel> &models)
{
    QList<std::pair<QString, CatalogueModel>> titled;
    titled.reserve(models.size());
    for (const CatalogueModel &model : models)
        titled.append({model.yearType, model});
    return groupTitled(titled);
}

} // namespace CatalogueEntries
