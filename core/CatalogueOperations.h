#pragma once

#include "ApiResult.h"

#include <QObject>
#include <QString>
#include <QVariantList>

// The car catalogue: brands, series of a brand, models of a series. Each list is handed over with
// its entries as they came (dictionaries under the catalogue's own keys); a reply whose Data is no
// list gives no entries.
class CatalogueOperations
{
public:
    static void getMainCarList(ResultBlock<QVariantList> done, QObject *guard = nullptr);
    static void getChexiCarList(const QString &brandId, ResultBlock<QVariantList> done,
                                QObject *guard = nullptr);
    static void getChexingCarList(const QString &seriesId, ResultBlock<QVariantList> done,
                                  QObject *guard = nullptr);
};
