// Business leads: pages of one lead type with their filters, and marking a lead handled.

#include "SimDealerCheck.h"
#include "SimLeadBook.h"
#include "SimRouter.h"
#include "SimRoutes.h"
#include "SimStore.h"

namespace sim {

namespace {

// Fixed page length of the lead list. The client picks only the page number, so PageIndex 3 covers
// leads 40 to 59 of the filtered list.
constexpr int kLeadPageSize = 20;

// Answers one page of the signed-in dealership's leads of one sjtype and type, once the query
// passes the parameter, dealership and range checks. The reply also carries the count of every
// matching lead, not just those on this page.
SimReply leadList(SimStore &store, SimRequest &request)
{
    // Numeric fields compared against each lead's field of the same name. The list serves as
    // accepted parameter names, as range checks and as the filter loop, so a new filter needs
    // adding only here.
    const QStringList filters = {QStringLiteral("mbid"), QStringLiteral("serialId"), QStringLiteral("carID"),
                                 QStringLiteral("provinceId"), QStringLiteral("cityId")};
    if (auto refusal = SimDealerCheck::unknownParameters(
            request,
            filters + QStringList{QStringLiteral("state"), QStringLiteral("sjtype"), QStringLiteral("dvaId"),
                                  QStringLiteral("type"), QStringLiteral("PageIndex")}))
        return *refusal;
    // Uses the query's dvaId for the dealership check. Every lookup below uses the signed-in
    // account's dvaId instead.
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("dvaId"))))
        return *refusal;

    // One reply shared by the range checks. A failing integerParameter leaves its refusal here and
    // returns nothing, and the first failure is answered.
    SimReply refusal;
    const auto sjtype = SimDealerCheck::integerParameter(
        QStringLiteral("sjtype"), request.query(QStringLiteral("sjtype")), 0, 1, &refusal);
    if (!sjtype)
        return refusal;
    // state 0 lists every deal status. A state of 1 or 2 keeps only leads whose DealStatus text is
    // that number.
    const auto state = SimDealerCheck::integerParameter(
        QStringLiteral("state"), request.query(QStringLiteral("state")), 0, 2, &refusal);
    if (!state)
        return refusal;
    const auto type = SimDealerCheck::integerParameter(
        QStringLiteral("type"), request.query(QStringLiteral("type")), 0, 1000000, &refusal);
    if (!type)
        return refusal;
    const auto page = SimDealerCheck::integerParameter(
        QStringLiteral("PageIndex"), request.query(QStringLiteral("PageIndex")), 1, 100000, &refusal);
    if (!page)
        return refusal;
    // Each filter is range-checked here, although below it is compared only when it reads as
    // non-zero.
    for (const QString &name : filters) {
        if (!SimDealerCheck::integerParameter(name, request.query(name), 0, 999999999, &refusal))
            return refusal;
    }

    SimLeadBook book(store);
    // The lock spans the type check, the scan and the paging, so the rows and the total come from
    // the same state of the store.
    std::lock_guard lock(store.mutex());
    const QString dvaId = request.account->dvaId;
    // An unknown type is refused with its number, rather than answered with an empty page.
    if (!book.hasType(dvaId, int(*type)))
        return SimReply::dealerRefuse(QStringLiteral("商机类型不存在: %1").arg(*type));

    QList<QJsonObject> found;
    for (const QJsonObject &lead : book.leadsOf(dvaId, int(*sjtype), int(*type))) {
        bool keep = true;
        for (const QString &name : filters) {
            const QString wanted = request.query(name);
            // Filter text that reads as 0 is skipped, and toLongLong gives 0 for empty or missing
            // text. Otherwise the lead's field, read as text then as a number, must be equal:
            // provinceId=0 keeps all provinces, while provinceId=11 keeps only leads with 11.
            if (wanted.toLongLong() != 0 && lead.value(name).toString().toLongLong() != wanted.toLongLong())
                keep = false;
        }
        if (*state != 0 && lead.value(QStringLiteral("DealStatus")).toString() != QString::number(*state))
            keep = false;
        if (keep)
            found.append(lead);
    }
    QJsonArray rows;
    // The offset is held in a qint64. A page past the end yields no rows, while the full total is
    // still reported.
    const qint64 first = (*page - 1) * kLeadPageSize;
    for (qint64 i = first; i < found.size() && i < first + kLeadPageSize; ++i)
        rows.append(SimLeadBook::row(found.at(i)));
    return SimReply::dealerList(rows, found.size());
}

// Marks one lead as handled by setting its DealStatus to "2". Only operateType 3 is accepted, and
// the lead must match the caller's dealership, the id, the sjtype and the type.
SimReply leadState(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(
            request, {QStringLiteral("operateType"), QStringLiteral("sjtype"), QStringLiteral("dvaId"),
                      QStringLiteral("type"), QStringLiteral("id")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("dvaId"))))
        return *refusal;
    // Any other operateType, including a missing one, is refused as a bad request.
    if (request.query(QStringLiteral("operateType")) != QLatin1String("3"))
        return SimReply::dealerRefuse(
            QStringLiteral("不支持的操作类型: %1").arg(request.query(QStringLiteral("operateType"))),
            SimReply::BadRequest);

    SimLeadBook book(store);
    std::lock_guard lock(store.mutex());
    auto lead = book.lead(request.account->dvaId, request.query(QStringLiteral("id")));
    // sjtype and type are compared as text against the lead's numbers rewritten by
    // QString::number, so the query must carry the exact decimal form: type=07 does not match a
    // lead of type 7. Any mismatch is answered as if the lead did not exist.
    if (!lead ||
        QString::number(lead->value(QStringLiteral("sjtype")).toInt()) !=
            request.query(QStringLiteral("sjtype")) ||
        QString::number(lead->value(QStringLiteral("type")).toInt()) !=
            request.query(QStringLiteral("type"))) {
        return SimReply::dealerRefuse(
            QStringLiteral("商机不存在: %1").arg(request.query(QStringLiteral("id"))));
    }
    const QString dealStatus = lead->value(QStringLiteral("DealStatus")).toString();
    // Leads in status 4 or 5 are left as they are and answered with result 0 and a message. A real
    // change is answered with 1.
    if (dealStatus == QLatin1String("4") || dealStatus == QLatin1String("5"))
        return SimReply::dealerOk(0, QStringLiteral("商机已过期或已丢失"));
    // The book returns a copy, and put writes it back while the lock is still held.
    lead->insert(QStringLiteral("DealStatus"), QStringLiteral("2"));
    book.put(*lead);
    return SimReply::dealerOk(1);
}

} // namespace

// Seeds the lead data before routing, then registers both routes as signed-in GET-signed dealer
// requests. The lambdas hold a reference to store, so the store has to outlive the router.
void registerLeadRoutes(SimRouter &router, SimStore &store)
{
    SimLeadBook(store).ensureSeeded();
    router.get(SimService::Dealer, QStringLiteral("Buycar/GetBusinessList.api"), SimSignature::Get,
               SimAuth::SignedIn,
               {QStringLiteral("mbid"), QStringLiteral("serialId"), QStringLiteral("carID"),
                QStringLiteral("provinceId"), QStringLiteral("cityId"), QStringLiteral("state"),
                QStringLiteral("sjtype"), QStringLiteral("dvaId"), QStringLiteral("type"),
                QStringLiteral("PageIndex")},
               [&store](SimRequest &request) { return leadList(store, request); });
    router.get(SimService::Dealer, QStringLiteral("Buycar/UpdateBusinessState.api"), SimSignature::Get,
               SimAuth::SignedIn,
               {QStringLiteral("operateType"), QStringLiteral("sjtype"), QStringLiteral("dvaId"),
                QStringLiteral("type"), QStringLiteral("id")},
               [&store](SimRequest &request) { return leadState(store, request); });
}

} // namespace sim
