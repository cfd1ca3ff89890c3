#include "HttpRequest.h"

#include "ApiLog.h"
#include "ApiSettings.h"
#include "ApiSignature.h"
#include "PercentEscape.h"
#include "Session.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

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

// Text that QUrl writes on the wire exactly as it is: letters, digits, "-._~", the separators
// "/&=:,;" and escapes of two upper-case hexadecimal digits that do not stand for an
// unreserved character (QUrl would write those decoded).
bool isWireText(QStringView text)
{
    auto hex = [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); };
    auto value = [](char16_t c) { return c <= u'9' ? c - u'0' : c - u'A' + 10; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            continue;
        switch (c) {
        case u'-':
        case u'.':
        case u'_':
        case u'~':
        case u'/':
        case u'&':
        case u'=':
        case u':':
        case u',':
        case u';':
            continue;
        case u'%': {
            if (i + 2 >= text.size() || !hex(text.at(i + 1).unicode()) || !hex(text.at(i + 2).unicode()))
                return false;
            const int byte = value(text.at(i + 1).unicode()) * 16 + value(text.at(i + 2).unicode());
            const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                    (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                    byte == '_' || byte == '~';
            if (unreserved)
                return false;
            i += 2;
            continue;
        }
        default:
            return false;
        }
    }
    return true;
}

// The form QUrl gives a query text on the wire (it decodes escaped unreserved characters such
// as %7E and escapes characters that may not stand in a URL). Signing this form keeps the
// signed bytes and the sent bytes the same.
QString wireQuery(const QString &query)
{
    if (query.isEmpty() || (query.startsWith(QLatin1Char('?')) && isWireText(QStringView(query).mid(1))))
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

// The system's languages, read once: they do not change while the application runs.
const QByteArray &acceptLanguage()
{
    static const QByteArray header = [] {
        QStringList languages = QLocale::system().uiLanguages();
        if (languages.isEmpty())
            languages << QStringLiteral("zh-Hans");
        return (languages.join(QStringLiteral(", ")) + QStringLiteral(", en-us")).toUtf8();
    }();
    return header;
}

// Whether a text tells of a success anywhere in it ("登录成功", "成功登录", "登录成功，欢迎回来",
// "Login success", "授权成功，请在电脑上继续操作"): it holds "成功" or "success" (in any case)
// that it does not deny ("保存未成功", "没有成功", "unsuccessful", "not successful").
bool isSuccessText(const QString &text)
{
    static const QString denials = QStringLiteral("未不没无非");
    static const QStringList twoCharacterDenials = {QStringLiteral("没有"), QStringLiteral("没能"),
                                                    QStringLiteral("未能"), QStringLiteral("不能"),
                                                    QStringLiteral("无法")};
    for (qsizetype at = text.indexOf(u"成功"); at >= 0; at = text.indexOf(u"成功", at + 2)) {
        const QStringView before = QStringView(text).left(at).trimmed();
        const bool denied = (!before.isEmpty() && denials.contains(before.back())) ||
                            std::any_of(twoCharacterDenials.cbegin(), twoCharacterDenials.cend(),
                                        [before](const QString &denial) { return before.endsWith(denial); });
        if (!denied)
            return true;
    }
    for (qsizetype at = text.indexOf(u"success", 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"success", at + 7, Qt::CaseInsensitive)) {
        const QStringView before = QStringView(text).left(at);
        if (before.endsWith(u"un", Qt::CaseInsensitive))
            continue;
        const QStringView words = before.trimmed();
        const auto endsWithWord = [words](QStringView word) {
            return words.endsWith(word, Qt::CaseInsensitive) &&
                   (words.size() == word.size() || !words.at(words.size() - word.size() - 1).isLetter());
        };
        if (endsWithWord(u"not") || endsWithWord(u"no") || endsWithWord(u"never"))
            continue;
        return true;
    }
    return false;
}

// What failed, without the advice after it: "登录失败" of "登录失败，请检查网络", "刷新车辆失败" of
// "刷新车辆失败,请检查网络".
QString failureTitle(const QString &fixedText)
{
    const auto comma =
        std::find_if(fixedText.cbegin(), fixedText.cend(), [](QChar c) { return c == u',' || c == u'，'; });
    const QString title = fixedText.left(comma - fixedText.cbegin()).trimmed();
    return title.isEmpty() ? QStringLiteral("操作失败") : title;
}

// The text a failure shows: the reply's own, or without one the operation's fixed text. A reply
// text that tells of a success anywhere ("该账号已成功注销，无法登录", "验证码已成功发送至…", even a
// bare "登录成功" on a refusal) keeps its reason but stands below what failed ("登录失败"), so
// that a failure never reads as a success; the fixed text would send the dealer to check a
// network that works.
QString failureMessage(const QString &replyText, const QString &fixedText)
{
    const QString text = replyText.trimmed();
    if (text.isEmpty())
        return fixedText;
    if (isSuccessText(text))
        return failureTitle(fixedText) + QLatin1Char('\n') + text;
    return replyText;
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
        // A success envelope on a failed transport says nothing true about the failure: its
        // Msg ("登录成功") must never be shown as the failure's text.
        if (json.isSuccess() || CarBasicResponse::fromBody(trimmed).isSuccess())
            return QString();
        return json.msg().trimmed();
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

// The body of a request that goes out at most once: read from the start once, never rewound.
// The network layer repeats a request on a new connection when the connection closes before the
// answer (and it does so for a body it can rewind); it fails such a request instead when the
// body cannot be rewound (QNetworkReply::ContentReSendError). The bytes on the wire are those of
// the same body given whole, but for a GET, which gains "Content-Length: 0".
class OnceBody : public QIODevice
{
public:
    explicit OnceBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_bytes.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_bytes.size()) - m_read);
        if (n <= 0)
            return m_read >= m_bytes.size() ? -1 : 0;
        memcpy(data, m_bytes.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

// The network layer's errors after which the request surely never reached the service.
bool neverLeft(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return true;
    default:
        return false;
    }
}

// The two clocks of a call in flight, in milliseconds since it went out.
struct ReplyClock
{
    QElapsedTimer elapsed;
    qint64 idleMs = 0; // the request timeout: the longest wait for progress
    qint64 deadlineMs = 0;
    qint64 lastProgressMs = 0;

    // When the timer should look again, from now: the sooner of the two, at least 1 ms.
    int msToNextCheck() const
    {
        const qint64 due = qMin(lastProgressMs + idleMs, deadlineMs) - elapsed.elapsed();
        return int(qBound(qint64(1), due, qint64(std::numeric_limits<int>::max())));
    }
};

} // namespace

// ---- the shared client ------------------------------------------------------------------------

HttpRequest::HttpRequest(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCache(nullptr);
}

const QString HttpRequest::ResultUnknownText = QStringLiteral("结果未知,请刷新后查看是否已生效");

namespace {
// The shared client once it is made: shutdown() finds it here without making one.
std::atomic<HttpRequest *> g_sharedClient{nullptr};
} // namespace

HttpRequest *HttpRequest::sharedHttpRequest()
{
    static HttpRequest *instance = [] {
        auto *client = new HttpRequest;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            if (client->thread() != app->thread())
                client->moveToThread(app->thread());
        }
        g_sharedClient = client;
        // A request still in flight when the program ends would keep Qt's HTTP thread working
        // while the statics are destroyed: the network side goes with the application object.
        qAddPostRoutine(&HttpRequest::shutdown);
        return client;
    }();
    return instance;
}

void HttpRequest::shutdown()
{
    HttpRequest *client = g_sharedClient.load();
    if (!client)
        return;
    // Deleting the manager deletes its replies, which aborts them without a finished signal (so no
    // completion runs, and the calls they carry are freed now), and stops its HTTP thread.
    delete std::exchange(client->m_manager, nullptr);
}

int HttpRequest::requestTimeoutMs() const
{
    return m_timeoutOverrideMs > 0 ? m_timeoutOverrideMs : ApiSettings::requestTimeoutMs();
}

void HttpRequest::resetRenewalState()
{
    m_renewal = 0;
    m_renewalStartedAtMs = 0;
    m_failedRenewals = 0;
    m_renewalsStarted = 0;
    m_nextRenewalAtMs = 0;
}

// ---- generic helpers ---------------------------------------------------------------------------

void HttpRequest::signedGet(const QString &path, const QString &query, const QString &failureText,
                            DealerBranch onSuccess, ApiCompletion done, QObject *guard)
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
                             DealerBranch onSuccess, ApiCompletion done, QObject *guard,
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
                               const QString &refusalText, const QString &failureText, ApiCompletion done,
                               QObject *guard)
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
                                const QString &failureText, ApiCompletion done, QObject *guard)
{
    signedGet(
        path, query, failureText,
        [className](const DealerResponse &response) {
            return ApiResult::success(QVariant::fromValue(dateWithWantClass(className, response)));
        },
        std::move(done), guard);
}

void HttpRequest::signedChange(const QString &path, const QString &query, const QString &failureText,
                               DealerBranch onSuccess, ApiCompletion done, QObject *guard)
{
    ApiCall call;
    call.path = path;
    call.query = query;
    call.signature = ApiCall::Signature::Get;
    call.sendsOnce = true;
    call.failureText = failureText;
    call.onSuccess = std::move(onSuccess);
    call.done = std::move(done);
    call.setGuard(guard);
    send(std::move(call));
}

void HttpRequest::send(ApiCall call)
{
    // From the main thread, where the network manager lives, a request goes out at once; from
    // another thread, and with stubbed replies, it starts on a later turn of the main loop.
    // Either way nothing reaches the caller inside this call: a reply comes on a turn of its
    // own, and a refusal found before sending is handed over on a later one.
    if (!m_replyStub && QThread::currentThread() == thread()) {
        start(std::move(call));
        return;
    }
    auto shared = std::make_shared<ApiCall>(std::move(call));
    QMetaObject::invokeMethod(
        this, [this, shared] { start(std::move(*shared)); }, Qt::QueuedConnection);
}

// ---- one request -------------------------------------------------------------------------------

void HttpRequest::start(ApiCall call)
{
    // Taken down (shutdown): the program is ending and nobody is left to hear the call.
    if (!m_manager)
        return;
    const QByteArray target = (baseAddress(call) + call.path + signedQuery(call)).toUtf8();
    const QUrl url = QUrl::fromEncoded(target, QUrl::TolerantMode);
    if (!isSendable(url, target, call.signature != ApiCall::Signature::None)) {
        ApiLog::warning(QStringLiteral("请求地址无效 === %1").arg(ApiLog::redact(QString::fromUtf8(target))));
        // This may still be inside the caller's call: the hook and the failure come later.
        QMetaObject::invokeMethod(
            this,
            [this, call = std::move(call)] {
                if (call.onTransportFailure)
                    call.onTransportFailure(call.failureText, false);
                fail(call, call.failureText, FailureKind::Transport);
            },
            Qt::QueuedConnection);
        return;
    }
    call.sentWithToken = Session::signingValues().token;
    if (m_replyStub) {
        const auto [status, body] = m_replyStub(call);
        Reply stubbed;
        stubbed.url = QString::fromUtf8(url.toEncoded());
        stubbed.httpStatus = status;
        stubbed.body = body;
        replied(stubbed, call);
        return;
    }
    qint64 bodyBytes = 0;
    QNetworkReply *reply = sendRequest(networkRequest(url), call, &bodyBytes);
    if (!call.sensitive && ApiLog::isDebugEnabled())
        ApiLog::debug(QStringLiteral("%1 %2").arg(QString::fromLatin1(call.method),
                                                  ApiLog::redact(QString::fromUtf8(url.toEncoded()))));
    watchReply(reply, std::move(call), bodyBytes);
}

QString HttpRequest::baseAddress(const ApiCall &call)
{
    switch (call.host) {
    case ApiCall::Host::Dealer:
        return withScheme(ApiSettings::dealerApiHost()) + kDealerBase;
    case ApiCall::Host::Catalogue:
        return withScheme(ApiSettings::carBasicInfoHost()) + kCatalogueBase;
    case ApiCall::Host::Address:
        return withScheme(call.address) + QLatin1Char('/');
    }
    return QString();
}

QString HttpRequest::signedQuery(const ApiCall &call) const
{
    switch (call.signature) {
    case ApiCall::Signature::None:
        return call.query;
    case ApiCall::Signature::Get:
        return getSignStr(wireQuery(call.query.isEmpty() ? QStringLiteral("?") : call.query));
    case ApiCall::Signature::Post:
        return getPostSignStr(QString());
    case ApiCall::Signature::Short:
        return getShortSignStr(QString());
    case ApiCall::Signature::Catalogue:
        return getCheSignStr(call.catalogueValue, call.catalogueOperation, call.catalogueParameter);
    }
    return QString();
}

// What goes on the request line must be exactly what was signed: compare the path and query as
// the network layer will write them with the text that was built.
bool HttpRequest::isSendable(const QUrl &url, const QByteArray &target, bool signedCall)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (!signedCall)
        return true;
    const qsizetype schemeEnd = target.indexOf("://");
    const qsizetype pathStart = schemeEnd < 0 ? -1 : target.indexOf('/', schemeEnd + 3);
    const QByteArray builtLine = pathStart < 0 ? QByteArray() : target.mid(pathStart);
    // A path and query of wire text go out as they were built.
    const QString line = QString::fromLatin1(builtLine);
    const qsizetype queryStart = line.indexOf(QLatin1Char('?'));
    if (!line.isEmpty() && isWireText(QStringView(line).left(queryStart)) &&
        (queryStart < 0 || isWireText(QStringView(line).mid(queryStart + 1))))
        return true;
    const QByteArray requestLine =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment | QUrl::FullyEncoded);
    return requestLine == builtLine;
}

QNetworkRequest HttpRequest::networkRequest(const QUrl &url)
{
    // What every request carries, set once: a copy shares it and only the address is new.
    static const QNetworkRequest common = [] {
        QNetworkRequest request;
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        request.setRawHeader("Accept-Language", acceptLanguage());
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // Never follow a redirect: it would carry a signed query or the web-desk credentials to
        // an address nobody checked. A 3xx answer is a transport failure.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return request;
    }();
    QNetworkRequest request = common;
    request.setUrl(url);
    return request;
}

QNetworkReply *HttpRequest::sendRequest(const QNetworkRequest &request, const ApiCall &call,
                                        qint64 *bodyBytes)
{
    *bodyBytes = 0;
    if (call.method == "GET" && !call.goesOutOnce())
        return m_manager->get(request);
    QNetworkRequest withBody = request;
    QByteArray body;
    if (call.method == "GET") {
        // A GET has no body: the empty one makes it a request that is never repeated.
    } else if (call.multipart) {
        withBody.setHeader(QNetworkRequest::ContentTypeHeader, call.multipart->contentType());
        body = call.multipart->body();
    } else {
        withBody.setHeader(QNetworkRequest::ContentTypeHeader, FormEncoder::contentType());
        body = call.encodedForm ? *call.encodedForm : FormEncoder::encode(call.form);
    }
    *bodyBytes = body.size();
    // The length given beside a body that cannot be rewound: the network layer sends it as it
    // comes, without a copy it could send again.
    withBody.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    withBody.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *once = new OnceBody(std::move(body), nullptr);
    QNetworkReply *reply = call.method == "POST" ? m_manager->post(withBody, once)
                                                 : m_manager->sendCustomRequest(withBody, call.method, once);
    once->setParent(reply);
    return reply;
}

void HttpRequest::watchReply(QNetworkReply *reply, ApiCall call, qint64 bodyBytes)
{
    // The call and what is known of its reply while it is in flight.
    struct InFlight
    {
        ApiCall call;
        Cutoff cutoff = Cutoff::None;
        ReplyClock clock;
    };
    auto flight = std::make_shared<InFlight>();
    flight->call = std::move(call);
    const auto stop = [reply, flight = flight.get()](Cutoff why) {
        if (flight->cutoff != Cutoff::None)
            return;
        flight->cutoff = why;
        reply->abort();
    };
    // One timer keeps both clocks of a call: no progress for the request timeout (bytes coming
    // or going reset it) and the overall deadline, an upload's the longer by its size. Progress
    // only notes the time; the timer, when it fires early, sleeps again for what is left.
    ReplyClock &clock = flight->clock;
    clock.idleMs = requestTimeoutMs();
    clock.deadlineMs = flight->call.deadlineMs > 0
                           ? flight->call.deadlineMs
                           : ApiSettings::requestDeadlineMs(flight->call.multipart ? bodyBytes : 0);
    clock.elapsed.start();
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::CoarseTimer);
    // The reply owns the timer and the connections below: they never outlive `flight`.
    connect(timer, &QTimer::timeout, reply, [timer, clock = &clock, stop] {
        const qint64 now = clock->elapsed.elapsed();
        if (now >= clock->deadlineMs)
            stop(Cutoff::PastDeadline);
        else if (now - clock->lastProgressMs >= clock->idleMs)
            stop(Cutoff::Stalled);
        else
            timer->start(clock->msToNextCheck());
    });
    timer->start(clock.msToNextCheck());
    const auto progressed = [clock = &clock] { clock->lastProgressMs = clock->elapsed.elapsed(); };

    if (bodyBytes > 0 || flight->call.progress) {
        connect(reply, &QNetworkReply::uploadProgress, reply,
                [call = &flight->call, progressed](qint64 sentBytes, qint64 total) {
                    progressed();
                    if (total <= 0 || !call->progress || call->guard.isGone())
                        return;
                    call->progress(double(sentBytes) / double(total));
                });
    }
    // A reply is read only up to its limit: one that announces or brings more is cut off at
    // once, before it fills the memory (the no-progress timer alone never ends a reply that
    // keeps coming).
    const qint64 limit =
        flight->call.replyLimitBytes > 0 ? flight->call.replyLimitBytes : ApiSettings::replyLimitBytes();
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, stop, progressed] {
        progressed();
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > limit)
            stop(Cutoff::TooLarge);
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [limit, stop, progressed](qint64 received, qint64 total) {
                progressed();
                if (received > limit || total > limit)
                    stop(Cutoff::TooLarge);
            });
    // The finished handler holds `flight`; the reply, deleted after it, takes the rest along.
    connect(reply, &QNetworkReply::finished, this, [this, reply, flight] {
        reply->deleteLater();
        flight->call.onReplyTurn = true;
        finished(reply, flight->call, flight->cutoff);
    });
}

// ---- the reply ---------------------------------------------------------------------------------

void HttpRequest::finished(QNetworkReply *reply, ApiCall &call, Cutoff cutoff)
{
    if (cutoff != Cutoff::None) {
        cutOff(reply, call, cutoff);
        return;
    }
    Reply facts;
    facts.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    facts.failed = reply->error() != QNetworkReply::NoError;
    // An HTTP answer came, whatever error the network layer maps its status to (a 400 reads as
    // an invalid operation): the request reached a server.
    facts.surelyNotSent = facts.httpStatus == 0 && neverLeft(reply->error());
    facts.body = reply->isOpen() ? reply->readAll() : QByteArray();
    if (!facts.isAnswer()) {
        // What the failure's log line tells.
        facts.url = reply->url().toString(QUrl::FullyEncoded);
        facts.errorString = reply->errorString();
    }
    replied(facts, call);
}

void HttpRequest::replied(const Reply &reply, ApiCall &call)
{
    if (!reply.isAnswer())
        transportFailed(reply, call);
    else if (call.envelope == ApiCall::Envelope::Catalogue)
        catalogueReplied(reply.body, call);
    else
        dealerReplied(reply.body, call);
}

void HttpRequest::transportFailed(const Reply &reply, const ApiCall &call)
{
    const QString message = failureMessage(showableFailureText(reply.body), call.failureText);
    ApiLog::warning(QStringLiteral("请求失败 === %1 %2 (%3 %4) %5")
                        .arg(QString::fromLatin1(call.method), ApiLog::redact(reply.url))
                        .arg(reply.httpStatus)
                        .arg(ApiLog::redact(reply.errorString), ApiLog::body(reply.body)));
    if (call.goesOutOnce() && reply.mayHaveArrived()) {
        failUnknown(call, message);
        return;
    }
    if (call.onTransportFailure)
        call.onTransportFailure(message, reply.mayHaveArrived());
    fail(call, message, FailureKind::Transport);
}

void HttpRequest::cutOff(QNetworkReply *reply, const ApiCall &call, Cutoff cutoff)
{
    // Nothing of what came is read: the call fails with its own text.
    QString why;
    switch (cutoff) {
    case Cutoff::TooLarge:
        why = QStringLiteral("回复超过大小限制");
        break;
    case Cutoff::PastDeadline:
        why = QStringLiteral("请求超过期限");
        break;
    case Cutoff::Stalled:
    case Cutoff::None:
        why = QStringLiteral("请求超时");
        break;
    }
    ApiLog::warning(QStringLiteral("请求失败 === %1 %2 (%3)")
                        .arg(QString::fromLatin1(call.method),
                             ApiLog::redact(reply->url().toString(QUrl::FullyEncoded)), why));
    // Cut off while the request was going out or after: it may have reached the service.
    if (call.goesOutOnce()) {
        failUnknown(call, call.failureText);
        return;
    }
    if (call.onTransportFailure)
        call.onTransportFailure(call.failureText, true);
    fail(call, call.failureText, FailureKind::Transport);
}

void HttpRequest::catalogueReplied(const QByteArray &body, const ApiCall &call)
{
    const CarBasicResponse response = CarBasicResponse::fromBody(body);
    if (returnCarResult(response)) {
        deliver(call, call.onCatalogueSuccess ? call.onCatalogueSuccess(response)
                                              : ApiResult::success(response.dataVariant()));
        return;
    }
    ApiLog::warning(QStringLiteral("失败返回的字符串 === %1").arg(ApiLog::body(body)));
    const QString refusalText = call.refusalText.isEmpty() ? call.failureText : call.refusalText;
    if (call.onRefused)
        call.onRefused(refusalText);
    fail(call, refusalText, response.isJson() ? FailureKind::Refused : FailureKind::Unreadable);
}

void HttpRequest::dealerReplied(const QByteArray &body, const ApiCall &call)
{
    const DealerResponse response = DealerResponse::fromBody(body);
    if (returnResult(response)) {
        deliver(call,
                call.onSuccess ? call.onSuccess(response) : ApiResult::success(response.resultVariant()));
        return;
    }
    if (call.renewsToken && response.isStaleToken() && call.sentWithToken == Session::token())
        noteStaleToken();
    const QString message =
        failureMessage(response.msg(), call.refusalText.isEmpty() ? call.failureText : call.refusalText);
    // Only the service's own refusal says it did not act: a change answered by an empty body, a
    // cut one, or JSON without a Status that is a status code (none, null, "", true, [100], ...)
    // may have been carried out.
    if (call.goesOutOnce() && !response.hasStatus()) {
        failUnknown(call, message);
        return;
    }
    if (call.onRefused)
        call.onRefused(message);
    fail(call, message, response.isJson() ? FailureKind::Refused : FailureKind::Unreadable);
}

void HttpRequest::fail(const ApiCall &call, const QString &message, FailureKind kind)
{
    deliver(call, ApiResult::failure(message, kind));
}

void HttpRequest::failUnknown(const ApiCall &call, const QString &message)
{
    if (call.onTransportFailure)
        call.onTransportFailure(message, true);
    fail(call, call.unknownText.isEmpty() ? ResultUnknownText : call.unknownText, FailureKind::ResultUnknown);
}

void HttpRequest::deliver(const ApiCall &call, const ApiResult &result)
{
    if (!call.onReplyTurn) {
        deliverApiResult(call.guard, call.done, result);
        return;
    }
    if (call.done && !call.guard.isGone())
        call.done(result);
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
    ApiLog::warning(QStringLiteral("失败返回的字符串 === %1").arg(ApiLog::body(response.body())));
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

enum class SignKey { Dealer, Catalogue };

// The clock and the stored values a signature covers, and the one key it is made with.
SignContext currentSignContext(SignKey key)
{
    SignContext ctx;
    ctx.now = Clock::currentSecsSinceEpoch();
    const Session::SigningValues stored = Session::signingValues();
    if (stored.serverTimeOffset) {
        ctx.hasServerOffset = true;
        ctx.serverOffset = *stored.serverTimeOffset;
    }
    ctx.equipmentNumber = stored.equipmentNumber;
    if (ctx.equipmentNumber.isNull())
        ctx.equipmentNumber = QLatin1String("");
    ctx.token = stored.token;
    if (key == SignKey::Dealer)
        ctx.apiSignKey = ApiSettings::apiSignKey();
    else
        ctx.carBasicSignKey = ApiSettings::carBasicSignKey();
    return ctx;
}

} // namespace

QString HttpRequest::getSignStr(const QString &query) const
{
    return ApiSignature::getSignStr(query, currentSignContext(SignKey::Dealer));
}

QString HttpRequest::getPostSignStr(const QString &prefix) const
{
    return ApiSignature::getPostSignStr(prefix, currentSignContext(SignKey::Dealer));
}

QString HttpRequest::getShortSignStr(const QString &prefix) const
{
    return ApiSignature::getShortSignStr(prefix, currentSignContext(SignKey::Dealer));
}

QString HttpRequest::getCheSignStr(const QString &value, const QString &operation,
                                   const QString &parameterName) const
{
    return ApiSignature::getCheSignStr(value, operation, parameterName,
                                       currentSignContext(SignKey::Catalogue));
}

// ---- token renewal -------------------------------------------------------------------------------

namespace {

// Set while the program starts (before main), read on the main thread afterwards.
HttpRequest::TokenRenewer g_tokenRenewer = nullptr;

} // namespace

void HttpRequest::setTokenRenewer(TokenRenewer renewer)
{
    g_tokenRenewer = renewer;
}

void HttpRequest::noteStaleToken()
{
    if (isRenewingToken() || Clock::elapsedMSecs() < m_nextRenewalAtMs)
        return;
    if (g_tokenRenewer)
        g_tokenRenewer();
    else
        ApiLog::warning(QStringLiteral("没有安装token更新, 不更新token"));
}

qint64 HttpRequest::renewalWaitMs() const
{
    if (m_failedRenewals <= 0)
        return 0;
    qint64 wait = FirstRenewalWaitMs;
    for (int i = 1; i < m_failedRenewals && wait < MaxRenewalWaitMs; ++i)
        wait *= 2;
    return qMin(wait, MaxRenewalWaitMs);
}

qint64 HttpRequest::renewalTimeLimitMs()
{
    return ApiSettings::requestDeadlineMs() + CredentialReadLimitMs;
}

bool HttpRequest::isRenewingToken() const
{
    // A renewal past its time limit is passed over: whatever step it waits for, its result no
    // longer counts.
    return m_renewal != 0 && Clock::elapsedMSecs() - m_renewalStartedAtMs < renewalTimeLimitMs();
}

HttpRequest::Renewal HttpRequest::beginRenewal()
{
    if (isRenewingToken())
        return Renewal(); // one renewal at a time; the running one stores the token for everybody
    m_renewal = ++m_lastRenewalId;
    m_renewalStartedAtMs = Clock::elapsedMSecs();
    ++m_renewalsStarted;
    return Renewal(m_renewal);
}

bool HttpRequest::isCurrentRenewal(const Renewal &renewal) const
{
    return renewal.m_id != 0 && renewal.m_id == m_renewal && isRenewingToken();
}

void HttpRequest::renewalFinished(const Renewal &renewal, bool ok)
{
    if (!isCurrentRenewal(renewal))
        return; // ended by a sign-in or passed over: a newer state is not touched
    m_renewal = 0;
    if (ok)
        m_failedRenewals = 0;
    else
        ++m_failedRenewals;
    m_nextRenewalAtMs = ok ? 0 : Clock::elapsedMSecs() + renewalWaitMs();
    Q_EMIT tokenRenewed(ok);
}

void HttpRequest::noteSignedIn()
{
    // Fresh credentials and token: the renewal in flight belongs to the session before, and a
    // renewal may run again at once.
    m_renewal = 0;
    m_failedRenewals = 0;
    m_nextRenewalAtMs = 0;
}
