// The home screen's summary of a dealership: listings per state, the last draft and problem
// changes, and the lead types with the time of their newest lead.

#include "SimDealerCheck.h"
#include "SimLeadBook.h"
#include "SimListingBook.h"
#include "SimRouter.h"
#include "SimRoutes.h"
#include "SimStore.h"

namespace sim {

namespace {

// Builds the statistics reply. It refuses first when a parameter other than DVAID is present, or
// when SimDealerCheck::sameDealership rejects the DVAID query value. Otherwise it reads counts and
// times for the signed-in account's dvaId, not for the query's value.
SimReply statistics(SimStore &store, SimRequest &request)
{
    if (auto refusal = SimDealerCheck::unknownParameters(request, {QStringLiteral("DVAID")}))
        return *refusal;
    if (auto refusal = SimDealerCheck::sameDealership(request, request.query(QStringLiteral("DVAID"))))
        return *refusal;

    // The lock is held until the reply is built, so every count, time and lead type comes from one
    // state of the store.
    std::lock_guard lock(store.mutex());
    const QString dvaId = request.account->dvaId;
    SimListingBook listings(store);
    SimLeadBook leads(store);
    // Newest change in a state: the LastModifyTime of the first listing listingsOf returns, or an
    // empty string when that state has no listings.
    auto newestChange = [&](int state) {
        const QList<QJsonObject> list = listings.listingsOf(dvaId, state);
        return list.isEmpty() ? QString() : list.first().value(QStringLiteral("LastModifyTime")).toString();
    };

    QJsonArray types;
    // Each lead type is copied and given BTime, the newest lead time for its BId.
    for (const QJsonValue value : leads.typesOf(dvaId)) {
        QJsonObject type = value.toObject();
        type.insert(QStringLiteral("BTime"),
                    leads.newestTime(dvaId, type.value(QStringLiteral("BId")).toInt()));
        types.append(type);
    }

    // State numbers 1 to 6 each feed one count. DraftTime and ProblemTime read states 3 and 5, the
    // same states as DraftCount and ProblemCount.
    return SimReply::dealerOk(QJsonObject{
        {QStringLiteral("CurrentTime"), SimDealerCheck::timeText(store.now())},
        {QStringLiteral("OnSaleCount"), listings.countOf(dvaId, 1)},
        {QStringLiteral("DownCount"), listings.countOf(dvaId, 2)},
        {QStringLiteral("DraftCount"), listings.countOf(dvaId, 3)},
        {QStringLiteral("SaledCount"), listings.countOf(dvaId, 4)},
        {QStringLiteral("ProblemCount"), listings.countOf(dvaId, 5)},
        {QStringLiteral("ExamCarCount"), listings.countOf(dvaId, 6)},
        {QStringLiteral("DraftTime"), newestChange(3)},
        {QStringLiteral("ProblemTime"), newestChange(5)},
        {QStringLiteral("BusinessTypes"), types},
    });
}

} // namespace

void registerStatisticsRoutes(SimRouter &router, SimStore &store)
{
    // Both books are seeded at registration, before the route can take any request.
    SimListingBook(store).ensureSeeded();
    SimLeadBook(store).ensureSeeded();
    // The handler captures the store by reference, so the store must outlive the router.
    router.get(SimService::Dealer, QStringLiteral("Account/getstatistics.api"), SimSignature::Get,
               SimAuth::SignedIn, {QStringLiteral("DVAID")},
               [&store](SimRequest &request) { return statistics(store, request); });
}

} // namespace sim
