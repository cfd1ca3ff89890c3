#pragma once

#include "ApiResult.h"
#include "CarBasicResponse.h"
#include "DealerResponse.h"
#include "EdReq.h"
#include "FormEncoder.h"
#include "MultipartBody.h"

#include "platform/MainQueue.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

// ---------------------------------------------------------------------------------------------
// The transport of the dealer service and the car catalogue service: addresses, signatures, the
// reply envelopes, failures and token renewal. The operations themselves are classes of static
// functions, one per area (AccountOperations, CatalogueOperations, ListingOperations,
// PublishOperations, StatisticsOperations, LeadOperations, ContactOperations,
// ImageHttpRequest), each a few lines over the helpers below (this one without the business
// types its success branch also stores):
//
//     void StatisticsOperations::getstatistics(ResultBlock<StateListBeanPtr> done, QObject *guard)
//     {
//         HttpRequest::sharedHttpRequest()->signedGet(
//             QStringLiteral("Account/getstatistics.api"),
//             statisticsQuery(AccountContentBean::signedInDVAId()), FailureText,
//             [](const DealerResponse &r) {
//                 return ApiResult::success(QVariant::fromValue(StateListBean::fromResult(r.result())));
//             },
//             typedCompletion<StateListBeanPtr>(std::move(done)), guard);
//     }
//
// Every operation ends in exactly ONE ApiResult for its completion, on the main thread, on a
// later turn of the event loop (never inside the call that started it), also for local refusals
// and transport failures; see ApiResult. The one exception is the end of the network side
// (shutdown(), as the application object goes): a call still in flight then ends with no result,
// and a call made after it is dropped without one. JSON payloads are handed over as
// QJsonValue::toVariant() gives them; records and pages as QVariant::fromValue of their shared
// pointer (BeanPtr / QSharedPointer<SomeBean>, EdReqPtr).
//
// An operation that changes the service's data (a state, a refresh, a contact) goes out once:
// HttpRequest::signedChange for a GET, an ApiCall with method "POST" otherwise. Its failure text
// says what failed and what to do, in the service's wording ("修改车辆失败,请检查网络"); a change
// whose answer is lost fails as FailureKind::ResultUnknown with ResultUnknownText (or the call's
// unknownText), never as that plain failure. CONTRIBUTING.md, "Adding an operation", has the
// whole recipe (the route in sim/, the fuzz target, the tests).
//
// The success branch runs on the main thread with the parsed envelope and decides what the
// caller receives (it may also turn a malformed payload into a failure). Pass an empty branch
// to deliver `Result` as it came. Give a `guard` (usually the screen) to drop the completion
// when that object is gone before the reply arrives.
//
// Operations may be started from any thread; the request itself is always made on the main
// thread.
// ---------------------------------------------------------------------------------------------

using DealerBranch = std::function<ApiResult(const DealerResponse &)>;
using CatalogueBranch = std::function<ApiResult(const CarBasicResponse &)>;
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
    // The form already encoded (FormEncoder::encode), for a large one made off the main thread:
    // sent in place of encoding `form`.
    std::optional<QByteArray> encodedForm;
    std::optional<MultipartBody> multipart;

    // The request changes the service's data, so that a repeat would act twice (a refresh spends
    // one of the dealership's refreshes, a state change or a lead call is counted): it goes out
    // at most once. The network layer repeats a request on a new connection when a connection
    // closes before the answer; such a request is not repeated but fails, as a transport failure
    // that may have reached the service. Every request with a body (POST) goes out once anyway.
    bool sendsOnce = false;
    bool goesOutOnce() const { return sendsOnce || method != "GET"; }

    Envelope envelope = Envelope::Dealer;
    // Fixed text of a transport failure (no connection, HTTP >= 400, no progress for the
    // request timeout) without a usable reply text.
    QString failureText;
    // Fixed text of a refusal that carries no Msg, and of a 2xx body that is not JSON. A Msg
    // telling of a success ("该账号已成功注销，无法登录", even "登录成功" with a Status that is
    // not 100) is shown below this text's title ("登录失败"), never alone: a failure never reads
    // as a success and keeps its reason. Empty: failureText. Catalogue: the text of every reply
    // whose Result is not 1.
    QString refusalText;
    // A stale-token refusal ("-2") starts a token renewal. Off for the sign-in, the token
    // operation itself and the photo upload.
    bool renewsToken = true;
    // The stored token when the request went out (set by the client): a "-2" to a request made
    // with a token that has since been replaced starts no renewal.
    QString sentWithToken;
    // The reply is being read on its own turn of the event loop (set by the client): the
    // caller returned long ago, and the result is handed over at once instead of on yet
    // another turn.
    bool onReplyTurn = false;
    // The URL or form carries the password or the token in a form the redaction cannot
    // recognise: log neither.
    bool sensitive = false;
    // The largest reply taken, in bytes (0: the ReplyLimitKilobytes setting). A reply that
    // announces or sends more is cut off and fails as a transport failure.
    qint64 replyLimitBytes = 0;
    // How long the call may take in all, in milliseconds (0: the RequestDeadlineSeconds
    // setting, grown by the body's size for an upload). Past it the call fails as a transport
    // failure, however steadily bytes still come.
    qint64 deadlineMs = 0;

    DealerBranch onSuccess; // Envelope::Dealer; empty: (Result, YES)
    CatalogueBranch onCatalogueSuccess; // Envelope::Catalogue; empty: (Data, YES)
    // Text of a failure whose result is unknown (FailureKind::ResultUnknown: a request that goes
    // out once left and no well-formed answer came back). Empty: HttpRequest::ResultUnknownText.
    QString unknownText;
    // Hooks that run on the main thread just before the failure is delivered (for example,
    // marking an outbox row failed). They receive the message the caller will get. onRefused
    // hears a well-formed refusal (a JSON envelope with a Status that is not a success): the
    // service did not act. onTransportFailure hears everything else, with whether the request
    // may have reached the service and been acted on: false only when it surely never left (the
    // connection was refused, the host not found, the address unusable); true for a connection
    // closed or timed out after it left, an HTTP error status (a gateway may answer 502 after
    // the service stored the change), and a reply that is empty, cut or not an envelope.
    std::function<void(const QString &message)> onRefused;
    std::function<void(const QString &message, bool mayHaveArrived)> onTransportFailure;
    ProgressBlock progress;

    MainQueue::Guard guard; // gone at delivery: the completion is dropped
    ApiCompletion done;

    void setGuard(QObject *object) { guard = MainQueue::Guard(object); }
};

class HttpRequest : public QObject
{
    Q_OBJECT

public:
    static HttpRequest *sharedHttpRequest();
    // Takes the network side down while the application object still exists, before the statics
    // go: every request in flight is aborted without its completion (the screens that asked are
    // going) and the network manager is deleted, Qt's HTTP thread with it. A call made later is
    // dropped. The application calls it as it ends (AppDelegate::willTerminate); in any other
    // program the application object's destruction does (a post routine set when the shared
    // client is made).
    static void shutdown();

    // ---- generic helpers ------------------------------------------------------------------

    // Signed GET on the dealer service: path under the base path, query beginning with "?"
    // ("?" alone for no parameters; values already escaped by the caller).
    void signedGet(const QString &path, const QString &query, const QString &failureText,
                   DealerBranch onSuccess, ApiCompletion done, QObject *guard = nullptr);
    // POST of a url-encoded form with the POST signature on the path.
    void postSigned(const QString &path, const FormFields &form, const QString &failureText,
                    DealerBranch onSuccess, ApiCompletion done, QObject *guard = nullptr,
                    ProgressBlock progress = {});
    // Catalogue GET "pinggu/cartype.ashx": refusalText when Result is not 1, failureText on a
    // transport failure without reply text. An empty value leaves the parameter out.
    void catalogueGet(const QString &operation, const QString &parameterName, const QString &value,
                      const QString &refusalText, const QString &failureText, ApiCompletion done,
                      QObject *guard = nullptr);
    // Signed GET whose reply is a list page: delivers an EdReqPtr (QVariant::fromValue) with one
    // record of `className` per element of Result and the counts from TotalCount.
    void signedGetPage(const QString &path, const QString &query, const QString &className,
                       const QString &failureText, ApiCompletion done, QObject *guard = nullptr);
    // Signed GET of an operation that changes the service's data (ApiCall::sendsOnce): never
    // repeated by the network layer.
    void signedChange(const QString &path, const QString &query, const QString &failureText,
                      DealerBranch onSuccess, ApiCompletion done, QObject *guard = nullptr);
    // Any call; see ApiCall.
    void send(ApiCall call);

    // The text of a change whose result is unknown, where the operation gives none of its own.
    static const QString ResultUnknownText;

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

    // ---- token renewal ----------------------------------------------------------------------

    // What starts a renewal: the account's (AccountOperations installs it when the program
    // starts; the core library makes every program that links it link the account too).
    using TokenRenewer = void (*)();
    static void setTokenRenewer(TokenRenewer renewer);
    // A stale-token refusal ("-2"): starts one renewal (the installed TokenRenewer) unless one
    // is running or the wait after failed renewals is not over. The wait starts at
    // FirstRenewalWaitMs after a failure and doubles with each further failure in a row, up to
    // MaxRenewalWaitMs; a successful renewal or sign-in ends it. Renewals never stop for good:
    // the first "-2" after the wait starts one again.
    void noteStaleToken();
    // The renewal's bookkeeping. beginRenewal() gives the renewal's ticket, or none (false)
    // while another one runs; a renewal runs until its renewalFinished(), until a sign-in ends
    // it, or for renewalTimeLimitMs() at most (a step that never answers, such as a secret-store
    // read, holds off the next renewal no longer). Only the current renewal counts: the token
    // of one that no longer is (isCurrentRenewal) is not stored, and its renewalFinished()
    // changes nothing.
    class Renewal
    {
    public:
        Renewal() = default;
        explicit operator bool() const { return m_id != 0; }

    private:
        friend class HttpRequest;
        explicit Renewal(quint64 id) : m_id(id) { }
        quint64 m_id = 0;
    };
    Renewal beginRenewal();
    bool isCurrentRenewal(const Renewal &renewal) const;
    void renewalFinished(const Renewal &renewal, bool ok);
    // A fresh sign-in: the renewal in flight is ended (its token, made for the session before,
    // is never stored) and renewals may run again at once.
    void noteSignedIn();

    // ---- policy and test hooks ------------------------------------------------------------

    static constexpr qint64 FirstRenewalWaitMs = 5 * 1000;
    static constexpr qint64 MaxRenewalWaitMs = 4 * 60 * 1000;
    // What a renewal may take beyond its request's deadline: reading the stored credentials.
    static constexpr qint64 CredentialReadLimitMs = 30 * 1000;
    // How long a renewal holds off the next one at most: the request's deadline (the
    // RequestDeadlineSeconds setting) and the credential read.
    static qint64 renewalTimeLimitMs();
    // A renewal is running (begun, not finished, not ended by a sign-in, within its time limit).
    bool isRenewingToken() const;
    int failedRenewals() const { return m_failedRenewals; }
    // How long after the last failed renewal the next may start (0 when none failed), and the
    // time on the monotonic clock (Clock::elapsedMSecs) from which it may: the desktop's clock
    // set back or forward neither holds renewals off nor lets them run sooner.
    qint64 renewalWaitMs() const;
    qint64 nextRenewalAllowedAtMs() const { return m_nextRenewalAtMs; }
    int renewalsStarted() const { return m_renewalsStarted; }
    // Overrides the RequestTimeoutMs setting (no progress for this long fails the request);
    // 0 returns to the setting.
    void setRequestTimeoutMs(int ms) { m_timeoutOverrideMs = ms; }
    int requestTimeoutMs() const;
    // Clears the renewal bookkeeping (a test starting afresh).
    void resetRenewalState();
    // Tests and the fuzz target: every call is answered with the HTTP status and body `stub`
    // gives for it instead of going to the network (its limits and deadline do not apply);
    // the reply then takes the path a network reply takes. An empty stub: the network again.
    using ReplyStub = std::function<std::pair<int, QByteArray>(const ApiCall &call)>;
    void setReplyStubForTesting(ReplyStub stub) { m_replyStub = std::move(stub); }

Q_SIGNALS:
    // A token renewal finished; ok tells whether a new token was stored.
    void tokenRenewed(bool ok);

private:
    explicit HttpRequest(QObject *parent = nullptr);

    // One request, step by step.
    void start(ApiCall call);
    static QString baseAddress(const ApiCall &call);
    QString signedQuery(const ApiCall &call) const;
    static bool isSendable(const QUrl &url, const QByteArray &target, bool signedCall);
    static QNetworkRequest networkRequest(const QUrl &url);
    QNetworkReply *sendRequest(const QNetworkRequest &request, const ApiCall &call, qint64 *bodyBytes);
    void watchReply(QNetworkReply *reply, ApiCall call, qint64 bodyBytes);

    // The reply, step by step.
    enum class Cutoff { None, TooLarge, PastDeadline, Stalled };
    // What a finished reply brought.
    struct Reply
    {
        QString url;
        int httpStatus = 0;
        bool failed = false; // the network layer reported an error
        bool surelyNotSent = false; // the request never left (refused connection, unknown host)
        QString errorString;
        QByteArray body;

        // A reply the envelope is read from: no transport error and a 2xx status.
        bool isAnswer() const { return !failed && httpStatus >= 200 && httpStatus < 300; }
        // Whether the request may have reached the service and been acted on: it left. An HTTP
        // error does not say the service did not act (a gateway's 502 may follow a stored change).
        bool mayHaveArrived() const { return !surelyNotSent; }
    };
    void finished(QNetworkReply *reply, ApiCall &call, Cutoff cutoff);
    void replied(const Reply &reply, ApiCall &call);
    void cutOff(QNetworkReply *reply, const ApiCall &call, Cutoff cutoff);
    void transportFailed(const Reply &reply, const ApiCall &call);
    void catalogueReplied(const QByteArray &body, const ApiCall &call);
    void dealerReplied(const QByteArray &body, const ApiCall &call);
    void fail(const ApiCall &call, const QString &message, FailureKind kind);
    // A change that left without a well-formed answer: the hook hears it may have arrived, and
    // the caller gets FailureKind::ResultUnknown with the operation's text for it.
    void failUnknown(const ApiCall &call, const QString &message);
    static void deliver(const ApiCall &call, const ApiResult &result);

    QNetworkAccessManager *m_manager = nullptr;
    quint64 m_renewal = 0; // the current renewal's id; 0: none
    quint64 m_lastRenewalId = 0;
    qint64 m_renewalStartedAtMs = 0; // Clock::elapsedMSecs()
    int m_failedRenewals = 0;
    int m_renewalsStarted = 0;
    qint64 m_nextRenewalAtMs = 0; // Clock::elapsedMSecs()
    int m_timeoutOverrideMs = 0;
    ReplyStub m_replyStub;
};
