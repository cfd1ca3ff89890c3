#include "CatalogueGroups.h"

#include <QHash>
#include <QStringList>

#include <utility>

namespace CatalogueGroups {

namespace {

bool isDictionary(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

} // namespace

QVariantList dictionaries(const QVariant &list)
{
    QVariantList result;
    if (list.typeId() != QMetaType::QVariantList)
        return result;
    for (const QVariant &item : list.toList()) {
        if (isDictionary(item))
            result.append(item);
    }
    return result;
}

namespace {

// Groups (title, record) pairs: one group per distinct title, in the order its first record
// came, the records in the order received. Nothing is sorted.
QVariantList groupTitled(const QList<std::pair<QString, QVariant>> &titled)
{
    QStringList titles;
    QHash<QString, qsizetype> at;
    QList<QVariantList> members;
    for (const auto &[title, record] : titled) {
        const auto found = at.constFind(title);
        if (found == at.cend()) {
            at.insert(title, members.size());
            titles.append(title);
            members.append(QVariantList{record});
        } else {
            members[*found].append(record);
        }
    }
    QVariantList groups;
    groups.reserve(titles.size());
    for (qsizetype i = 0; i < titles.size(); ++i)
        groups.append(QVariantMap{{GroupNameKey, titles.at(i)}, {ValueKey, members.at(i)}});
    return groups;
}

} // namespace

QVariantList groupBy(const QVariantList &records, const QString &key)
{
    QList<std::pair<QString, QVariant>> titled;
    for (const QVariant &record : records) {
        if (isDictionary(record))
            titled.append({record.toMap().value(key).toString(), record});
    }
    return groupTitled(titled);
}

QVariantList brandGroups(const QVariant &data)
{
    // Each brand is given the title it is listed under: its group's for the grouped shape, its
    // own GroupName for the flat one. The records themselves go on unchanged.
    QList<std::pair<QString, QVariant>> titled;
    for (const QVariant &item : dictionaries(data)) {
        const QVariantMap map = item.toMap();
        // A dictionary with a Value entry is a group (a Value that is no list holds no brands).
        if (map.contains(ValueKey)) {
            const QString title = map.value(GroupNameKey).toString();
            for (const QVariant &brand : dictionaries(map.value(ValueKey)))
                titled.append({title, brand});
            continue;
        }
        titled.append({map.value(GroupNameKey).toString(), item});
    }
    return groupTitled(titled);
}

QVariantList seriesGroups(const QVariant &data)
{
    return dictionaries(data);
}

QVariantList modelGroups(const QVariant &data)
{
    return groupBy(dictionaries(data), QStringLiteral("car_YearType"));
}

} // namespace CatalogueGroups
