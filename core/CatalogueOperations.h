#pragma once

#include "ApiResult.h"
#include "CatalogueEntries.h"

#include <QList>
#include <QObject>
#include <QString>

// The car catalogue: brands in letter groups, the series of a brand in their makers' groups,
// the models of a series. Each list is read from the reply as CatalogueEntries reads it; a reply
// whose Data is no list gives no entries.
class CatalogueOperations
{
public:
    static void getMainCarList(ResultBlock<QList<CatalogueBrandGroup>> done, QObject *guard = nullptr);
    static void getChexiCarList(const QString &brandId, ResultBlock<QList<CatalogueSeriesGroup>> done,
                                QObject *guard = nullptr);
    static void getChexingCarList(const QString &seriesId, ResultBlock<QList<CatalogueModel>> done,
                                  QObject *guard = nullptr);
};
