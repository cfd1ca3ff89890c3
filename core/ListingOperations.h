#pragma once

#include "CarListBean.h"
#include "EdReq.h"
#include "HttpRequest.h"

#include <QList>
#include <QString>

// ---------------------------------------------------------------------------------------------
// The dealership's listings on the dealer service: pages of each state (page 1 with the outbox
// rows of that state), search, detail, reference price, model features, refresh, state changes
// and the right to publish. Every operation ends in exactly one completion on the main thread:
//   success  (result, true)   the result named per operation;
//   refusal  (Msg, false)     a stale token also starts one renewal;
//   failure  (reply text or the operation's fixed text, false).
//
// Results: list pages are EdReqPtr (result.value<EdReqPtr>()), rows CarListBean (or
// BasicSetBean for features); the detail is a BeanPtr holding a CarMoreDeatilBean
// (result.value<BeanPtr>().dynamicCast<CarMoreDeatilBean>()).
//
// Query values are percent-escaped (UTF-8), so no value adds or splits a parameter; ids and
// codes made of letters and digits go out as they are.
// ---------------------------------------------------------------------------------------------
class ListingOperations
{
public:
    static constexpr int PageSize = 20;

    // Page `pageIndex` (from 1) of a state's list: page 1 through getPageOneCarList, any other
    // through searchCarList without a keyword.
    static void getCarList(int statusType, int pageIndex, ApiCompletion done, QObject *guard = nullptr);
    // Page 1 with the outbox rows of the state: SubmitingDbArray (being sent), SubmitDbArray
    // (waiting; when nothing is being sent the first comes with submitType "3" in the page
    // only) and SubmitFailDbArray (not submitted, then failed). Page 1 of the draft / problem
    // list with rows stores its first row's LastModifyTime under oldDraftTime / oldProblemTime.
    static void getPageOneCarList(int statusType, ApiCompletion done, QObject *guard = nullptr);
    // The outbox rows page 1 adds to the service's rows (the three arrays above), read in one
    // query; sent rows whose clean-up failed earlier get it retried. Read on the calling thread
    // (the list operations read them on the outbox's database thread).
    static void addOutboxRows(EdReq &page, int statusType);
    // A page of a state's list filtered by a keyword (none when empty), with the rows being sent
    // and waiting; no SubmitFailDbArray.
    static void searchCarList(int statusType, int pageIndex, const QString &keyword, ApiCompletion done,
                              QObject *guard = nullptr);
    static void GetCarDetail(const QString &dadiId, ApiCompletion done, QObject *guard = nullptr);
    // The reference price of a model in the dealership's city: the reply's Result unchanged.
    static void GetPriceByCarIdAndCity(const QString &carId, ApiCompletion done, QObject *guard = nullptr);
    static void GetCtconfig(const QString &carId, ApiCompletion done, QObject *guard = nullptr);
    // "刷新成功" / "修改成功".
    static void RefreshCarWithDadiId(const QString &dadiId, ApiCompletion done, QObject *guard = nullptr);
    // VendorOperateType: 0 delete on sale / off shelf, 4 sold, 5 delete draft / problem /
    // pending, 9 relist.
    static void UpdateDadiStateWithDadiId(const QString &dadiId, int vendorOperateType, ApiCompletion done,
                                          QObject *guard = nullptr);
    // ("能发", true) when the reply's Result reads as true (ServiceFlag), else
    // ("您没有发布新车的权限", false).
    static void IsCanPublishCar(ApiCompletion done, QObject *guard = nullptr);
    static void getDealerCarCountCanRefresh(ApiCompletion done, QObject *guard = nullptr);

    // The rows page 1 of a state list shows: the outbox rows being sent, waiting, then not
    // submitted and failed, then the service's rows without those an outbox row stands for
    // (same DadiID). Other pages show their service rows unfiltered.
    static QList<CarListBeanPtr> mergedPageOneRows(const EdReq &page);

    static QString listQuery(int statusType, int pageIndex, const QString &keyword);

    static const QString ListFailureText;
    static const QString DetailFailureText;
    static const QString RefreshFailureText;
    static const QString StateFailureText;
    static const QString RightFailureText;
    static const QString CountFailureText;
    static const QString RefreshDoneText;
    static const QString StateDoneText;
    static const QString MayPublishText;
    static const QString MayNotPublishText;
};
