// Listings sent by the dealer: the signed publish form and the unsigned outbox send.

#include "SimDealerCheck.h"
#include "SimListingBook.h"
#include "SimPublishDesk.h"
#include "SimRouter.h"
#include "SimRoutes.h"
#include "SimStore.h"

namespace sim {

void registerPublishRoutes(SimRouter &router, SimStore &store)
{
    SimListingBook(store).ensureSeeded();
    const QStringList required = {QStringLiteral("DVAID"), QStringLiteral("UserId"),
                                  QStringLiteral("OperationType")};

    router.post(SimService::Dealer, QStringLiteral("dadibasic/publish.api"), SimSignature::Post,
                SimAuth::SignedIn, required, [&store](SimRequest &request) {
                    return SimPublishDesk(store).run(*request.account, request,
                                                     SimPublishDesk::Channel::Publish);
                });

    // The outbox send carries neither signature nor token: the form's UserId names the
    // account, whose dealership must be the form's DVAID.
    router.post(SimService::Dealer, QStringLiteral("dadibasic/AddOrUpdateDadi.api"), SimSignature::None,
                SimAuth::Public, required, [&store](SimRequest &request) {
                    const QString userId = SimDealerCheck::formText(request, QStringLiteral("UserId"));
                    const auto account = store.accountByUserId(userId);
                    if (!account)
                        return SimReply::dealerRefuse(QStringLiteral("用户不存在: %1").arg(userId));
                    return SimPublishDesk(store).run(*account, request, SimPublishDesk::Channel::Outbox);
                });
}

} // namespace sim
