#include "CatalogueOperations.h"

#include "HttpRequest.h"

void CatalogueOperations::getMainCarList(ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->catalogueGet(
        QStringLiteral("getb"), QString(), QString(), QStringLiteral("获取品牌失败"),
        QStringLiteral("获取品牌失败,请检查网络"), std::move(done), guard);
}

void CatalogueOperations::getChexiCarList(const QString &brandId, ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->catalogueGet(
        QStringLiteral("gets"), QStringLiteral("bsid"), brandId, QStringLiteral("获取车系失败"),
        QStringLiteral("获取车系失败,请检查网络"), std::move(done), guard);
}

void CatalogueOperations::getChexingCarList(const QString &seriesId, ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->catalogueGet(
        QStringLiteral("getc"), QStringLiteral("sid"), seriesId, QStringLiteral("获取车型失败"),
        QStringLiteral("获取车型失败,请检查网络"), std::move(done), guard);
}
