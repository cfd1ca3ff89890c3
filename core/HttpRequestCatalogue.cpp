// The car catalogue operations of HttpRequest: brands, series of a brand, models of a series.
// Payloads are handed over as they came (arrays of dictionaries).

#include "core/HttpRequest.h"

void HttpRequest::getMainCarList(RequestFinishBlock done, QObject *guard)
{
    catalogueGet(QStringLiteral("getb"), QString(), QString(), QStringLiteral("获取品牌失败"),
                 QStringLiteral("获取品牌失败,请检查网络"), std::move(done), guard);
}

void HttpRequest::getChexiCarList(const QString &brandId, RequestFinishBlock done, QObject *guard)
{
    catalogueGet(QStringLiteral("gets"), QStringLiteral("bsid"), brandId, QStringLiteral("获取车系失败"),
                 QStringLiteral("获取车系失败,请检查网络"), std::move(done), guard);
}

void HttpRequest::getChexingCarList(const QString &seriesId, RequestFinishBlock done, QObject *guard)
{
    catalogueGet(QStringLiteral("getc"), QStringLiteral("sid"), seriesId, QStringLiteral("获取车型失败"),
                 QStringLiteral("获取车型失败,请检查网络"), std::move(done), guard);
}
