// The account operations of HttpRequest: sign-in, token renewal, version and clock offset,
// city list, advertisement and the web-desk sign-in.

#include "core/HttpRequest.h"

#include "core/ApiLog.h"
#include "core/ApiSettings.h"
#include "core/DecryptUseDES.h"
#include "core/PercentEscape.h"

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QLocale>
#include <QUrl>

namespace {

const QString kLoginFailed = QStringLiteral("登录失败，请检查网络");
const QString kLoginIncomplete = QStringLiteral("登录失败，返回数据不完整");
const QString kTokenFailed = QStringLiteral("获取token失败");
const QString kVersionFailed = QStringLiteral("获取版本失败");
const QString kCityFailed = QStringLiteral("获取城市列表失败");
const QString kAdFailed = QStringLiteral("获取广告失败");
const QString kDeskFailed = QStringLiteral("授权失败");

// The password parameter: the cipher's Base64 text, escapes undone, then escaped. A password the
// cipher cannot take (1,024 UTF-8 bytes or more) goes as an empty parameter, which the service
// refuses with its own message.
QString passwordParameter(const QString &password)
{
    const QString cipher = DecryptUseDES::sharedDecryptUseDES().decryptUseDES(password);
    if (cipher.isNull())
        return QString(QLatin1String(""));
    return PercentEscape::reescape(cipher);
}

QString credentialsQuery(const QString &userName, const QString &password)
{
    // Both values go through PercentEscape::reescape, the user name directly and the password
    // after the cipher, so a character such as "&" in either stays inside its own parameter.
    return QStringLiteral("?username=%1&password=%2")
        .arg(PercentEscape::reescape(userName), passwordParameter(password));
}

// Reads the stored credentials (user name, password) and hands them over on the main thread;
// null texts when either is missing or unreadable.
void readStoredCredentials(QObject *context, std::function<void(const QString &, const QString &)> then)
{
    SecretStore *store = SecretStore::instance();
    // The password is read only from inside the user-name callback, so the two reads run one after
    // the other and both results reach the final check together.
    store->readSecret(SecretStore::LoginUserName, context,
                      [store, context, then](bool okUser, const QString &user, const QString &) {
                          store->readSecret(
                              SecretStore::LoginPassword, context,
                              [okUser, user, then](bool okPass, const QString &pass, const QString &) {
                                  // An empty user name counts as missing, but the password is only
                                  // checked for null, so an empty stored password is still passed
                                  // on.
                                  if (!okUser || !okPass || user.isEmpty() || pass.isNull())
                                      then(QString(), QString());
                                  else
                                      then(user, pass);
                              });
                      });
}

int defaultPort(const QString &scheme)
{
    // Any scheme other than "https", including "http", gets port 80.
    return scheme == QLatin1String("https") ? 443 : 80;
}

} // namespace

// ---- sign-in -------------------------------------------------------------------------------------

void HttpRequest::login(const QString &userName, const QString &password, RequestFinishBlock done,
                        QObject *guard)
{
    ApiCall call;
    call.path = QStringLiteral("Account/Login.api");
    call.query = credentialsQuery(userName, password);
    call.signature = ApiCall::Signature::Get;
    call.failureText = kLoginFailed;
    call.renewsToken = false; // a stale answer here must not renew with the previous user's credentials
    call.sensitive = true;
    // Runs only for an answer the service accepted; returning a failure here still fails the call,
    // and nothing is stored.
    call.onSuccess = [this](const DealerResponse &response) {
        const QJsonValue result = response.result();
        const QJsonObject parts = result.toObject();
        const QJsonValue token = parts.value(QLatin1String("Token"));
        const QJsonValue account = parts.value(QLatin1String("AccountContent"));
        const QJsonValue user = parts.value(QLatin1String("UserContent"));
        // The result must be an object with a non-empty Token and object-valued AccountContent and
        // UserContent; Business and Resource are optional.
        if (!result.isObject() || DealerResponse::textValue(token).isEmpty() || !account.isObject() ||
            !user.isObject()) {
            ApiLog::warning(QStringLiteral("登录返回的数据不完整，保留原有登录数据"));
            // Returning before the loop leaves every stored key of the previous sign-in as it was,
            // rather than half-replacing it.
            return RequestOutcome::failure(kLoginIncomplete);
        }
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        // A key that is missing or null in the answer is removed, not kept, so Business or
        // Resource from an earlier account cannot survive a sign-in whose answer leaves them out.
        for (const char *key : {"Token", "AccountContent", "UserContent", "Business", "Resource"}) {
            const QString name = QLatin1String(key);
            const QJsonValue part = parts.value(name);
            if (part.isUndefined() || part.isNull())
                defaults.removeObjectForKey(name);
            else
                defaults.setObject(part, name);
        }
        defaults.synchronize();
        // Besides login, only a successful renewal resets this counter, so once renewals have
        // failed MaxFailedRenewals times, noteStaleToken does nothing until one of them happens.
        m_failedRenewals = 0; // fresh credentials: renewals may run again
        return RequestOutcome::success(QStringLiteral("登录成功"));
    };
    call.done = std::move(done);
    call.setGuard(guard);
    send(std::move(call));
}

// ---- token renewal -------------------------------------------------------------------------------

void HttpRequest::noteStaleToken()
{
    // Drops the request while a renewal is running or after too many failures in a row; a renewal
    // started here has no completion of its own.
    if (m_renewing || m_failedRenewals >= MaxFailedRenewals)
        return;
    gettoken({});
}

void HttpRequest::renewalFinished(bool ok)
{
    // Every path of gettoken that set m_renewing ends here: missing credentials, an empty token, a
    // refusal, a transport failure or success.
    m_renewing = false;
    if (ok)
        m_failedRenewals = 0;
    else
        ++m_failedRenewals;
    Q_EMIT tokenRenewed(ok);
}

void HttpRequest::gettoken(RequestFinishBlock done)
{
    // A call made while a renewal runs returns at once and its done is never called; it learns the
    // outcome only through tokenRenewed.
    if (m_renewing)
        return; // one renewal at a time; the running one stores the token for everybody
    // Set before the asynchronous credential read, so a second call during that read is already
    // turned away.
    m_renewing = true;
    ++m_renewalsStarted;

    readStoredCredentials(this, [this, done](const QString &user, const QString &password) {
        if (user.isNull()) {
            ApiLog::warning(QStringLiteral("没有保存的登录信息，无法获取token"));
            renewalFinished(false);
            // Delivered with no guard, unlike the other operations, because gettoken takes none.
            HttpRequest::deliverLater(done, nullptr, kTokenFailed, false);
            return;
        }
        ApiCall call;
        call.path = QStringLiteral("Account/gettoken.api");
        call.query = credentialsQuery(user, password);
        call.signature = ApiCall::Signature::Get;
        call.failureText = kTokenFailed;
        call.renewsToken = false; // its own stale answer must not start another renewal
        call.sensitive = true;
        call.onSuccess = [this](const DealerResponse &response) {
            // The token is the Result itself read as text; an empty text is handled like a
            // refusal.
            const QString token = DealerResponse::textValue(response.result());
            if (token.isEmpty()) {
                renewalFinished(false);
                return RequestOutcome::failure(kTokenFailed);
            }
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            // Only Token is replaced; the other stored sign-in keys stay as login wrote them.
            defaults.setString(token, QStringLiteral("Token"));
            defaults.synchronize();
            renewalFinished(true);
            return RequestOutcome::success(QVariant());
        };
        // Refusal and transport failure must also clear m_renewing, or every later renewal would
        // be turned away.
        call.onRefused = [this](const QString &) { renewalFinished(false); };
        call.onTransportFailure = [this](const QString &) { renewalFinished(false); };
        // The renewal reports failures only.
        call.done = [done](const QVariant &result, bool succ) {
            // On success the caller's done is not called; the success value is dropped and
            // tokenRenewed(true) is the only signal.
            if (!succ && done)
                done(result, succ);
        };
        send(std::move(call));
    });
}

// ---- version and clock offset -------------------------------------------------------------------

void HttpRequest::getVerson(RequestFinishBlock done, QObject *guard)
{
    signedGet(
        QStringLiteral("version/get.api"), QStringLiteral("?verson=1"), kVersionFailed,
        [](const DealerResponse &response) {
            const QString serverTime =
                DealerResponse::textValue(response.resultValue(QStringLiteral("servertime")));
            // A fixed English (US) locale makes the parse independent of the device locale; the
            // format has no seconds, so the offset carries up to a minute of truncation.
            const QDateTime read = QLocale(QLocale::English, QLocale::UnitedStates)
                                       .toDateTime(serverTime, QStringLiteral("yyyy-MM-dd HH:mm"));
            if (read.isValid()) {
                // The parsed date and time are taken as wall-clock values in Clock::timeZone(),
                // not in the zone the parse assumed.
                const QDateTime server(read.date(), read.time(), Clock::timeZone());
                // Offset in seconds, server minus device: a server time of 10:30 read while the
                // device clock shows 10:29:30 in that zone gives +30.
                const double offset =
                    double(server.toMSecsSinceEpoch()) / 1000.0 - Clock::currentSecsSinceEpoch();
                UserDefaults &defaults = UserDefaults::standardUserDefaults();
                defaults.setDouble(offset, QStringLiteral("servertime"));
                defaults.synchronize();
            } else {
                // Without a readable server time the previous offset stays.
                ApiLog::warning(QStringLiteral("版本返回的服务器时间无法读取: %1").arg(serverTime));
            }
            // The "ios" value is delivered even when the server time could not be read.
            return RequestOutcome::success(
                DealerResponse::toVariant(response.resultValue(QStringLiteral("ios"))));
        },
        std::move(done), guard);
}

// ---- city list -----------------------------------------------------------------------------------

void HttpRequest::getTall(RequestFinishBlock done, QObject *guard)
{
    signedGet(
        QStringLiteral("city/getall.api"), QStringLiteral("?verson=1"), kCityFailed,
        [](const DealerResponse &response) {
            const QJsonValue cities = response.result();
            if (!cities.isArray()) // its readers rely on a list of provinces; keep the previous one
                return RequestOutcome::failure(kCityFailed);
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            // The whole array replaces the stored list; no merge with the previous one.
            defaults.setObject(cities, QStringLiteral("cityArray"));
            defaults.synchronize();
            return RequestOutcome::success(QStringLiteral("获取成功"));
        },
        std::move(done), guard);
}

// ---- advertisement -------------------------------------------------------------------------------

void HttpRequest::getadinfo(RequestFinishBlock done, QObject *guard)
{
    signedGet(
        QStringLiteral("ad/getadinfo.api"), QStringLiteral("?"), kAdFailed,
        [](const DealerResponse &response) {
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            const QJsonValue result = response.result();
            // A non-object or an empty object both count as "no advertisement" and still succeed,
            // with an empty map.
            if (!result.isObject() || result.toObject().isEmpty()) {
                // No current advertisement: its readers treat a missing adinfo as none.
                defaults.removeObjectForKey(QStringLiteral("adinfo"));
                defaults.removeObjectForKey(QStringLiteral("startDate"));
                defaults.removeObjectForKey(QStringLiteral("endDate"));
                defaults.synchronize();
                return RequestOutcome::success(QVariantMap());
            }
            const QJsonObject ad = result.toObject();
            defaults.setObject(ad, QStringLiteral("adinfo"));
            // startDate and endDate are also stored under their own keys, beside the full record
            // under "adinfo".
            defaults.setObject(ad.value(QLatin1String("startDate")), QStringLiteral("startDate"));
            defaults.setObject(ad.value(QLatin1String("endDate")), QStringLiteral("endDate"));
            defaults.synchronize();
            return RequestOutcome::success(ad.toVariantMap());
        },
        std::move(done), guard);
}

// ---- web-desk sign-in ----------------------------------------------------------------------------

bool HttpRequest::isWebDeskAddressAllowed(const QString &address, const QStringList &listedHosts)
{
    QString text = address.trimmed();
    if (text.isEmpty())
        return false;
    // An address given without a scheme is read as http, so it is compared on port 80 unless it
    // names a port.
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // An address carrying user information, or one without a host, is refused outright.
    if (!url.userInfo().isEmpty() || url.host().isEmpty())
        return false;
    const QString host = url.host().toLower();
    // An explicit port in the address wins; otherwise the scheme's default: 443 for https, 80
    // otherwise.
    const int port = url.port(defaultPort(scheme));

    for (const QString &entry : listedHosts) {
        QString e = entry.trimmed();
        if (e.isEmpty())
            continue;
        // Entries are normalised the same way, but only an entry that wrote its own scheme must
        // match the address's scheme.
        const bool entryHasScheme = e.contains(QLatin1String("://"));
        if (!entryHasScheme)
            e.prepend(QStringLiteral("http://"));
        const QUrl listed(e, QUrl::StrictMode);
        if (!listed.isValid() || listed.host().isEmpty())
            continue;
        if (entryHasScheme && listed.scheme().toLower() != scheme)
            continue;
        if (listed.host().toLower() != host)
            continue;
        // An entry without a port takes the default of the address's scheme, so a bare host entry
        // allows both http on 80 and https on 443, but not https on 80.
        const int listedPort = listed.port(-1) == -1 ? defaultPort(scheme) : listed.port();
        if (listedPort == port)
            return true;
    }
    return false;
}

void HttpRequest::codeLogin(const QString &clientId, const QString &address, RequestFinishBlock done,
                            QObject *guard)
{
    // The address is checked before the credentials are read, so a disallowed address never
    // reaches the stored password.
    if (!isWebDeskAddressAllowed(address, ApiSettings::webDeskHosts())) {
        ApiLog::warning(QStringLiteral("扫描的地址不在允许的网页端列表中"));
        HttpRequest::deliverLater(std::move(done), guard, kDeskFailed, false);
        return;
    }
    // The QPointer notes if the guard dies during the asynchronous read; "guarded" tells that
    // apart from a call that had no guard at all.
    const QPointer<QObject> g = guard;
    const bool guarded = guard != nullptr;
    readStoredCredentials(
        this, [this, clientId, address, done, g, guarded](const QString &user, const QString &password) {
            // A guarded call whose guard is gone ends silently: done is not called.
            if (guarded && !g)
                return;
            if (user.isNull()) {
                ApiLog::warning(QStringLiteral("没有保存的登录信息，无法授权网页端"));
                HttpRequest::deliverLater(done, g.data(), kDeskFailed, false);
                return;
            }
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            // A value PercentEscape::encode cannot encode is sent as an empty field rather than a
            // null one.
            const auto escaped = [](const QString &v) {
                const QString e = PercentEscape::encode(v);
                return e.isNull() ? QString(QLatin1String("")) : e;
            };
            ApiCall call;
            // Sent to the scanned address itself, unsigned, as a POST form.
            call.host = ApiCall::Host::Address;
            call.address = address;
            call.method = "POST";
            call.signature = ApiCall::Signature::None;
            call.failureText = kDeskFailed;
            call.sensitive = true;
            call.form = {
                {QStringLiteral("user"), PercentEscape::reescape(user)},
                {QStringLiteral("password"), passwordParameter(password)},
                {QStringLiteral("clientid"), escaped(clientId)},
                {QStringLiteral("equipmentnumber"),
                 escaped(defaults.stringForKey(QStringLiteral("equipmentNumber")))},
                {QStringLiteral("token"), escaped(defaults.stringForKey(QStringLiteral("Token")))},
            };
            // The body of an accepted answer is not read; success carries only the fixed text.
            call.onSuccess = [](const DealerResponse &) {
                return RequestOutcome::success(QStringLiteral("授权成功"));
            };
            call.done = done;
            if (guarded)
                call.setGuard(g.data());
            send(std::move(call));
        });
}
