#pragma once

#include <QVariant>
#include <QVariantList>

// Reading a list of dictionaries the service sent (the city picker's provinces and cities):
// anything that is not a dictionary where one belongs is left out, so no reply shape makes a
// picker fail.
namespace CatalogueGroups {

// The dictionaries of a list (the rest left out); no list gives none.
QVariantList dictionaries(const QVariant &list);

} // namespace CatalogueGroups
