#pragma once

#include "ApiResult.h"

#include <QObject>
#include <QString>

// The car catalogue: brands, series of a brand, models of a series. Payloads are handed over as
// they came (lists of dictionaries).
class CatalogueOperations
{
public:
    static void getMainCarList(ApiCompletion done, QObject *guard = nullptr);
    static void getChexiCarList(const QString &brandId, ApiCompletion done, QObject *guard = nullptr);
    static void getChexingCarList(const QString &seriesId, ApiCompletion done, QObject *guard = nullptr);
};
