/*
 * Asks the shared HttpRequest for the three catalogue lists through catalogueGet. Each call passes
 * an action name, an optional single query parameter and two failure texts. A successful reply
 * goes through the matching CatalogueEntries reader to the caller's typed block.
 */
#include "CatalogueOperations.h"

#include "HttpRequest.h"

namespace {

// A list read from the reply's Data with `read`.
template<typename T>
ApiCompletion entries(ResultBlock<T> done, T (*read)(const QVariant &))
{
    // The reader's function pointer is captured by value, so it is still there when the reply
    // arrives. The reader receives the reply's list value and builds the typed result from it.
    return typedCompletion<T>(std::move(done), [read](const ApiResult &r) { return read(r.toList()); });
}

} // namespace

void CatalogueOperations::getMainCarList(ResultBlock<QList<CatalogueBrandGroup>> done, QObject *guard)
{
    // The brand list passes an empty parameter name and value, because it needs no id.
    HttpRequest::sharedHttpRequest()->catalogueGet(
        QStringLiteral("getb"), QString(), QString(), QStringLiteral("获取品牌失败"),
        QStringLiteral("获取品牌失败,请检查网络"), entries(std::move(done), &CatalogueEntries::brandGroups),
        guard);
}

void CatalogueOperations::getChexiCarList(const QString &brandId,
                                          ResultBlock<QList<CatalogueSeriesGroup>> done, QObject *guard)
{
    // A series list is asked for under "bsid" with the brand's id. A model list, below, uses "sid"
    // with the series id.
    HttpRequest::sharedHttpRequest()->catalogueGet(
        QStringLiteral("gets"), QStringLiteral("bsid"), brandId, QStringLiteral("获取车系失败"),
        QStringLiteral("获取车系失败,请检查网络"), entries(std::move(done), &CatalogueEntries::seriesGroups),
        guard);
}

void CatalogueOperations::getChexingCarList(const QString &seriesId, ResultBlock<QList<CatalogueModel>> done,
                                            QObject *guard)
{
    HttpRequest::sharedHttpRequest()->catalogueGet(
        QStringLiteral("getc"), QStringLiteral("sid"), seriesId, QStringLiteral("获取车型失败"),
        QStringLiteral("获取车型失败,请检查网络"), entries(std::move(done), &CatalogueEntries::models),
        guard);
}
