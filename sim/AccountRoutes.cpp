/*
 * Registers the simulated server's account routes on a router: dealer sign-in and token issue, the
 * version, city and advertisement lookups, and the web desk's sign-in, which authorises a code
 * made by issueWebDeskCode. Every route first refuses parameters outside its list, then checks its
 * own. Web-desk codes live in the store's "webdesk" area as an object keyed by client id. Each
 * entry holds its issue time and, once used, who authorised it, and every read-modify-write of
 * that area holds the store's mutex.
 */
#include "SimCodec.h"
#include "SimRouter.h"
#include "SimRoutes.h"
#include "SimStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace sim {

namespace {

// Reads an escaped text parameter: the sender must have escaped every reserved byte.
std::optional<QString> escapedText(const QByteArray &raw)
{
    // A raw value with any reserved byte left unescaped is refused as a whole rather than partly
    // decoded.
    if (!SimCodec::isFullyEscaped(raw))
        return std::nullopt;
    return SimCodec::decodeText(raw, false);
}

// The credentials of a sign-in or token request: user name and DES password, both escaped.
std::optional<SimAccount> checkCredentials(const SimRequest &request, const SimStore &store,
                                           SimReply *refusal)
{
    const auto rawUser = request.rawQueryValue(QStringLiteral("username"));
    const auto rawPassword = request.rawQueryValue(QStringLiteral("password"));
    const auto user = rawUser ? escapedText(*rawUser) : std::nullopt;
    // The checks run in order, each with its own refusal: user name, then password format, then
    // decryption, then the account. A missing parameter fails the same way as a badly escaped one.
    if (!user || user->isEmpty()) {
        *refusal = SimReply::dealerRefuse(QStringLiteral("用户名格式错误"), SimReply::BadRequest);
        return std::nullopt;
    }
    const auto cipher = rawPassword ? escapedText(*rawPassword) : std::nullopt;
    // An empty password passes this step and is left to the decryption.
    if (!cipher) {
        *refusal = SimReply::dealerRefuse(QStringLiteral("密码格式错误"), SimReply::BadRequest);
        return std::nullopt;
    }
    const SimConfig &config = store.config();
    const auto password =
        SimCodec::decryptPassword(cipher->toLatin1(), config.passwordCipherKey, config.passwordCipherIv);
    if (!password) {
        *refusal = SimReply::dealerRefuse(QStringLiteral("密码无法解密"), SimReply::BadRequest);
        return std::nullopt;
    }
    const auto account = store.accountByUserName(*user);
    // An unknown user and a wrong password get the same refusal, with its default status rather
    // than BadRequest, so the reply does not tell the two apart.
    if (!account || account->password != *password) {
        *refusal = SimReply::dealerRefuse(QStringLiteral("用户名或密码错误"));
        return std::nullopt;
    }
    // *refusal is written only on failure; on success the caller's reply is left untouched.
    return account;
}

SimReply refuseUnknown(const SimRequest &request, const QStringList &known)
{
    const QStringList unknown = request.unknownParameters(known);
    // When there are no unknown names this returns a default reply, which the routes take as not
    // refused.
    if (unknown.isEmpty())
        return SimReply();
    // For example, a sign-in with username, password and lang lists "lang"; several unknown names
    // are joined with ", ".
    return SimReply::dealerRefuse(QStringLiteral("未知参数: %1").arg(unknown.join(QStringLiteral(", "))),
                                  SimReply::BadRequest);
}

} // namespace

void registerAccountRoutes(SimRouter &router, SimStore &store)
{
    // The list is copied into each lambda, but the store is captured by reference and must outlive
    // the router's routes.
    const QStringList credentials{QStringLiteral("username"), QStringLiteral("password")};

    router.get(SimService::Dealer, QStringLiteral("Account/Login.api"), SimSignature::Get, SimAuth::Public,
               credentials, [&store, credentials](SimRequest &request) {
                   SimReply refusal = refuseUnknown(request, credentials);
                   if (refusal.refused)
                       return refusal;
                   const auto account = checkCredentials(request, store, &refusal);
                   if (!account)
                       return refusal;
                   // Each successful sign-in issues a fresh token for the account.
                   const QJsonObject result{
                       {QStringLiteral("Token"), store.issueToken(account->userId)},
                       {QStringLiteral("AccountContent"), account->accountContent},
                       {QStringLiteral("UserContent"), account->userContent},
                       {QStringLiteral("Business"), account->business},
                       {QStringLiteral("Resource"), account->resource},
                   };
                   return SimReply::dealerOk(result, QStringLiteral("登录成功"));
               });

    router.get(SimService::Dealer, QStringLiteral("Account/gettoken.api"), SimSignature::Get, SimAuth::Public,
               credentials, [&store, credentials](SimRequest &request) {
                   SimReply refusal = refuseUnknown(request, credentials);
                   if (refusal.refused)
                       return refusal;
                   const auto account = checkCredentials(request, store, &refusal);
                   if (!account)
                       return refusal;
                   // Here the token itself is the reply's data.
                   return SimReply::dealerOk(store.issueToken(account->userId));
               });

    router.get(
        SimService::Dealer, QStringLiteral("version/get.api"), SimSignature::Get, SimAuth::Public,
        {QStringLiteral("verson")}, [&store](SimRequest &request) {
            SimReply refusal = refuseUnknown(request, {QStringLiteral("verson")});
            if (refusal.refused)
                return refusal;
            const QJsonObject result{
                {QStringLiteral("ios"), store.versionInfo()},
                {QStringLiteral("servertime"), store.now().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
            };
            return SimReply::dealerOk(result);
        });

    router.get(SimService::Dealer, QStringLiteral("city/getall.api"), SimSignature::Get, SimAuth::Public,
               {QStringLiteral("verson")}, [&store](SimRequest &request) {
                   SimReply refusal = refuseUnknown(request, {QStringLiteral("verson")});
                   if (refusal.refused)
                       return refusal;
                   return SimReply::dealerOk(store.cities());
               });

    router.get(SimService::Dealer, QStringLiteral("ad/getadinfo.api"), SimSignature::Get, SimAuth::Public, {},
               [&store](SimRequest &request) {
                   // The advertisement route takes no parameters, so any parameter at all is
                   // refused.
                   SimReply refusal = refuseUnknown(request, {});
                   if (refusal.refused)
                       return refusal;
                   return SimReply::dealerOk(store.advertisement());
               });

    // The web desk's sign-in address, as its 2-D code carries it: "<host>/webdesk/login".
    // Every form value arrives escaped twice (escaped by the app, then form-encoded).
    const QStringList webDeskFields{QStringLiteral("user"), QStringLiteral("password"),
                                    QStringLiteral("clientid"), QStringLiteral("equipmentnumber"),
                                    QStringLiteral("token")};
    router.post(
        SimService::Root, QStringLiteral("webdesk/login"), SimSignature::None, SimAuth::Public, webDeskFields,
        [&store, webDeskFields](SimRequest &request) {
            SimReply refusal = refuseUnknown(request, webDeskFields);
            if (refusal.refused)
                return refusal;
            QHash<QString, QString> values;
            // Fields are checked in list order, and the refusal names the first one that is not
            // fully escaped.
            for (const QString &field : webDeskFields) {
                const auto value = escapedText(request.form(field).toUtf8());
                if (!value)
                    return SimReply::dealerRefuse(QStringLiteral("参数未转义: %1").arg(field),
                                                  SimReply::BadRequest);
                values.insert(field, *value);
            }
            SimAccount account;
            // Any token state but Valid gets the stale reply before the password is looked at; the
            // account compared below is the one checkToken reports for the token.
            const SimTokenState state = store.checkToken(values.value(QStringLiteral("token")), &account);
            if (state != SimTokenState::Valid)
                return SimReply::dealerStale();
            const SimConfig &config = store.config();
            const auto password =
                SimCodec::decryptPassword(values.value(QStringLiteral("password")).toLatin1(),
                                          config.passwordCipherKey, config.passwordCipherIv);
            // The user must be the token's own account, so a token cannot authorise a sign-in
            // under another user name.
            if (account.userName != values.value(QStringLiteral("user")) || !password ||
                *password != account.password) {
                return SimReply::dealerRefuse(QStringLiteral("用户名或密码错误"));
            }
            const QString clientId = values.value(QStringLiteral("clientid"));
            // The lock is held from here to the return, covering the read, the checks and the
            // write of the code area.
            std::lock_guard lock(store.mutex());
            QJsonObject codes = store.area(QStringLiteral("webdesk")).toObject();
            QJsonObject code = codes.value(clientId).toObject();
            // An unknown code and a code past its lifetime read the same to the dealer.
            const QDateTime issued = QDateTime::fromString(code.value(QStringLiteral("issued")).toString(),
                                                           QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Worked example with a 120 s lifetime: a code issued 119 s ago passes and one issued
            // 120 s ago is refused. An issue time that does not parse is refused the same way.
            if (clientId.isEmpty() || code.isEmpty() || !issued.isValid() ||
                issued.secsTo(store.now()) >= config.webDeskCodeLifetimeSeconds)
                return SimReply::dealerRefuse(QStringLiteral("二维码已失效,请刷新网页后重新扫描"));
            // A code is authorised only once; a second use of the same code is refused even for
            // the same user.
            if (!code.value(QStringLiteral("authorizedBy")).toString().isEmpty())
                return SimReply::dealerRefuse(QStringLiteral("二维码已使用,请刷新网页后重新扫描"));
            code.insert(QStringLiteral("authorizedBy"), account.userName);
            code.insert(QStringLiteral("equipmentnumber"), values.value(QStringLiteral("equipmentnumber")));
            // codes is a copy of the area, so the change takes effect only when setArea writes it
            // back.
            codes.insert(clientId, code);
            store.setArea(QStringLiteral("webdesk"), codes);
            return SimReply::dealerOk(QJsonValue(), QStringLiteral("授权成功"));
        });
}

void expireAllWebDeskCodes(SimStore &store)
{
    std::lock_guard lock(store.mutex());
    QJsonObject codes = store.area(QStringLiteral("webdesk")).toObject();
    // Every issue time is backdated to the lifetime plus one second ago, for example 121 s with a
    // 120 s lifetime. The next sign-in therefore sees every code as expired, and authorisations
    // already recorded are kept.
    const QString longAgo = store.now()
                                .addSecs(-qint64(store.config().webDeskCodeLifetimeSeconds) - 1)
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        QJsonObject code = it.value().toObject();
        code.insert(QStringLiteral("issued"), longAgo);
        it.value() = code;
    }
    store.setArea(QStringLiteral("webdesk"), codes);
}

} // namespace sim

namespace sim {

QString issueWebDeskCode(SimStore &store)
{
    // A fresh random client id without braces keys both the stored entry and the code handed out.
    const QString clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString host = store.publicBase();
    host.remove(QStringLiteral("http://"));
    {
        // The lock covers only the store update; the returned JSON is built after it has been
        // released.
        std::lock_guard lock(store.mutex());
        QJsonObject codes = store.area(QStringLiteral("webdesk")).toObject();
        codes.insert(clientId, QJsonObject{{QStringLiteral("issued"),
                                            store.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
        store.setArea(QStringLiteral("webdesk"), codes);
    }
    // The type "login" is what the scanner's result screen classifies as a web-desk sign-in code,
    // and equipmentnumber is always empty here.
    const QJsonObject code{{QStringLiteral("type"), QStringLiteral("login")},
                           {QStringLiteral("loginurl"), host + QStringLiteral("/webdesk/login")},
                           {QStringLiteral("clientid"), clientId},
                           {QStringLiteral("equipmentnumber"), QString()}};
    return QString::fromUtf8(QJsonDocument(code).toJson(QJsonDocument::Compact));
}

} // namespace sim
