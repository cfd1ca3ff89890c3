/*
 * Serves the catalogue's single public route, which answers three queries chosen by apiname: getb
 * returns all brand groups, gets returns the series groups of the brand named by bsid, and getc
 * returns the models of the series named by sid. Parameters other than username, apiname, sign and
 * the one id are refused before any lookup. A missing id, or one the store does not know, is
 * refused with a message naming it.
 */
#include "SimRouter.h"
#include "SimRoutes.h"
#include "SimStore.h"

namespace sim {

void registerCatalogueRoutes(SimRouter &router, SimStore &store)
{
    // Brands (getb), series of a brand (gets, bsid) and models of a series (getc, sid).
    router.get(SimService::Catalogue, QStringLiteral("pinggu/cartype.ashx"), SimSignature::Catalogue,
               SimAuth::Public, {}, [&store](SimRequest &request) {
                   const QString api = request.query(QStringLiteral("apiname"));
                   const QStringList base{QStringLiteral("username"), QStringLiteral("apiname"),
                                          QStringLiteral("sign")};
                   // Stays empty for getb, which takes no id; an unknown apiname is refused before
                   // the parameter check.
                   QString idName;
                   if (api == QLatin1String("gets"))
                       idName = QStringLiteral("bsid");
                   else if (api == QLatin1String("getc"))
                       idName = QStringLiteral("sid");
                   else if (api != QLatin1String("getb"))
                       return SimReply::catalogueRefuse(QStringLiteral("未知的apiname: %1").arg(api));

                   // Only the id that belongs to the chosen apiname is allowed, so apiname=gets
                   // sent with an extra sid is refused, naming sid.
                   const QStringList unknown = request.unknownParameters(base + QStringList{idName});
                   if (!unknown.isEmpty())
                       return SimReply::catalogueRefuse(
                           QStringLiteral("未知参数: %1").arg(unknown.join(QStringLiteral(", "))));
                   if (idName.isEmpty())
                       return SimReply::catalogueOk(store.brandGroups());
                   if (!request.hasQuery(idName))
                       return SimReply::catalogueRefuse(QStringLiteral("缺少参数: %1").arg(idName));

                   const QString id = request.query(idName);
                   // When the store knows no such id it returns nothing (tested with !data), and
                   // the next check turns that into a refusal naming a brand or a series.
                   const auto data = api == QLatin1String("gets") ? store.seriesGroups(id) : store.models(id);
                   if (!data)
                       return SimReply::catalogueRefuse(QStringLiteral("没有编号为%1的%2")
                                                            .arg(id, api == QLatin1String("gets")
                                                                         ? QStringLiteral("品牌")
                                                                         : QStringLiteral("车系")));
                   return SimReply::catalogueOk(*data);
               });
}

} // namespace sim
