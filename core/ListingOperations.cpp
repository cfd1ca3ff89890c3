#include "ListingOperations.h"

#include "AccountContentBean.h"
#include "CarDBControl.h"
#include "EntityHelper.h"
#include "ListingState.h"
#include "OutboxStore.h"
#include "PercentEscape.h"
#include "ServiceFlag.h"
#include "Session.h"
#include "UserContentBean.h"

#include <QSet>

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

QString cityId()
{
    const auto account = AccountContentBean::getDate();
    return account ? account->CityId() : QString();
}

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

BeanList rowsOf(const QList<CarListBeanPtr> &rows)
{
    return toBeanList(rows);
}

// The outbox rows a page shows above the service's rows: the rows being sent and waiting (page 1
// and the searches), and on page 1 also the rows not sent and failed. When nothing is being sent
// the first waiting row shows as being sent (in the page only: the store keeps "2" until the
// sender takes it).
void setOutboxRows(EdReq &page, CarDBControl::OutboxRows rows, bool pageOne)
{
    if (rows.sending.isEmpty() && !rows.waiting.isEmpty())
        rows.waiting.first()->setSubmitType(CarDBControl::Sending);
    page.setSubmitingDbArray(rowsOf(rows.sending));
    page.setSubmitDbArray(rowsOf(rows.waiting));
    if (!pageOne)
        return;
    QList<CarListBeanPtr> unsent = std::move(rows.notSubmitted);
    unsent.append(rows.failed);
    page.setSubmitFailDbArray(rowsOf(unsent));
}

// The completion that hears the service's page once its outbox rows, read on the outbox's
// database thread, are in it (a page whose outbox rows cannot be read comes without them).
ApiCompletion withOutboxRows(int statusType, bool pageOne, ApiCompletion done, const MainQueue::Guard &guard)
{
    if (!done)
        return done;
    return ApiResultBlock([statusType, pageOne, done = std::move(done), guard](const ApiResult &result) {
        const EdReqPtr page = result ? result.value<EdReqPtr>() : EdReqPtr();
        if (!page) {
            done(result);
            return;
        }
        auto fill = [page, pageOne, done, result](const Result<CarDBControl::OutboxRows> &rows) {
            if (rows)
                setOutboxRows(*page, rows.value(), pageOne);
            done(result);
        };
        if (pageOne)
            OutboxStore::outboxRows(statusType, guard, std::move(fill));
        else
            OutboxStore::sendingAndWaitingRows(statusType, guard, std::move(fill));
    });
}

} // namespace

void ListingOperations::addOutboxRows(EdReq &page, int statusType)
{
    setOutboxRows(page, CarDBControl::sharedCarDBControl()->getOutboxRowsWithType(statusType), true);
}

namespace {

// oldDraftTime / oldProblemTime: the first row's LastModifyTime of page 1 of those lists.
void noteFirstRowTime(const EdReq &page, int statusType)
{
    if (ListingState::fromId(statusType).seenTimeKey().isNull() || page.dataArray().isEmpty())
        return;
    const QVariant time = page.dataArray().first()->value(QStringLiteral("LastModifyTime"));
    if (time.isValid())
        Session::setListSeenTime(statusType, time.toString());
    else
        Session::clearListSeenTime(statusType);
    Session::synchronize();
}

EdReqPtr listPage(const DealerResponse &response)
{
    EdReqPtr page = HttpRequest::dateWithWantClass(QStringLiteral("CarListBean"), response);
    return page ? page : EdReqPtr::create();
}

} // namespace

QString ListingOperations::listQuery(int statusType, int pageIndex, const QString &keyword)
{
    QString query =
        QStringLiteral("?DVAID=%1&DAdiStatus=%2").arg(v(AccountContentBean::signedInDVAId())).arg(statusType);
    if (!keyword.isEmpty())
        query += QStringLiteral("&DadiWhere=") + PercentEscape::encode(keyword);
    query += QStringLiteral("&PageSize=%1&PageIndex=%2").arg(PageSize).arg(pageIndex);
    return query;
}

void ListingOperations::getCarList(int statusType, int pageIndex, ApiCompletion done, QObject *guard)
{
    if (pageIndex == 1)
        getPageOneCarList(statusType, std::move(done), guard);
    else
        searchCarList(statusType, pageIndex, QString(), std::move(done), guard);
}

void ListingOperations::getPageOneCarList(int statusType, ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/getcarlist.api"), listQuery(statusType, 1, QString()), ListFailureText,
        [statusType](const DealerResponse &response) {
            EdReqPtr page = listPage(response);
            noteFirstRowTime(*page, statusType);
            return ApiResult::success(QVariant::fromValue(page));
        },
        withOutboxRows(statusType, true, std::move(done), guard), guard);
}

void ListingOperations::searchCarList(int statusType, int pageIndex, const QString &keyword,
                                      ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/getcarlist.api"), listQuery(statusType, pageIndex, keyword),
        ListFailureText,
        [statusType, pageIndex](const DealerResponse &response) {
            EdReqPtr page = listPage(response);
            if (pageIndex == 1)
                noteFirstRowTime(*page, statusType);
            return ApiResult::success(QVariant::fromValue(page));
        },
        withOutboxRows(statusType, false, std::move(done), guard), guard);
}

void ListingOperations::GetCarDetail(const QString &dadiId, ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/GetCarDetail.api"), QStringLiteral("?dadiId=") + v(dadiId),
        DetailFailureText,
        [](const DealerResponse &response) {
            const QJsonValue result = response.result();
            if (!result.isObject())
                return ApiResult::failure(DetailFailureText);
            const BeanPtr detail = EntityHelper::getPersonnalBean<CarMoreDeatilBean>(result);
            return ApiResult::success(QVariant::fromValue(detail));
        },
        std::move(done), guard);
}

void ListingOperations::GetPriceByCarIdAndCity(const QString &carId, ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api"),
        QStringLiteral("?carid=%1&cityid=%2").arg(v(carId), v(cityId())), DetailFailureText, {},
        std::move(done), guard);
}

void ListingOperations::GetCtconfig(const QString &carId, ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGetPage(
        QStringLiteral("ctconfig/get.api"), QStringLiteral("?dadiId=") + v(carId),
        QStringLiteral("BasicSetBean"), DetailFailureText, std::move(done), guard);
}

void ListingOperations::RefreshCarWithDadiId(const QString &dadiId, ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/RefreshCar.api"),
        QStringLiteral("?UserId=%1&DVAID=%2&DadiId=%3")
            .arg(v(userId()), v(AccountContentBean::signedInDVAId()), v(dadiId)),
        RefreshFailureText, [](const DealerResponse &) { return ApiResult::successMessage(RefreshDoneText); },
        std::move(done), guard);
}

void ListingOperations::UpdateDadiStateWithDadiId(const QString &dadiId, int vendorOperateType,
                                                  ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/UpdateDadiState.api"),
        QStringLiteral("?VendorOperateType=%1&DVAID=%2&UserId=%3&DadiId=%4")
            .arg(vendorOperateType)
            .arg(v(AccountContentBean::signedInDVAId()), v(userId()), v(dadiId)),
        StateFailureText, [](const DealerResponse &) { return ApiResult::successMessage(StateDoneText); },
        std::move(done), guard);
}

void ListingOperations::IsCanPublishCar(ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/IsCanPublishCar.api"),
        QStringLiteral("?DVAID=") + v(AccountContentBean::signedInDVAId()), RightFailureText,
        [](const DealerResponse &response) {
            if (ServiceFlag::isTrue(response.result()))
                return ApiResult::successMessage(MayPublishText);
            return ApiResult::failure(MayNotPublishText);
        },
        std::move(done), guard);
}

void ListingOperations::getDealerCarCountCanRefresh(ApiCompletion done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(QStringLiteral("dadibasic/getDealerCarCountCanRefresh.api"),
                                                QStringLiteral("?DVAID=") +
                                                    v(AccountContentBean::signedInDVAId()),
                                                CountFailureText, {}, std::move(done), guard);
}

QList<CarListBeanPtr> ListingOperations::mergedPageOneRows(const EdReq &page)
{
    QList<CarListBeanPtr> rows;
    for (const BeanList &group : {page.SubmitingDbArray(), page.SubmitDbArray(), page.SubmitFailDbArray()})
        rows.append(beanListCast<CarListBean>(group));
    QSet<QString> standIns;
    for (const auto &r : std::as_const(rows))
        standIns.insert(r->DadiID());
    for (const auto &server : beanListCast<CarListBean>(page.dataArray())) {
        if (!standIns.contains(server->DadiID()))
            rows.append(server);
    }
    return rows;
}
