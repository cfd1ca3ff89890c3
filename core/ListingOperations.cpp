/*
 * Builds the dealer-service requests for the listing screens and turns each reply into a typed
 * result. Every operation hands HttpRequest a query, a fixed failure text, a parser of the reply
 * and a typed completion. List pages take a second step: withOutboxRows reads the state's outbox
 * rows through OutboxStore and fills the page before the caller's block runs. Page 1 of a state
 * list merges the sending, waiting and unsent outbox rows ahead of the service's rows, while later
 * pages and searches carry only the sending and waiting rows beside the service's.
 */
#include "ListingOperations.h"

#include "AccountContentBean.h"
#include "CarDBControl.h"
#include "EdReq.h"
#include "EntityHelper.h"
#include "HttpRequest.h"
#include "ListingState.h"
#include "OutboxStore.h"
#include "PercentEscape.h"
#include "ServiceFlag.h"
#include "ServiceNumber.h"
#include "Session.h"
#include "UserContentBean.h"

#include <QSet>

// Fixed texts handed back as a result's message; each failure text is the one its operation gives
// HttpRequest, and DetailFailureText also serves the price and feature requests.
const QString ListingOperations::ListFailureText = QStringLiteral("获取列表失败,请检查网络");
const QString ListingOperations::DetailFailureText = QStringLiteral("获取详情失败,请检查网络");
const QString ListingOperations::RefreshFailureText = QStringLiteral("刷新车辆失败,请检查网络");
const QString ListingOperations::StateFailureText = QStringLiteral("修改车辆失败,请检查网络");
const QString ListingOperations::RightFailureText = QStringLiteral("获取权限失败,请检查网络");
const QString ListingOperations::CountFailureText = QStringLiteral("获取可刷新车辆数失败,请检查网络");
const QString ListingOperations::RefreshDoneText = QStringLiteral("刷新成功");
const QString ListingOperations::StateDoneText = QStringLiteral("修改成功");
const QString ListingOperations::MayPublishText = QStringLiteral("能发");
const QString ListingOperations::MayNotPublishText = QStringLiteral("您没有发布新车的权限");

namespace {

// The city comes from the signed-in account record; with no record loaded it is empty and goes out
// as an empty cityid.
QString cityId()
{
    const auto account = AccountContentBean::getDate();
    return account ? account->CityId() : QString();
}

// Read when a request is built, so the query holds the user id of that moment; with no user record
// loaded it is empty.
QString userId()
{
    const auto user = UserContentBean::getDate();
    return user ? user->UserId() : QString();
}

// A query value: escaped so that it stays one value ("" for none).
QString v(const QString &value)
{
    return value.isEmpty() ? QString(QLatin1String("")) : PercentEscape::encode(value);
}

// oldDraftTime / oldProblemTime: the first row's LastModifyTime of page 1 of those lists, for
// the dealer who asked for the page (another may have signed in before it came).
void noteFirstRowTime(const ListingPage &page, ListingState statusType, const QString &userId)
{
    // Only the draft and problem states have a seen-time key; for the others, and for a page with
    // no rows, the stored time is left as it was.
    if (statusType.seenTimeKey().isNull() || page.serviceRows.isEmpty())
        return;
    const QVariant time = page.serviceRows.first()->value(QStringLiteral("LastModifyTime"));
    // A first row without LastModifyTime clears the stored time rather than leaving an older one
    // in place.
    if (time.isValid())
        Session::setListSeenTime(statusType, time.toString(), userId);
    else
        Session::clearListSeenTime(statusType, userId);
    Session::synchronize();
}

// The service's part of a list page: its rows and counts.
ListingPage servicePage(const DealerResponse &response, int pageIndex)
{
    // Counts and rows come from the reply's root, while pageIndex is the page that was asked for,
    // not a value read from the reply.
    const EdReqPtr reply = EdReq::fromReply<CarListBean>(response.root());
    ListingPage page;
    page.pageIndex = pageIndex;
    page.totalCount = reply->TotalCount();
    page.pageCount = reply->pageCount();
    page.serviceRows = reply->rows<CarListBean>();
    return page;
}

// The outbox rows a page shows from the stored groups: being sent and waiting, and on page 1 of
// a state list the unsent ones too (not submitted, then failed). When nothing is being sent the
// first waiting row shows as being sent (in the page only: the store keeps "2" until the sender
// takes it).
ListingOutboxRows outboxRowsOf(CarDBControl::OutboxRows stored, bool withUnsent)
{
    ListingOutboxRows rows;
    rows.owner = std::move(stored.owner);
    rows.sending = std::move(stored.sending);
    rows.waiting = std::move(stored.waiting);
    if (withUnsent) {
        // Moving notSubmitted first and then appending failed gives the order the page shows: not
        // submitted, then failed.
        QList<CarListBeanPtr> unsent = std::move(stored.notSubmitted);
        unsent.append(stored.failed);
        rows.unsent = std::move(unsent);
    }
    // This applies only when the sending group is empty. Example: no sending rows and waiting [W1,
    // W2] shows W1 as Sending and W2 as Waiting; with any sending row, both stay Waiting.
    if (rows.sending.isEmpty() && !rows.waiting.isEmpty())
        rows.waiting.first()->setOutboxState(OutboxState::Sending);
    return rows;
}

// The completion that hands the list its page once the page's outbox rows, read on the
// outbox's database thread, are in it (a page whose outbox rows cannot be read comes without
// them). Page 1 of a state list shows them merged ahead of the service's rows.
ApiCompletion withOutboxRows(ListingState statusType, bool pageOne, ResultBlock<ListingPage> done,
                             const MainQueue::Guard &guard)
{
    // Without a completion no outbox read is started, since nothing would receive the page.
    if (!done)
        return {};
    return ApiResultBlock([statusType, pageOne, done = std::move(done), guard](const ApiResult &result) {
        // A failed list request ends here with the same failure; the outbox is read only for a
        // page that arrived.
        if (!result) {
            done(Result<ListingPage>::failed(result.failure()));
            return;
        }
        const ListingPage service = result.value<ListingPage>();
        const QString message = result.message();
        // Holds the service's page and message by value, because it runs later, when the outbox
        // read answers, after this block has returned.
        auto fill = [service, pageOne, done, message](const Result<CarDBControl::OutboxRows> &rows) {
            ListingPage page = service;
            // If the outbox read fails the page keeps an empty outbox, so page 1 merges nothing
            // and shows only the service's rows.
            if (rows)
                page.outbox = outboxRowsOf(rows.value(), pageOne);
            page.rows = pageOne ? ListingOperations::mergedPageOneRows(page.outbox, page.serviceRows)
                                : page.serviceRows;
            done(Result<ListingPage>::ok(page, message));
        };
        // Page 1 reads every outbox group, including the unsent ones; any other page, and every
        // search, reads only the sending and waiting rows.
        if (pageOne)
            OutboxStore::outboxRows(statusType, guard, std::move(fill));
        else
            OutboxStore::sendingAndWaitingRows(statusType, guard, std::move(fill));
    });
}

} // namespace

QList<OutboxRow> ListingOutboxRows::waitingRows() const
{
    // Every row is reset to Waiting, so the Sending mark that outboxRowsOf may put on the first
    // row stays in the page and does not reach the sender.
    QList<OutboxRow> rows = OutboxRow::of(waiting, owner);
    for (OutboxRow &row : rows)
        row.state = OutboxState::Waiting; // the first shows as being sent, in the page only
    return rows;
}

ListingOutboxRows ListingOperations::outboxRowsForPage(ListingState statusType, bool withUnsent)
{
    CarDBControl *store = CarDBControl::sharedCarDBControl();
    // With unsent rows, one store query returns every group, and its owner is then set to the
    // signed-in dealer.
    if (withUnsent) {
        CarDBControl::OutboxRows stored = store->getOutboxRowsWithType(statusType.id());
        stored.owner = OutboxOwner::signedIn();
        return outboxRowsOf(std::move(stored), true);
    }
    // Without unsent rows, only the sending and waiting groups are read, in two queries;
    // notSubmitted and failed stay empty and are dropped by outboxRowsOf.
    CarDBControl::OutboxRows stored;
    stored.owner = OutboxOwner::signedIn();
    stored.sending = store->getSubmitingCarListWithType(statusType.id());
    stored.waiting = store->getWaitingCarListWithType(statusType.id());
    return outboxRowsOf(std::move(stored), false);
}

QList<CarListBeanPtr> ListingOperations::mergedPageOneRows(const ListingOutboxRows &outbox,
                                                           const QList<CarListBeanPtr> &serviceRows)
{
    QList<CarListBeanPtr> rows = outbox.sending;
    rows.append(outbox.waiting);
    rows.append(outbox.unsent.value_or(QList<CarListBeanPtr>()));
    // Holds the DadiIDs of the outbox rows, so the service's copy of a listing that an outbox row
    // stands for is left out. Example: outbox A, B and service A, C, D give A, B, C, D.
    QSet<QString> standIns;
    for (const auto &r : std::as_const(rows))
        standIns.insert(r->DadiID());
    // Read without converting the service's rows: only those in sight are converted, as shown.
    for (const auto &server : serviceRows) {
        if (!standIns.contains(server->peekTextAt(CarListBean::DadiID_slot())))
            rows.append(server);
    }
    return rows;
}

QString ListingOperations::listQuery(ListingState statusType, int pageIndex, const QString &keyword)
{
    // Example: Draft (id 3), page 2 and no keyword give ?DVAID=<escaped
    // id>&DAdiStatus=3&PageSize=20&PageIndex=2.
    QString query = QStringLiteral("?DVAID=%1&DAdiStatus=%2")
                        .arg(v(AccountContentBean::signedInDVAId()))
                        .arg(statusType.id());
    // An empty keyword adds no DadiWhere parameter at all, rather than an empty one.
    if (!keyword.isEmpty())
        query += QStringLiteral("&DadiWhere=") + PercentEscape::encode(keyword);
    query += QStringLiteral("&PageSize=%1&PageIndex=%2").arg(PageSize).arg(pageIndex);
    return query;
}

void ListingOperations::getCarList(ListingState statusType, int pageIndex, ResultBlock<ListingPage> done,
                                   QObject *guard)
{
    // Only page 1 goes through getPageOneCarList and so gets the unsent outbox rows and the merged
    // rows; later pages use the search without a keyword.
    if (pageIndex == 1)
        getPageOneCarList(statusType, std::move(done), guard);
    else
        searchCarList(statusType, pageIndex, QString(), std::move(done), guard);
}

void ListingOperations::getPageOneCarList(ListingState statusType, ResultBlock<ListingPage> done,
                                          QObject *guard)
{
    // The parser only builds the service's page and notes its first row's time; the outbox rows
    // are added afterwards by the completion, with pageOne set so that the unsent rows are read
    // and merged.
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/getcarlist.api"), listQuery(statusType, 1, QString()), ListFailureText,
        [statusType, userId = Session::userId()](const DealerResponse &response) {
            const ListingPage page = servicePage(response, 1);
            noteFirstRowTime(page, statusType, userId);
            return ApiResult::success(QVariant::fromValue(page));
        },
        withOutboxRows(statusType, true, std::move(done), guard), guard);
}

void ListingOperations::searchCarList(ListingState statusType, int pageIndex, const QString &keyword,
                                      ResultBlock<ListingPage> done, QObject *guard)
{
    // withOutboxRows gets pageOne false here, so even page 1 of a search carries only the sending
    // and waiting rows, and its rows are the service's.
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/getcarlist.api"), listQuery(statusType, pageIndex, keyword),
        ListFailureText,
        [statusType, pageIndex, userId = Session::userId()](const DealerResponse &response) {
            const ListingPage page = servicePage(response, pageIndex);
            // Page 1 stores its first row's time as getPageOneCarList does, whatever the keyword;
            // other pages leave the stored time alone.
            if (pageIndex == 1)
                noteFirstRowTime(page, statusType, userId);
            return ApiResult::success(QVariant::fromValue(page));
        },
        withOutboxRows(statusType, false, std::move(done), guard), guard);
}

void ListingOperations::GetCarDetail(const QString &dadiId, ResultBlock<CarMoreDeatilBeanPtr> done,
                                     QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/GetCarDetail.api"), QStringLiteral("?dadiId=") + v(dadiId),
        DetailFailureText,
        [](const DealerResponse &response) {
            const QJsonValue result = response.result();
            // A Result that is not a JSON object fails with the detail text instead of yielding an
            // empty record.
            if (!result.isObject())
                return ApiResult::failure(DetailFailureText);
            // The parser keeps a generic BeanPtr and the completion downcasts it; dynamicCast
            // gives a null pointer when the bean is of another type.
            const BeanPtr detail = EntityHelper::getPersonnalBean<CarMoreDeatilBean>(result);
            return ApiResult::success(QVariant::fromValue(detail));
        },
        typedCompletion<CarMoreDeatilBeanPtr>(
            std::move(done),
            [](const ApiResult &r) { return r.value<BeanPtr>().dynamicCast<CarMoreDeatilBean>(); }),
        guard);
}

void ListingOperations::GetPriceByCarIdAndCity(const QString &carId, ResultBlock<QString> done,
                                               QObject *guard)
{
    // No parser is given, so the completion reads the reply's payload as text; the model id and
    // the city are both escaped.
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api"),
        QStringLiteral("?carid=%1&cityid=%2").arg(v(carId), v(cityId())), DetailFailureText, {},
        typedCompletion<QString>(std::move(done), [](const ApiResult &r) { return r.payload().toString(); }),
        guard);
}

void ListingOperations::GetCtconfig(const QString &carId, ResultBlock<QList<BasicSetBeanPtr>> done,
                                    QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("ctconfig/get.api"), QStringLiteral("?dadiId=") + v(carId), DetailFailureText,
        [](const DealerResponse &response) {
            QList<BasicSetBeanPtr> items;
            for (const BasicSetBeanPtr &item :
                 EdReq::fromReply<BasicSetBean>(response.root())->rows<BasicSetBean>()) {
                // Null items from the reply are dropped, so callers need not check each one.
                if (item)
                    items.append(item);
            }
            return ApiResult::success(QVariant::fromValue(items));
        },
        typedCompletion<QList<BasicSetBeanPtr>>(std::move(done)), guard);
}

void ListingOperations::RefreshCarWithDadiId(const QString &dadiId, DoneBlock done, QObject *guard)
{
    // The parser ignores the reply and always returns RefreshDoneText as the success message.
    HttpRequest::sharedHttpRequest()->signedChange(
        QStringLiteral("dadibasic/RefreshCar.api"),
        QStringLiteral("?UserId=%1&DVAID=%2&DadiId=%3")
            .arg(v(userId()), v(AccountContentBean::signedInDVAId()), v(dadiId)),
        RefreshFailureText, [](const DealerResponse &) { return ApiResult::successMessage(RefreshDoneText); },
        typedCompletion(std::move(done)), guard);
}

void ListingOperations::UpdateDadiStateWithDadiId(const QString &dadiId, int vendorOperateType,
                                                  DoneBlock done, QObject *guard)
{
    // VendorOperateType is a plain number and goes out unescaped; the three ids are escaped.
    HttpRequest::sharedHttpRequest()->signedChange(
        QStringLiteral("dadibasic/UpdateDadiState.api"),
        QStringLiteral("?VendorOperateType=%1&DVAID=%2&UserId=%3&DadiId=%4")
            .arg(vendorOperateType)
            .arg(v(AccountContentBean::signedInDVAId()), v(userId()), v(dadiId)),
        StateFailureText, [](const DealerResponse &) { return ApiResult::successMessage(StateDoneText); },
        typedCompletion(std::move(done)), guard);
}

void ListingOperations::IsCanPublishCar(DoneBlock done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/IsCanPublishCar.api"),
        QStringLiteral("?DVAID=") + v(AccountContentBean::signedInDVAId()), RightFailureText,
        [](const DealerResponse &response) {
            // A Result that does not read as true becomes a failure of kind Refused, so callers
            // can tell a denied right from other failures.
            if (ServiceFlag::isTrue(response.result()))
                return ApiResult::successMessage(MayPublishText);
            return ApiResult::failure(MayNotPublishText, FailureKind::Refused);
        },
        typedCompletion(std::move(done)), guard);
}

void ListingOperations::getDealerCarCountCanRefresh(ResultBlock<int> done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/getDealerCarCountCanRefresh.api"),
        QStringLiteral("?DVAID=") + v(AccountContentBean::signedInDVAId()), CountFailureText,
        [](const DealerResponse &response) {
            return ApiResult::success(ServiceNumber::integer(response.result()));
        },
        typedCompletion<int>(std::move(done)), guard);
}
