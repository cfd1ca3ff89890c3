#pragma once

#include "core/CarBasicResponse.h"
#include "core/DealerResponse.h"
#include "core/FormEncoder.h"
#include "core/MultipartBody.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include "core/EdReq.h"

class QNetworkAccessManager;
class QNetworkReply;

// ---------------------------------------------------------------------------------------------
// The client of the dealer service and the car catalogue service.
//
// Every operation ends in exactly ONE call of its RequestFinishBlock, on the main thread, on a
// later turn of the event loop (never inside the call that started it), also for local refusals
// and transport failures:
//   succ == true:  result is the operation's payload (QString, QVariantMap, QVariantList, a
//                  record or page wrapped in a QVariant);
//   succ == false: result is the QString to show (the envelope's Msg, a short reply text, or
//                  the operation's fixed failure text).
// JSON payloads are handed over as QJsonValue::toVariant() gives them: objects as QVariantMap,
// arrays as QVariantList. Records and pages go as QVariant::fromValue of their shared pointer
// (BeanPtr / QSharedPointer<SomeBean>, EdReqPtr): read them back with result.value<EdReqPtr>().
//
// Adding an operation is a few lines on top of the generic helpers below:
//
//     void getstatistics(RequestFinishBlock done, QObject *guard)
//     {
//         HttpRequest::sharedHttpRequest()->signedGet(
//             QStringLiteral("Account/getstatistics.api"), QStringLiteral("?DVAID=") + dvaId,
//             QStringLiteral("获取统计失败,请检查网络"),
//             [](const DealerResponse &r) { return RequestOutcome::success(r.resultVariant()); },
//             std::move(done), guard);
//     }
//
// The success branch runs on the main thread with the parsed envelope and decides what the
// caller receives (it may also turn a malformed payload into a failure). Pass an empty branch
// to deliver `Result` as it came. Give a `guard` (usually the screen) to drop the completion
// when that object is gone before the reply arrives.
//
// Operations may be started from any thread; the request itself is always made on the main
// thread.
// ---------------------------------------------------------------------------------------------

using RequestFinishBlock = std::function<void(const QVariant &result, bool succ)>;

// What a success branch hands to the caller.
struct RequestOutcome
{
    QVariant result;
    bool succ = false;

    static RequestOutcome success(const QVariant &result) { return {result, true}; }
    static RequestOutcome failure(const QString &message) { return {QVariant(message), false}; }
};

using DealerBranch = std::function<RequestOutcome(const DealerResponse &)>;
using CatalogueBranch = std::function<RequestOutcome(const CarBasicResponse &)>;
// Upload progress of the body being sent: a fraction from 0.0 to 1.0, on the main thread.
using ProgressBlock = std::function<void(double fraction)>;

// The full description of one call, for operations the two short helpers do not fit
// (multipart uploads, unsigned posts, hooks that must run before the completion).
struct ApiCall
{
    enum class Host {
        Dealer, // DealerApiHost + "/dealerapp/Pellinor/" + path
        Catalogue, // CarBasicInfoHost + "/carbasicino/" + path
        Address // `address` itself ("host[:port][/path]", scheme optional) + "/" + path
    };
    enum class Signature {
        None, // the query (may be empty) is appended unchanged
        Get, // `query` (beginning with "?") with timestamp, device, token and sign
        Post, // "?timestamp=..&EquipmentNumber=..&token=..&sign=.." (the form is not signed)
        Short, // "?timestamp=..&sign=.." (photo upload)
        Catalogue // catalogueOperation / catalogueParameter / catalogueValue
    };
    enum class Envelope { Dealer, Catalogue };

    Host host = Host::Dealer;
    QString address;
    QByteArray method = "GET";
    QString path;
    QString query;
    Signature signature = Signature::Get;
    QString catalogueOperation;
    QString catalogueParameter;
    QString catalogueValue;

    // POST bodies: a url-encoded form, or a multipart body when one is set.
    FormFields form;
    std::optional<MultipartBody> multipart;

    Envelope envelope = Envelope::Dealer;
    // Fixed text of a transport failure (no connection, HTTP >= 400, no progress for the
    // request timeout) without a usable reply text.
    QString failureText;
    // Fixed text of a refusal that carries no Msg, and of a 2xx body that is not JSON. Empty:
    // failureText. Catalogue: the text of every reply whose Result is not 1.
    QString refusalText;
    // A stale-token refusal ("-2") starts a token renewal. Off for the sign-in, the token
    // operation itself and the photo upload.
    bool renewsToken = true;
    // The URL or form carries the password or the token in a form the redaction cannot
    // recognise: log neither.
    bool sensitive = false;

    DealerBranch onSuccess; // Envelope::Dealer; empty: (Result, YES)
    CatalogueBranch onCatalogueSuccess; // Envelope::Catalogue; empty: (Data, YES)
    // Hooks that run on the main thread just before the failure is delivered (for example,
    // marking an outbox row failed). They receive the message the caller will get.
    std::function<void(const QString &message)> onRefused;
    std::function<void(const QString &message)> onTransportFailure;
    ProgressBlock progress;

    QPointer<QObject> guard;
    bool guarded = false; // set by setGuard(); a null guard at delivery drops it
    RequestFinishBlock done;

    void setGuard(QObject *object)
    {
        guard = object;
        guarded = object != nullptr;
    }
};

class HttpRequest : public QObject
{
    Q_OBJECT

public:
    static HttpRequest *sharedHttpRequest();

    // ---- generic helpers ------------------------------------------------------------------

    // Signed GET on the dealer service: path under the base path, query beginning with "?"
    // ("?" alone for no parameters; values already escaped by the caller).
    void signedGet(const QString &path, const QString &query, const QString &failureText,
                   DealerBranch onSuccess, RequestFinishBlock done, QObject *guard = nullptr);
    // POST of a url-encoded form with the POST signature on the path.
    void postSigned(const QString &path, const FormFields &form, const QString &failureText,
                    DealerBranch onSuccess, RequestFinishBlock done, QObject *guard = nullptr,
                    ProgressBlock progress = {});
    // Catalogue GET "pinggu/cartype.ashx": refusalText when Result is not 1, failureText on a
    // transport failure without reply text. An empty value leaves the parameter out.
    void catalogueGet(const QString &operation, const QString &parameterName, const QString &value,
                      const QString &refusalText, const QString &failureText, RequestFinishBlock done,
                      QObject *guard = nullptr);
    // Signed GET whose reply is a list page: delivers an EdReqPtr (QVariant::fromValue) with one
    // record of `className` per element of Result and the counts from TotalCount.
    void signedGetPage(const QString &path, const QString &query, const QString &className,
                       const QString &failureText, RequestFinishBlock done, QObject *guard = nullptr);
    // Any call; see ApiCall.
    void send(ApiCall call);

    // ---- account operations ---------------------------------------------------------------

    // Sign-in: stores Token, AccountContent, UserContent, Business and Resource on success
    // ("登录成功"). A reply lacking Token, AccountContent or UserContent fails and keeps the
    // stored data.
    void login(const QString &userName, const QString &password, RequestFinishBlock done,
               QObject *guard = nullptr);
    // Version: delivers the `ios` object and stores the clock offset `servertime`.
    void getVerson(RequestFinishBlock done, QObject *guard = nullptr);
    // City list: stores `cityArray` and delivers "获取成功".
    void getTall(RequestFinishBlock done, QObject *guard = nullptr);
    // Advertisement: stores `adinfo`, `startDate`, `endDate`; delivers the dictionary.
    void getadinfo(RequestFinishBlock done, QObject *guard = nullptr);
    // Web-desk sign-in: posts the stored credentials to the scanned address when its host is
    // listed in WebDeskHosts; "授权成功" / "授权失败".
    void codeLogin(const QString &clientId, const QString &address, RequestFinishBlock done,
                   QObject *guard = nullptr);
    // Token renewal with the stored credentials. The completion hears failures only.
    void gettoken(RequestFinishBlock done = {});

    // ---- catalogue operations -------------------------------------------------------------

    void getMainCarList(RequestFinishBlock done, QObject *guard = nullptr);
    void getChexiCarList(const QString &brandId, RequestFinishBlock done, QObject *guard = nullptr);
    void getChexingCarList(const QString &seriesId, RequestFinishBlock done, QObject *guard = nullptr);

    // ---- reply readers and signatures -----------------------------------------------------

    static QString encodeToPercentEscapeString(const QString &text);
    // The envelope test; logs "失败返回的字符串 === ..." on a refusal.
    static bool returnResult(const DealerResponse &response);
    static bool returnCarResult(const CarBasicResponse &response);
    // The value of a top-level key (normally Msg); a stale-token reply starts a renewal.
    QVariant reasonWithReasonName(const QString &key, const DealerResponse &response);
    static QVariant dateWithDateName(const QString &key, const DealerResponse &response);
    static QVariant datewithDate(const DealerResponse &response);
    // The list page builder.
    static EdReqPtr dateWithWantClass(const QString &className, const DealerResponse &response);

    // Signatures with the current clock, settings and stored device number/token.
    QString getSignStr(const QString &query) const;
    QString getPostSignStr(const QString &prefix) const;
    QString getShortSignStr(const QString &prefix) const;
    QString getCheSignStr(const QString &value, const QString &operation, const QString &parameterName) const;

    // Whether a scanned web-desk address may receive the credentials.
    static bool isWebDeskAddressAllowed(const QString &address, const QStringList &listedHosts);

    // ---- policy and test hooks ------------------------------------------------------------

    static constexpr int MaxFailedRenewals = 3;
    bool isRenewingToken() const { return m_renewing; }
    int failedRenewals() const { return m_failedRenewals; }
    int renewalsStarted() const { return m_renewalsStarted; }
    // Overrides the RequestTimeoutMs setting (no progress for this long fails the request);
    // 0 returns to the setting.
    void setRequestTimeoutMs(int ms) { m_timeoutOverrideMs = ms; }
    int requestTimeoutMs() const;
    // Clears the renewal bookkeeping (a test starting afresh).
    void resetRenewalState();

    // Hands a result to `done` on a later turn of the main loop, as every operation does, unless
    // `guard` was given and is gone by then. For operations that fail before sending anything.
    static void deliverLater(RequestFinishBlock done, QObject *guard, const QVariant &result, bool succ);

Q_SIGNALS:
    // A token renewal finished; ok tells whether a new token was stored.
    void tokenRenewed(bool ok);

private:
    explicit HttpRequest(QObject *parent = nullptr);
    void start(ApiCall call);
    void finished(QNetworkReply *reply, ApiCall &call);
    void deliver(const ApiCall &call, const QVariant &result, bool succ);
    void noteStaleToken();
    void renewalFinished(bool ok);

    QNetworkAccessManager *m_manager = nullptr;
    bool m_renewing = false;
    int m_failedRenewals = 0;
    int m_renewalsStarted = 0;
    int m_timeoutOverrideMs = 0;
};
