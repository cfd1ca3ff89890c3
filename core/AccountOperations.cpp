#include "AccountOperations.h"

#include "HttpRequest.h"

#include "ApiLog.h"
#include "ApiSettings.h"
#include "CarDBControl.h"
#include "DecryptUseDES.h"
#include "OutboxStore.h"
#include "PercentEscape.h"
#include "Session.h"

#include "platform/Clock.h"
#include "platform/SecretStore.h"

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
    return QStringLiteral("?username=%1&password=%2")
        .arg(PercentEscape::reescape(userName), passwordParameter(password));
}

// Reads the stored credentials (user name, password) and hands them over on the main thread;
// null texts when either is missing or unreadable.
void readStoredCredentials(std::function<void(const QString &, const QString &)> then)
{
    SecretStore *store = SecretStore::instance();
    store->readSecret(SecretStore::LoginUserName, nullptr,
                      [store, then](bool okUser, const QString &user, const QString &) {
                          store->readSecret(
                              SecretStore::LoginPassword, nullptr,
                              [okUser, user, then](bool okPass, const QString &pass, const QString &) {
                                  if (!okUser || !okPass || user.isEmpty() || pass.isNull())
                                      then(QString(), QString());
                                  else
                                      then(user, pass);
                              });
                      });
}

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

} // namespace

AppVersionRecord AppVersionRecord::fromMap(const QVariantMap &ios)
{
    AppVersionRecord record;
    record.minVersion = ios.value(QStringLiteral("MinVer"));
    record.maxVersion = ios.value(QStringLiteral("MaxVer"));
    record.description = ios.value(QStringLiteral("Description")).toString();
    record.url = ios.value(QStringLiteral("Url")).toString();
    return record;
}

QStringList Advertisement::imageAddresses() const
{
    QStringList addresses;
    for (const QString &key : {QStringLiteral("img_iphone_1"), QStringLiteral("img_iphone_2")}) {
        const QString address = record.value(key).toVariant().toString().trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

// ---- sign-in -------------------------------------------------------------------------------------

void AccountOperations::login(const QString &userName, const QString &password, DoneBlock done,
                              QObject *guard, qint64 deadlineMs)
{
    ApiCall call;
    call.path = QStringLiteral("Account/Login.api");
    call.query = credentialsQuery(userName, password);
    call.signature = ApiCall::Signature::Get;
    call.failureText = kLoginFailed;
    call.renewsToken = false; // a stale answer here must not renew with the previous user's credentials
    call.sensitive = true;
    call.deadlineMs = qMax<qint64>(deadlineMs, 0);
    call.onSuccess = [](const DealerResponse &response) {
        const QJsonValue result = response.result();
        const QJsonObject parts = result.toObject();
        const QJsonValue token = parts.value(QLatin1String("Token"));
        const QJsonValue account = parts.value(QLatin1String("AccountContent"));
        const QJsonValue user = parts.value(QLatin1String("UserContent"));
        if (!result.isObject() || DealerResponse::textValue(token).isEmpty() || !account.isObject() ||
            !user.isObject()) {
            ApiLog::warning(QStringLiteral("登录返回的数据不完整，保留原有登录数据"));
            return ApiResult::failure(kLoginIncomplete);
        }
        if (!Session::isStorableSignIn(parts)) {
            ApiLog::warning(QStringLiteral("登录返回的数据过大，保留原有登录数据"));
            return ApiResult::failure(kLoginIncomplete);
        }
        // The start-up reset concerns the rows of the user signed in before this sign-in (the
        // one it acts for: it is asked for before the new sign-in is stored).
        OutboxStore::runDueStartUpReset();
        Session::storeSignIn(parts);
        Session::synchronize();
        HttpRequest::sharedHttpRequest()->noteSignedIn();
        return ApiResult::successMessage(QStringLiteral("登录成功"));
    };
    call.done = typedCompletion(std::move(done));
    call.setGuard(guard);
    HttpRequest::sharedHttpRequest()->send(std::move(call));
}

// ---- token renewal -------------------------------------------------------------------------------

// The transport renews a stale token through gettoken in every program: installed while the
// program starts, and this file is linked into every program that links the core library (whose
// link options ask for morvalineTokenRenewalInstalled).
extern "C" {
extern const bool morvalineTokenRenewalInstalled;
const bool morvalineTokenRenewalInstalled = [] {
    HttpRequest::setTokenRenewer([] { AccountOperations::gettoken({}); });
    return true;
}();
}

void AccountOperations::gettoken(DoneBlock block)
{
    const ApiCompletion done = typedCompletion(std::move(block));
    HttpRequest *client = HttpRequest::sharedHttpRequest();
    const HttpRequest::Renewal renewal = client->beginRenewal();
    if (!renewal)
        return;

    readStoredCredentials([client, renewal, done](const QString &user, const QString &password) {
        if (!client->isCurrentRenewal(renewal)) {
            // A sign-in ended it, or it ran out of time, while the credentials were read.
            deliverApiResult({}, done, ApiResult::failure(kTokenFailed));
            return;
        }
        if (user.isNull()) {
            ApiLog::warning(QStringLiteral("没有保存的登录信息，无法获取token"));
            client->renewalFinished(renewal, false);
            deliverApiResult({}, done, ApiResult::failure(kTokenFailed));
            return;
        }
        ApiCall call;
        call.path = QStringLiteral("Account/gettoken.api");
        call.query = credentialsQuery(user, password);
        call.signature = ApiCall::Signature::Get;
        call.failureText = kTokenFailed;
        call.renewsToken = false; // its own stale answer must not start another renewal
        call.sensitive = true;
        call.onSuccess = [client, renewal](const DealerResponse &response) {
            if (!client->isCurrentRenewal(renewal)) {
                // Made for the session before a sign-in (or passed over): the token stored since
                // is the one that counts.
                ApiLog::warning(QStringLiteral("token更新已过时, 保留当前token"));
                return ApiResult::failure(kTokenFailed);
            }
            const QString token = DealerResponse::textValue(response.result());
            if (token.isEmpty() || !Session::isStorableToken(token)) {
                if (!token.isEmpty())
                    ApiLog::warning(QStringLiteral("返回的token过长 (%1), 保留原有token").arg(token.size()));
                client->renewalFinished(renewal, false);
                return ApiResult::failure(kTokenFailed);
            }
            Session::setToken(token);
            Session::synchronize();
            client->renewalFinished(renewal, true);
            return ApiResult::success();
        };
        call.onRefused = [client, renewal](const QString &) { client->renewalFinished(renewal, false); };
        call.onTransportFailure = [client, renewal](const QString &, bool) {
            client->renewalFinished(renewal, false);
        };
        // The renewal reports failures only.
        if (done) {
            call.done = [done](const ApiResult &result) {
                if (!result.isSuccess())
                    done(result);
            };
        }
        client->send(std::move(call));
    });
}

// ---- version and clock offset -------------------------------------------------------------------

void AccountOperations::getVerson(ResultBlock<AppVersionRecord> done, QObject *guard, qint64 deadlineMs)
{
    ApiCall call;
    call.path = QStringLiteral("version/get.api");
    call.query = QStringLiteral("?verson=1");
    call.signature = ApiCall::Signature::Get;
    call.failureText = kVersionFailed;
    call.deadlineMs = qMax<qint64>(deadlineMs, 0);
    call.onSuccess = [](const DealerResponse &response) {
        const QString serverTime =
            DealerResponse::textValue(response.resultValue(QStringLiteral("servertime")));
        const QDateTime read = QLocale(QLocale::English, QLocale::UnitedStates)
                                   .toDateTime(serverTime, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (read.isValid()) {
            const QDateTime server(read.date(), read.time(), Clock::timeZone());
            const double offset =
                double(server.toMSecsSinceEpoch()) / 1000.0 - Clock::currentSecsSinceEpoch();
            Session::setServerTimeOffset(offset);
            Session::synchronize();
        } else {
            // Without a readable server time the previous offset stays.
            ApiLog::warning(QStringLiteral("版本返回的服务器时间无法读取: %1").arg(serverTime));
        }
        return ApiResult::success(DealerResponse::toVariant(response.resultValue(QStringLiteral("ios"))));
    };
    call.done = typedCompletion<AppVersionRecord>(
        std::move(done), [](const ApiResult &r) { return AppVersionRecord::fromMap(r.toMap()); });
    call.setGuard(guard);
    HttpRequest::sharedHttpRequest()->send(std::move(call));
}

// ---- city list -----------------------------------------------------------------------------------

void AccountOperations::getTall(DoneBlock done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("city/getall.api"), QStringLiteral("?verson=1"), kCityFailed,
        [](const DealerResponse &response) {
            const QJsonValue cities = response.result();
            // Its readers rely on a list of provinces; keep the previous one.
            if (!cities.isArray() || !Session::fits(cities, Session::MaxStoredListBytes))
                return ApiResult::failure(kCityFailed);
            Session::setCityArray(cities.toArray());
            Session::synchronize();
            return ApiResult::successMessage(QStringLiteral("获取成功"));
        },
        typedCompletion(std::move(done)), guard);
}

// ---- advertisement -------------------------------------------------------------------------------

void AccountOperations::getadinfo(ResultBlock<Advertisement> done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("ad/getadinfo.api"), QStringLiteral("?"), kAdFailed,
        [](const DealerResponse &response) {
            const QJsonValue result = response.result();
            if (!result.isObject() || result.toObject().isEmpty()) {
                // No current advertisement: its readers treat a missing adinfo as none.
                Session::storeAdinfo(QJsonObject());
                Session::synchronize();
                return ApiResult::success(QVariant::fromValue(Advertisement()));
            }
            const QJsonObject ad = result.toObject();
            if (!Session::fits(ad, Session::MaxStoredPartBytes))
                return ApiResult::failure(kAdFailed); // the previous one stays
            Session::storeAdinfo(ad);
            Session::synchronize();
            return ApiResult::success(QVariant::fromValue(Advertisement{ad}));
        },
        typedCompletion<Advertisement>(std::move(done)), guard);
}

// ---- web-desk sign-in ----------------------------------------------------------------------------

bool AccountOperations::isWebDeskAddressAllowed(const QString &address, const QStringList &listedHosts)
{
    QString text = address.trimmed();
    if (text.isEmpty())
        return false;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (!url.userInfo().isEmpty() || url.host().isEmpty())
        return false;
    const QString host = url.host().toLower();
    const int port = url.port(defaultPort(scheme));

    for (const QString &entry : listedHosts) {
        QString e = entry.trimmed();
        if (e.isEmpty())
            continue;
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
        const int listedPort = listed.port(-1) == -1 ? defaultPort(scheme) : listed.port();
        if (listedPort == port)
            return true;
    }
    return false;
}

void AccountOperations::codeLogin(const QString &clientId, const QString &address, DoneBlock block,
                                  QObject *guard)
{
    ApiCompletion done = typedCompletion(std::move(block));
    const MainQueue::Guard caller(guard);
    if (!isWebDeskAddressAllowed(address, ApiSettings::webDeskHosts())) {
        ApiLog::warning(QStringLiteral("扫描的地址不在允许的网页端列表中"));
        deliverApiResult(caller, std::move(done), ApiResult::failure(kDeskFailed));
        return;
    }
    readStoredCredentials([clientId, address, done, caller](const QString &user, const QString &password) {
        if (caller.isGone())
            return;
        if (user.isNull()) {
            ApiLog::warning(QStringLiteral("没有保存的登录信息，无法授权网页端"));
            deliverApiResult(caller, done, ApiResult::failure(kDeskFailed));
            return;
        }
        const auto escaped = [](const QString &v) {
            const QString e = PercentEscape::encode(v);
            return e.isNull() ? QString(QLatin1String("")) : e;
        };
        ApiCall call;
        call.host = ApiCall::Host::Address;
        call.address = address;
        call.method = "POST";
        call.signature = ApiCall::Signature::None;
        call.failureText = kDeskFailed;
        // Signing the web desk in twice does no harm: a lost answer is told as a failure.
        call.unknownText = kDeskFailed;
        call.sensitive = true;
        call.form = {
            {QStringLiteral("user"), PercentEscape::reescape(user)},
            {QStringLiteral("password"), passwordParameter(password)},
            {QStringLiteral("clientid"), escaped(clientId)},
            {QStringLiteral("equipmentnumber"), escaped(Session::equipmentNumber())},
            {QStringLiteral("token"), escaped(Session::token())},
        };
        call.onSuccess = [](const DealerResponse &) {
            return ApiResult::successMessage(QStringLiteral("授权成功"));
        };
        call.done = done;
        call.guard = caller;
        HttpRequest::sharedHttpRequest()->send(std::move(call));
    });
}
