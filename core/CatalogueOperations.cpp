#include "CatalogueOperations.h"

#include "HttpRequest.h"

namespace {

ApiCompletion entries(ResultBlock<QVariantList> done)
{
    return typedCompletion<QVariantList>(std::move(done), [](const ApiResult &r) { return r.toList(); });
}

} // namespace

void CatalogueOperations::getMainCarList(ResultBlock<QVariantList> done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->catalogueGet(
        QStringLiteral("getb"), QString(), QString(), QStringLiteral("获取品牌失败"),
        QStringLiteral("获取品牌失败,请检查网络"), entries(std::move(done)), guard);
}

void CatalogueOperations::getChexiCarList(const QString &brandId, ResultBlock<QVariantList> done,
                                          QObject *guard)
{
    HttpRequest::sharedHttpRequest()->catalogueGet(
        QStringLiteral("gets"), QStringLiteral("bsid"), brandId, QStringLiteral("获取车系失败"),
        QStringLiteral("获取车系失败,请检查网络"), entries(std::move(done)), guard);
}

void CatalogueOperations::getChexingCarList(const QString &seriesId, ResultBlock<QVariantList> done,
                                            QObject *guard)
{
    HttpRequest::sharedHttpRequest()->catalogueGet(
        QStringLiteral("getc"), QStringLiteral("sid"), seriesId, QStringLiteral("获取车型失败"),
        QStringLiteral("获取车型失败,请检查网络"), entries(std::move(done)), guard);
}
