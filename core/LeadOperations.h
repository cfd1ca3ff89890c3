#pragma once

#include "ApiResult.h"
#include "BusinessChangeBean.h"
#include "BusinessRepBean.h"
#include "BusinessShowBean.h"
#include "BusinessTypeBean.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

// One page of leads as the lead lists show it.
struct LeadPage
{
    QList<BusinessShowBeanPtr> rows;
    int totalCount = 0; // leads of the query on the service
    int pageCount = 0; // pages of 20 rows for totalCount
};
Q_DECLARE_METATYPE(LeadPage)

// The dealer's business leads: pages of leads of one type and the change of a lead's state.
// Query values are percent-escaped (UTF-8), so a value never adds or splits a parameter; ids and
// codes made of letters and digits go out as they are.
class LeadOperations
{
public:
    // Signed GET "Buycar/GetBusinessList.api" with mbid, serialId, carID, provinceId, cityId,
    // state, sjtype, dvaId (the signed-in dealership), type and PageIndex, in this order.
    // Success: the page of BusinessShowBean rows. The request stores nothing: a caller that
    // shows the page tells the last-seen time with noteFirstLeadSeen, so a reply it drops (the
    // dealer asked for another page since) leaves the time alone.
    // Refusal: the Msg. Transport failure: the reply text or "获取详情失败,请检查网络".
    static void GetBusinessList(const BusinessRepBean &query, ResultBlock<LeadPage> done,
                                QObject *guard = nullptr);

    // A page that answered `query` is shown: for page 1 of the dealership's own leads (sjtype
    // other than "1") with at least one row, the first row's Time moves the type's last-seen
    // time forward (BusinessTypeBean::noteSeen). True when the stored time changed.
    static bool noteFirstLeadSeen(const BusinessRepBean &query, const LeadPage &page);

    // Signed GET "Buycar/UpdateBusinessState.api" with operateType, sjtype, dvaId, type and id
    // (the lead's Bid). Status 100 with Result 1: success with the text "操作成功"; Status 100
    // with another Result: the failure "操作失败" (kind Refused). Refusal and transport failure
    // as above.
    static void UpdateBusinessState(const BusinessChangeBean &change, DoneBlock done,
                                    QObject *guard = nullptr);

    static QString businessListQuery(const BusinessRepBean &query, const QString &dvaId);
    static QString businessStateQuery(const BusinessChangeBean &change, const QString &dvaId);

    static const QString FailureText;
    static const QString ChangeDoneText;
    static const QString ChangeFailedText;
};
