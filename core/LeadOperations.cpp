/*
 * Sends the dealer's lead requests through the shared HttpRequest: a signed GET for a page of
 * leads and a signed change of a lead's state. Each query carries the signed-in dealership's
 * dvaId. Replies are read into a LeadPage, or into a success or failure text, and passed to typed
 * completions. noteFirstLeadSeen is separate from the request and is called by the caller once it
 * shows a page.
 */
#include "LeadOperations.h"

#include "AccountContentBean.h"
#include "EdReq.h"
#include "HttpRequest.h"
#include "PercentEscape.h"
#include "RecordKinds.h"

const QString LeadOperations::FailureText = QStringLiteral("获取详情失败,请检查网络");
const QString LeadOperations::ChangeDoneText = QStringLiteral("操作成功");
const QString LeadOperations::ChangeFailedText = QStringLiteral("操作失败");

namespace {
QString esc(const QString &value)
{
    // Escapes every value, not just those with special characters, so each value stays a single
    // parameter.
    return PercentEscape::encode(value);
}
} // namespace

QString LeadOperations::businessListQuery(const BusinessRepBean &query, const QString &dvaId)
{
    // The multi-argument arg fills %1 to %9 in one pass, so a value that itself contains "%2" is
    // not replaced again.
    return QStringLiteral("?mbid=%1&serialId=%2&carID=%3&provinceId=%4&cityId=%5&state=%6&sjtype=%7"
                          "&dvaId=%8&type=%9")
               .arg(esc(query.mbID()), esc(query.serialId()), esc(query.carID()), esc(query.provinceId()),
                    esc(query.cityId()), esc(query.state()), esc(query.sjtype()), esc(dvaId),
                    esc(query.type())) +
           QStringLiteral("&PageIndex=") + QString::number(query.PageIndex());
}

QString LeadOperations::businessStateQuery(const BusinessChangeBean &change, const QString &dvaId)
{
    return QStringLiteral("?operateType=%1&sjtype=%2&dvaId=%3&type=%4&id=%5")
        .arg(esc(change.operateType()), esc(change.sjtype()), esc(dvaId), esc(change.type()),
             esc(change.Bid()));
}

void LeadOperations::GetBusinessList(const BusinessRepBean &query, ResultBlock<LeadPage> done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("Buycar/GetBusinessList.api"),
        businessListQuery(query, AccountContentBean::signedInDVAId()), FailureText,
        [](const DealerResponse &response) {
            // Reads from the whole reply root, not only Result, since the totals sit beside the
            // rows.
            const EdReqPtr reply = EdReq::fromReply<BusinessShowBean>(response.root());
            LeadPage page;
            page.rows = reply->rows<BusinessShowBean>();
            page.totalCount = reply->TotalCount();
            page.pageCount = reply->pageCount();
            return ApiResult::success(QVariant::fromValue(page));
        },
        typedCompletion<LeadPage>(std::move(done)), guard);
}

bool LeadOperations::noteFirstLeadSeen(const BusinessRepBean &query, const LeadPage &page)
{
    // Only the dealership's own leads are "seen": a page of public leads moves nothing.
    if (query.PageIndex() != 1 || query.sjtype() == QLatin1String("1"))
        return false;
    const QList<BusinessShowBeanPtr> &rows = page.rows;
    // An empty page or a null first row moves nothing.
    if (rows.isEmpty() || !rows.first())
        return false;
    // Only the first row's Time is used.
    return BusinessTypeBean::noteSeen(recordIntValue(query.type()), rows.first()->Time());
}

void LeadOperations::UpdateBusinessState(const BusinessChangeBean &change, DoneBlock done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedChange(
        QStringLiteral("Buycar/UpdateBusinessState.api"),
        businessStateQuery(change, AccountContentBean::signedInDVAId()), FailureText,
        [](const DealerResponse &response) {
            // Only a Result of exactly 1 is success; any other value is reported as a refusal with
            // the fixed text.
            if (DealerResponse::integerValue(response.result()) == 1)
                return ApiResult::successMessage(ChangeDoneText);
            return ApiResult::failure(ChangeFailedText, FailureKind::Refused);
        },
        typedCompletion(std::move(done)), guard);
}
