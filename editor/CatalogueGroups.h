#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// Reading the car catalogue's lists into the groups the pickers show, one table section per
// group. The records stay the dictionaries the service sent, with all their keys; anything
// that is not a dictionary where a record or group belongs is left out, so no reply shape
// makes a picker fail.
namespace CatalogueGroups {

inline const QString GroupNameKey = QStringLiteral("GroupName");
inline const QString ValueKey = QStringLiteral("Value");

// Groups the records by the text of `key`: a group {GroupName: text, Value: [records]} per
// distinct text, in the order its first record came, the records in the order received.
QVariantList groupBy(const QVariantList &records, const QString &key);

// The brand list: the service sends brand groups ({GroupName, Value: [brand records]}); a
// flat list of brand records that carry their own GroupName is read as well, and so is a mix.
// Either way the result is grouped by GroupName as above.
QVariantList brandGroups(const QVariant &data);
// The series list: the service's groups ({BrandName, SerialDetail: [series records]}) as sent.
QVariantList seriesGroups(const QVariant &data);
// The model list: a flat list of model records, grouped by car_YearType.
QVariantList modelGroups(const QVariant &data);

// The dictionaries of a list (the rest left out).
QVariantList dictionaries(const QVariant &list);

} // namespace CatalogueGroups
