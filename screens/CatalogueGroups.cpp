#include "CatalogueGroups.h"

namespace CatalogueGroups {

QVariantList dictionaries(const QVariant &list)
{
    QVariantList result;
    if (list.typeId() != QMetaType::QVariantList)
        return result;
    for (const QVariant &item : list.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            result.append(item);
    }
    return result;
}

} // namespace CatalogueGroups
