/*
 * Builds and sends the dealer-service calls for contacts and for the description template. Each
 * operation takes the signed-in DVAID from AccountContentBean and builds its query or form with
 * the static helpers. It then hands the shared HttpRequest either a signedGet with a reply reader
 * or a complete ApiCall. The reader turns the DealerResponse into an ApiResult, which
 * typedCompletion passes to the caller's block. Only the edit call is marked to be sent once, and
 * only it rewrites transport failures into its own text.
 */
#include "ContactOperations.h"

#include "AccountContentBean.h"
#include "EntityHelper.h"
#include "PercentEscape.h"

#include <memory>

const QString ContactOperations::ListFailureText = QStringLiteral("获取联系人失败,请检查网络");
const QString ContactOperations::EditDoneText = QStringLiteral("修改联系人成功");
const QString ContactOperations::EditFailureText = QStringLiteral("编辑联系人失败,请重试");
const QString ContactOperations::TemplateReadFailureText = QStringLiteral("获取模板失败");
const QString ContactOperations::TemplateSavedText = QStringLiteral("提交模板成功");
const QString ContactOperations::TemplateSaveFailureText = QStringLiteral("提交模板失败");

namespace {
QString emptyIfNull(const QString &text)
{
    // A null text becomes an empty, non-null one, so form fields and the template result are never
    // null. An empty text passes through unchanged.
    return text.isNull() ? QString(QLatin1String("")) : text;
}
} // namespace

QString ContactOperations::listQuery(const QString &dvaId)
{
    return QStringLiteral("?DVAID=") + PercentEscape::encode(dvaId);
}

QString ContactOperations::editQuery(const AdressListBean &contact, const QString &dvaId)
{
    // Work on a copy: a failed save must leave the caller's texts as the dealer typed them.
    AdressListBean sent;
    // A DVLId that IsEmptyValue rejects becomes "0", which adds the contact. The escaping is a
    // second step, so the default "0" goes through the same encoding as a real id.
    sent.setDVLId(IsEmptyValue(contact.DVLId()) ? QStringLiteral("0") : contact.DVLId());
    sent.setDVLId(PercentEscape::encode(sent.DVLId()));
    sent.setLinkmanMobile(PercentEscape::encode(contact.LinkmanMobile()));
    sent.setLinkmanName(PercentEscape::encode(contact.LinkmanName()));
    sent.setWebChatCode(PercentEscape::encode(contact.WebChatCode()));
    // DVAID is appended after the record's text, so it always comes last in the query.
    return EntityHelper::entityToStr(sent) + QStringLiteral("&DVAID=") + PercentEscape::encode(dvaId);
}

FormFields ContactOperations::templateForm(const QString &templateText, const QString &dvaId)
{
    return FormFields{{QStringLiteral("dvaid"), emptyIfNull(dvaId)},
                      {QStringLiteral("destpl"), emptyIfNull(templateText)}};
}

void ContactOperations::linkmanList(ResultBlock<QList<AdressListBeanPtr>> done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("linkman/getlist.api"), listQuery(AccountContentBean::signedInDVAId()),
        ListFailureText,
        [](const DealerResponse &response) {
            // The rows come out in the reply's order, wrapped in a QVariant of the list type that
            // typedCompletion<QList<AdressListBeanPtr>> unwraps.
            return ApiResult::success(QVariant::fromValue(
                EdReq::fromReply<AdressListBean>(response.root())->rows<AdressListBean>()));
        },
        typedCompletion<QList<AdressListBeanPtr>>(std::move(done)), guard);
}

void ContactOperations::editLinkManWithDate(const AdressListBean &contact, DoneBlock done, QObject *guard)
{
    // Every transport failure reports the fixed text, whatever the reply carried; one after which
    // the contact may have been saved says so.
    auto transportFailed = std::make_shared<bool>(false);
    ApiCall call;
    call.path = QStringLiteral("linkman/edit.api");
    call.query = editQuery(contact, AccountContentBean::signedInDVAId());
    call.signature = ApiCall::Signature::Get;
    call.sendsOnce = true; // a repeat would add the contact twice
    call.failureText = EditFailureText;
    call.onSuccess = [](const DealerResponse &) { return ApiResult::successMessage(EditDoneText); };
    call.onTransportFailure = [transportFailed](const QString &, bool) { *transportFailed = true; };
    // With no done block, call.done stays unset, but the request is still sent.
    if (done) {
        call.done = typedCompletion(DoneBlock([done = std::move(done),
                                               transportFailed](const Result<void> &result) {
            // A failure of kind ResultUnknown passes through unchanged, so the caller still learns
            // the contact may have been saved. Other failures after a transport error become
            // EditFailureText with kind Transport. A refusal with no transport error keeps its own
            // text.
            if (!result.isSuccess() && *transportFailed && !result.failure().is(FailureKind::ResultUnknown))
                done(Result<void>::failed(EditFailureText, FailureKind::Transport));
            else
                done(result);
        }));
    }
    call.setGuard(guard);
    HttpRequest::sharedHttpRequest()->send(std::move(call));
}

void ContactOperations::addLinkMan(const AdressListBean &contact, DoneBlock done, QObject *guard)
{
    editLinkManWithDate(contact, std::move(done), guard);
}

void ContactOperations::getdestpl(ResultBlock<QString> done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("dadibasic/getdestpl.api"), listQuery(AccountContentBean::signedInDVAId()),
        TemplateReadFailureText,
        [](const DealerResponse &response) {
            const QJsonValue result = response.result();
            QString text(QLatin1String(""));
            // Only scalar results are read as text; an object, array, null or missing result gives
            // the empty text. A number or a bool becomes its text through
            // DealerResponse::textValue.
            if (result.isString() || result.isDouble() || result.isBool())
                text = DealerResponse::textValue(result);
            return ApiResult::success(emptyIfNull(text));
        },
        typedCompletion<QString>(std::move(done)), guard);
}

void ContactOperations::savedestplWithDestpl(const QString &templateText, DoneBlock done, QObject *guard)
{
    ApiCall call;
    // The template goes in a POST form rather than the query, and is signed with the POST
    // signature to match.
    call.method = "POST";
    call.path = QStringLiteral("dadibasic/savedestpl.api");
    call.form = templateForm(templateText, AccountContentBean::signedInDVAId());
    call.signature = ApiCall::Signature::Post;
    call.failureText = TemplateSaveFailureText;
    // Saving the same template again only stores it again: a lost answer is a plain failure.
    call.unknownText = TemplateSaveFailureText;
    call.onSuccess = [](const DealerResponse &) { return ApiResult::successMessage(TemplateSavedText); };
    call.done = typedCompletion(std::move(done));
    call.setGuard(guard);
    HttpRequest::sharedHttpRequest()->send(std::move(call));
}
