#pragma once

#include "BusinessChangeBean.h"
#include "BusinessRepBean.h"
#include "BusinessShowBean.h"
#include "BusinessTypeBean.h"
#include "EdReq.h"
#include "HttpRequest.h"

// The dealer's business leads: pages of leads of one type and the change of a lead's state.
// Query values are percent-escaped (UTF-8), so a value never adds or splits a parameter; ids and
// codes made of letters and digits go out as they are.
class LeadOperations
{
public:
    // Signed GET "Buycar/GetBusinessList.api" with mbid, serialId, carID, provinceId, cityId,
    // state, sjtype, dvaId (the signed-in dealership), type and PageIndex, in this order.
    // Success: (EdReqPtr of BusinessShowBean rows, true). The request stores nothing: a caller
    // that shows the page tells the last-seen time with noteFirstLeadSeen, so a reply it drops
    // (the dealer asked for another page since) leaves the time alone.
    // Refusal: (Msg, false). Transport failure: (reply text or "获取详情失败,请检查网络", false).
    static void GetBusinessList(const BusinessRepBean &query, ApiCompletion done, QObject *guard = nullptr);

    // A page that answered `query` is shown: for page 1 of the dealership's own leads (sjtype
    // other than "1") with at least one row, the first row's Time moves the type's last-seen
    // time forward (BusinessTypeBean::noteSeen). True when the stored time changed.
    static bool noteFirstLeadSeen(const BusinessRepBean &query, const EdReq &page);

    // Signed GET "Buycar/UpdateBusinessState.api" with operateType, sjtype, dvaId, type and id
    // (the lead's Bid). Status 100 with Result 1: ("操作成功", true); Status 100 with another
    // Result: ("操作失败", false). Refusal and transport failure as above.
    static void UpdateBusinessState(const BusinessChangeBean &change, ApiCompletion done,
                                    QObject *guard = nullptr);

    static QString businessListQuery(const BusinessRepBean &query, const QString &dvaId);
    static QString businessStateQuery(const BusinessChangeBean &change, const QString &dvaId);

    static const QString FailureText;
    static const QString ChangeDoneText;
    static const QString ChangeFailedText;
};
