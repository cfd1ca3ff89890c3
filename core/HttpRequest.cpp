#include "core/HttpRequest.h"

#include "core/ApiLog.h"
#include "core/ApiSettings.h"
#include "core/ApiSignature.h"
#include "core/PercentEscape.h"

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>

#include <memory>

namespace {

const QString kDealerBase = QStringLiteral("/dealerapp/Pellinor/");
const QString kCatalogueBase = QStringLiteral("/carbasicino/");
const QString kCataloguePath = QStringLiteral("pinggu/cartype.ashx");

// "host[:port]" gets the default scheme http; a host written with its scheme keeps it.
QString withScheme(QString host)
{
    host = host.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.contains(QLatin1String("://")))
        return host;
    return QStringLiteral("http://") + host;
}

// The form QUrl gives a query text on the wire (it decodes escaped unreserved characters such
// as %7E and escapes characters that may not stand in a URL). Signing this form keeps the
// signed bytes and the sent bytes the same.
QString wireQuery(const QString &query)
{
    if (query.isEmpty())
        return query;
    const QUrl probe =
        QUrl::fromEncoded(QByteArrayLiteral("http://h/p") + query.toUtf8(), QUrl::TolerantMode);
    if (!probe.isValid() || probe.hasFragment())
        return query; // left as it is; the final check refuses to send it
    return QLatin1Char('?') + QString::fromLatin1(probe.query(QUrl::FullyEncoded).toLatin1());
}

QByteArray userAgent()
{
    return QByteArrayLiteral("Morvaline/1.3/Linux");
}

QByteArray acceptLanguage()
{
    QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty())
        languages << QStringLiteral("zh-Hans");
    return (languages.join(QStringLiteral(", ")) + QStringLiteral(", en-us")).toUtf8();
}

// A transport failure's body is shown only when it is a short plain text or a JSON envelope
// with a message; an HTML error page and the like go to the log only.
QString showableFailureText(const QByteArray &body)
{
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const DealerResponse json = DealerResponse::fromBody(trimmed);
    if (json.isJson()) {
        const QString msg = json.msg().trimmed();
        return msg;
    }
    if (trimmed.size() > 200 || trimmed.startsWith('{') || trimmed.startsWith('['))
        return QString();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(trimmed);
    if (utf8.hasError())
        return QString();
    for (const QChar c : text) {
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || (c.category() == QChar::Other_Control))
            return QString();
    }
    return text;
}

} // namespace

// ---- the shared client ------------------------------------------------------------------------

HttpRequest::HttpRequest(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCache(nullptr);
}

HttpRequest *HttpRequest::sharedHttpRequest()
{
    static HttpRequest *instance = [] {
        auto *client = new HttpRequest;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            if (client->thread() != app->thread())
                client->moveToThread(app->thread());
        }
        return client;
    }();
    return instance;
}

int HttpRequest::requestTimeoutMs() const
{
    return m_timeoutOverrideMs > 0 ? m_timeoutOverrideMs : ApiSettings::requestTimeoutMs();
}

void HttpRequest::resetRenewalState()
{
    m_renewing = false;
    m_failedRenewals = 0;
    m_renewalsStarted = 0;
}

// ---- generic helpers ---------------------------------------------------------------------------

void HttpRequest::signedGet(const QString &path, const QString &query, const QString &failureText,
                            DealerBranch onSuccess, RequestFinishBlock done, QObject *guard)
{
    ApiCall call;
    call.path = path;
    call.query = query;
    call.signature = ApiCall::Signature::Get;
    call.failureText = failureText;
    call.onSuccess = std::move(onSuccess);
    call.done = std::move(done);
    call.setGuard(guard);
    send(std::move(call));
}

void HttpRequest::postSigned(const QString &path, const FormFields &form, const QString &failureText,
                             DealerBranch onSuccess, RequestFinishBlock done, QObject *guard,
                             ProgressBlock progress)
{
    ApiCall call;
    call.method = "POST";
    call.path = path;
    call.form = form;
    call.signature = ApiCall::Signature::Post;
    call.failureText = failureText;
    call.onSuccess = std::move(onSuccess);
    call.done = std::move(done);
    call.progress = std::move(progress);
    call.setGuard(guard);
    send(std::move(call));
}

void HttpRequest::catalogueGet(const QString &operation, const QString &parameterName, const QString &value,
                               const QString &refusalText, const QString &failureText,
                               RequestFinishBlock done, QObject *guard)
{
    ApiCall call;
    call.host = ApiCall::Host::Catalogue;
    call.path = kCataloguePath;
    call.signature = ApiCall::Signature::Catalogue;
    call.catalogueOperation = operation;
    call.catalogueParameter = parameterName;
    call.catalogueValue = value;
    call.envelope = ApiCall::Envelope::Catalogue;
    call.refusalText = refusalText;
    call.failureText = failureText;
    call.renewsToken = false;
    call.done = std::move(done);
    call.setGuard(guard);
    send(std::move(call));
}

void HttpRequest::signedGetPage(const QString &path, const QString &query, const QString &className,
                                const QString &failureText, RequestFinishBlock done, QObject *guard)
{
    signedGet(
        path, query, failureText,
        [className](const DealerResponse &response) {
            return RequestOutcome::success(QVariant::fromValue(dateWithWantClass(className, response)));
        },
        std::move(done), guard);
}

void HttpRequest::send(ApiCall call)
{
    // Always start on a later turn of the main loop: the caller has returned before anything
    // (even a local refusal) can be delivered, and the network manager lives on the main thread.
    auto shared = std::make_shared<ApiCall>(std::move(call));
    QMetaObject::invokeMethod(
        this, [this, shared] { start(std::move(*shared)); }, Qt::QueuedConnection);
}

// ---- one request -------------------------------------------------------------------------------

void HttpRequest::start(ApiCall call)
{
    QString base;
    switch (call.host) {
    case ApiCall::Host::Dealer:
        base = withScheme(ApiSettings::dealerApiHost()) + kDealerBase;
        break;
    case ApiCall::Host::Catalogue:
        base = withScheme(ApiSettings::carBasicInfoHost()) + kCatalogueBase;
        break;
    case ApiCall::Host::Address:
        base = withScheme(call.address) + QLatin1Char('/');
        break;
    }

    QString query;
    switch (call.signature) {
    case ApiCall::Signature::None:
        query = call.query;
        break;
    case ApiCall::Signature::Get:
        query = getSignStr(wireQuery(call.query.isEmpty() ? QStringLiteral("?") : call.query));
        break;
    case ApiCall::Signature::Post:
        query = getPostSignStr(QString());
        break;
    case ApiCall::Signature::Short:
        query = getShortSignStr(QString());
        break;
    case ApiCall::Signature::Catalogue:
        query = getCheSignStr(call.catalogueValue, call.catalogueOperation, call.catalogueParameter);
        break;
    }

    const QByteArray target = (base + call.path + query).toUtf8();
    const QUrl url = QUrl::fromEncoded(target, QUrl::TolerantMode);
    // What goes on the request line must be exactly what was signed: compare the path and query
    // as the network layer will write them with the text that was built.
    const QByteArray sent = url.toEncoded(QUrl::FullyEncoded);
    const qsizetype schemeEnd = target.indexOf("://");
    const qsizetype pathStart = schemeEnd < 0 ? -1 : target.indexOf('/', schemeEnd + 3);
    const QByteArray builtLine = pathStart < 0 ? QByteArray() : target.mid(pathStart);
    const QByteArray requestLine =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment | QUrl::FullyEncoded);
    const bool signedCall = call.signature != ApiCall::Signature::None;
    if (!url.isValid() || url.host().isEmpty() || (signedCall && requestLine != builtLine)) {
        ApiLog::warning(QStringLiteral("请求地址无效 === %1").arg(ApiLog::redact(QString::fromUtf8(target))));
        const QString message = call.failureText;
        if (call.onTransportFailure)
            call.onTransportFailure(message);
        deliver(call, message, false);
        return;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setRawHeader("Accept-Language", acceptLanguage());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(requestTimeoutMs());
    // Never follow a redirect: it would carry a signed query or the web-desk credentials to an
    // address nobody checked. A 3xx answer is a transport failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = nullptr;
    if (call.method == "GET") {
        reply = m_manager->get(request);
    } else {
        QByteArray body;
        if (call.multipart) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, call.multipart->contentType());
            body = call.multipart->body();
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, FormEncoder::contentType());
            body = FormEncoder::encode(call.form);
        }
        if (call.method == "POST")
            reply = m_manager->post(request, body);
        else
            reply = m_manager->sendCustomRequest(request, call.method, body);
    }

    if (!call.sensitive)
        ApiLog::debug(QStringLiteral("%1 %2").arg(QString::fromLatin1(call.method),
                                                  ApiLog::redact(QString::fromUtf8(sent))));

    auto shared = std::make_shared<ApiCall>(std::move(call));
    if (shared->progress) {
        connect(reply, &QNetworkReply::uploadProgress, this, [shared](qint64 sentBytes, qint64 total) {
            if (total <= 0 || !shared->progress || (shared->guarded && !shared->guard))
                return;
            shared->progress(double(sentBytes) / double(total));
        });
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply, shared] {
        reply->deleteLater();
        finished(reply, *shared);
    });
}

void HttpRequest::finished(QNetworkReply *reply, ApiCall &call)
{
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const bool answered = reply->error() == QNetworkReply::NoError && httpStatus >= 200 && httpStatus < 300;

    if (!answered) {
        QString message = showableFailureText(body);
        if (message.isEmpty())
            message = call.failureText;
        ApiLog::warning(QStringLiteral("请求失败 === %1 %2 (%3 %4) %5")
                            .arg(QString::fromLatin1(call.method),
                                 ApiLog::redact(reply->url().toString(QUrl::FullyEncoded)))
                            .arg(httpStatus)
                            .arg(ApiLog::redact(reply->errorString()),
                                 ApiLog::redact(QString::fromUtf8(body.left(2000)))));
        if (call.onTransportFailure)
            call.onTransportFailure(message);
        deliver(call, message, false);
        return;
    }

    const QString refusalText = call.refusalText.isEmpty() ? call.failureText : call.refusalText;

    if (call.envelope == ApiCall::Envelope::Catalogue) {
        const CarBasicResponse response = CarBasicResponse::fromBody(body);
        if (returnCarResult(response)) {
            const RequestOutcome outcome = call.onCatalogueSuccess
                                               ? call.onCatalogueSuccess(response)
                                               : RequestOutcome::success(response.dataVariant());
            deliver(call, outcome.result, outcome.succ);
            return;
        }
        ApiLog::warning(
            QStringLiteral("失败返回的字符串 === %1").arg(ApiLog::redact(QString::fromUtf8(body))));
        if (call.onRefused)
            call.onRefused(refusalText);
        deliver(call, refusalText, false);
        return;
    }

    const DealerResponse response = DealerResponse::fromBody(body);
    if (returnResult(response)) {
        const RequestOutcome outcome =
            call.onSuccess ? call.onSuccess(response) : RequestOutcome::success(response.resultVariant());
        deliver(call, outcome.result, outcome.succ);
        return;
    }

    if (call.renewsToken && response.isStaleToken())
        noteStaleToken();
    QString message = response.msg();
    if (message.trimmed().isEmpty())
        message = refusalText;
    if (call.onRefused)
        call.onRefused(message);
    deliver(call, message, false);
}

void HttpRequest::deliver(const ApiCall &call, const QVariant &result, bool succ)
{
    if (!call.done)
        return;
    RequestFinishBlock done = call.done;
    const QPointer<QObject> guard = call.guard;
    const bool guarded = call.guarded;
    MainQueue::post([done = std::move(done), guard, guarded, result, succ] {
        if (guarded && !guard)
            return;
        done(result, succ);
    });
}

// ---- reply readers -----------------------------------------------------------------------------

QString HttpRequest::encodeToPercentEscapeString(const QString &text)
{
    return PercentEscape::encode(text);
}

bool HttpRequest::returnResult(const DealerResponse &response)
{
    if (response.isSuccess())
        return true;
    ApiLog::warning(
        QStringLiteral("失败返回的字符串 === %1").arg(ApiLog::redact(QString::fromUtf8(response.body()))));
    return false;
}

bool HttpRequest::returnCarResult(const CarBasicResponse &response)
{
    return response.isSuccess();
}

QVariant HttpRequest::reasonWithReasonName(const QString &key, const DealerResponse &response)
{
    if (response.isStaleToken())
        noteStaleToken();
    return DealerResponse::toVariant(response.root().value(key));
}

QVariant HttpRequest::dateWithDateName(const QString &key, const DealerResponse &response)
{
    return DealerResponse::toVariant(response.resultValue(key));
}

QVariant HttpRequest::datewithDate(const DealerResponse &response)
{
    return response.resultVariant();
}

EdReqPtr HttpRequest::dateWithWantClass(const QString &className, const DealerResponse &response)
{
    return EdReq::fromReply(response.root(), className);
}

// ---- signatures ----------------------------------------------------------------------------------

namespace {

SignContext currentSignContext()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    SignContext ctx;
    ctx.now = Clock::currentSecsSinceEpoch();
    const QJsonValue offset = defaults.objectForKey(QStringLiteral("servertime"));
    const bool emptyOffset =
        offset.isUndefined() || offset.isNull() || (offset.isString() && offset.toString().isEmpty());
    if (!emptyOffset) {
        ctx.hasServerOffset = true;
        ctx.serverOffset = defaults.doubleForKey(QStringLiteral("servertime"));
    }
    ctx.equipmentNumber = defaults.stringForKey(QStringLiteral("equipmentNumber"));
    if (ctx.equipmentNumber.isNull())
        ctx.equipmentNumber = QLatin1String("");
    ctx.token = defaults.stringForKey(QStringLiteral("Token"));
    ctx.apiSignKey = ApiSettings::apiSignKey();
    ctx.carBasicSignKey = ApiSettings::carBasicSignKey();
    return ctx;
}

} // namespace

QString HttpRequest::getSignStr(const QString &query) const
{
    return ApiSignature::getSignStr(query, currentSignContext());
}

QString HttpRequest::getPostSignStr(const QString &prefix) const
{
    return ApiSignature::getPostSignStr(prefix, currentSignContext());
}

QString HttpRequest::getShortSignStr(const QString &prefix) const
{
    return ApiSignature::getShortSignStr(prefix, currentSignContext());
}

QString HttpRequest::getCheSignStr(const QString &value, const QString &operation,
                                   const QString &parameterName) const
{
    return ApiSignature::getCheSignStr(value, operation, parameterName, currentSignContext());
}

void HttpRequest::deliverLater(RequestFinishBlock done, QObject *guard, const QVariant &result, bool succ)
{
    if (!done)
        return;
    const QPointer<QObject> g = guard;
    const bool guarded = guard != nullptr;
    MainQueue::post([done = std::move(done), g, guarded, result, succ] {
        if (guarded && !g)
            return;
        done(result, succ);
    });
}
