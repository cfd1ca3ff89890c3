#pragma once

#include "ApiResult.h"
#include "BasicSetBean.h"
#include "CarListBean.h"
#include "CarMoreDeatilBean.h"
#include "ListingState.h"
#include "OutboxRow.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

// The outbox rows of one listing state that a list page shows above the service's rows.
struct ListingOutboxRows
{
    QList<CarListBeanPtr> sending; // being sent
    QList<CarListBeanPtr> waiting; // waiting; the first shows as being sent when nothing is
    // Not submitted, then failed: read for page 1 of a state list only (absent elsewhere).
    std::optional<QList<CarListBeanPtr>> unsent;
    // The dealer the rows were read for: the one the sender sends them for.
    OutboxOwner owner;

    // The waiting rows as the sender takes them, for `owner`.
    QList<OutboxRow> waitingRows() const;
};

// One page of a state's list or of a search, as its screen shows it.
struct ListingPage
{
    int pageIndex = 1; // the page asked for, from 1
    int totalCount = 0; // listings of the list on the service
    int pageCount = 0; // pages of PageSize rows for totalCount
    QList<CarListBeanPtr> serviceRows; // the service's rows of the page
    ListingOutboxRows outbox; // the state's outbox rows (read on every list page)
    // The rows the list shows: on page 1 of a state list the outbox rows merged ahead of the
    // service's (mergedPageOneRows), on any other page and in a search the service's rows.
    QList<CarListBeanPtr> rows;
};
Q_DECLARE_METATYPE(ListingPage)

// ---------------------------------------------------------------------------------------------
// The dealership's listings on the dealer service: pages of each state (page 1 with the outbox
// rows of that state), search, detail, reference price, model features, refresh, state changes
// and the right to publish. Every operation ends in exactly one typed result on the main thread
// (but for the network side's end, HttpRequest::shutdown, which leaves it without one):
//   success   the value named per operation (a ListingPage, a detail record, a text...);
//   refusal   the service's Msg (kind Refused); a stale token also starts one renewal;
//   failure   the reply text or the operation's fixed text.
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
    static void getCarList(ListingState statusType, int pageIndex, ResultBlock<ListingPage> done,
                           QObject *guard = nullptr);
    // Page 1 with the outbox rows of the state: being sent, waiting (when nothing is being sent
    // the first comes with submitType "3" in the page only) and unsent (not submitted, then
    // failed), merged ahead of the service's rows in `rows`. Page 1 of the draft / problem
    // list with rows stores its first row's LastModifyTime under oldDraftTime / oldProblemTime.
    static void getPageOneCarList(ListingState statusType, ResultBlock<ListingPage> done,
                                  QObject *guard = nullptr);
    // The outbox rows a page of the state shows: being sent and waiting, and for page 1 of a
    // state list (withUnsent) the unsent ones too, read in one query; sent rows whose clean-up
    // failed earlier get it retried. Read on the calling thread (the list operations read them
    // on the outbox's database thread, OutboxStore).
    static ListingOutboxRows outboxRowsForPage(ListingState statusType, bool withUnsent);
    // A page of a state's list filtered by a keyword (none when empty), with the rows being sent
    // and waiting; no unsent rows. `rows` are the service's rows.
    static void searchCarList(ListingState statusType, int pageIndex, const QString &keyword,
                              ResultBlock<ListingPage> done, QObject *guard = nullptr);
    static void GetCarDetail(const QString &dadiId, ResultBlock<CarMoreDeatilBeanPtr> done,
                             QObject *guard = nullptr);
    // The reference price of a model in the dealership's city: the reply's Result as text.
    static void GetPriceByCarIdAndCity(const QString &carId, ResultBlock<QString> done,
                                       QObject *guard = nullptr);
    // The model's feature items (no empty ones).
    static void GetCtconfig(const QString &carId, ResultBlock<QList<BasicSetBeanPtr>> done,
                            QObject *guard = nullptr);
    // Success with the text "刷新成功" / "修改成功".
    static void RefreshCarWithDadiId(const QString &dadiId, DoneBlock done, QObject *guard = nullptr);
    // VendorOperateType: 0 delete on sale / off shelf, 4 sold, 5 delete draft / problem /
    // pending, 9 relist.
    static void UpdateDadiStateWithDadiId(const QString &dadiId, int vendorOperateType, DoneBlock done,
                                          QObject *guard = nullptr);
    // Success with "能发" when the reply's Result reads as true (ServiceFlag), else a failure
    // "您没有发布新车的权限" (kind Refused).
    static void IsCanPublishCar(DoneBlock done, QObject *guard = nullptr);
    // How many listings the dealership may still refresh.
    static void getDealerCarCountCanRefresh(ResultBlock<int> done, QObject *guard = nullptr);

    // The rows page 1 of a state list shows: the outbox rows being sent, waiting, then not
    // submitted and failed, then the service's rows without those an outbox row stands for
    // (same DadiID).
    static QList<CarListBeanPtr> mergedPageOneRows(const ListingOutboxRows &outbox,
                                                   const QList<CarListBeanPtr> &serviceRows);

    static QString listQuery(ListingState statusType, int pageIndex, const QString &keyword);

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
