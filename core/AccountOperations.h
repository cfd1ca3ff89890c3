#pragma once

#include "ApiResult.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The service's version record (its `ios` object): the lowest version that may still sign in, the
// newest one, the update note and where the update is.
struct AppVersionRecord
{
    QVariant minVersion; // MinVer, as the reply gave it (a text or a number)
    QVariant maxVersion; // MaxVer, likewise
    QString description; // Description, lines parted by "|"
    QString url; // Url

    static AppVersionRecord fromMap(const QVariantMap &ios);
};

// The current advertisement, as stored under the user default "adinfo".
struct Advertisement
{
    QJsonObject record; // empty when there is none

    // The addresses of its two launch pictures (img_iphone_1, img_iphone_2), trimmed; an empty one
    // is left out.
    QStringList imageAddresses() const;
};

// The dealer's account on the dealer service: sign-in, token renewal, version and clock offset,
// city list, advertisement and the web-desk sign-in.
class AccountOperations
{
public:
    // Sign-in: stores Token, AccountContent, UserContent, Business and Resource on success
    // (message "登录成功"). A reply lacking Token, AccountContent or UserContent fails and keeps the
    // stored data. `deadlineMs`, when above 0, is how long the call may take in all (in place of
    // the RequestDeadlineSeconds setting): past it, it fails with its failure text.
    static void login(const QString &userName, const QString &password, DoneBlock done,
                      QObject *guard = nullptr, qint64 deadlineMs = 0);
    // Version: delivers the `ios` record and stores the clock offset `servertime`. `deadlineMs`
    // as for login.
    static void getVerson(ResultBlock<AppVersionRecord> done, QObject *guard = nullptr,
                          qint64 deadlineMs = 0);
    // City list: stores `cityArray`; success with the message "获取成功".
    static void getTall(DoneBlock done, QObject *guard = nullptr);
    // Advertisement: stores `adinfo`, `startDate`, `endDate`; delivers what it stored.
    static void getadinfo(ResultBlock<Advertisement> done, QObject *guard = nullptr);
    // Web-desk sign-in: posts the stored credentials to the scanned address when its host is
    // listed in WebDeskHosts; "授权成功" / "授权失败".
    static void codeLogin(const QString &clientId, const QString &address, DoneBlock done,
                          QObject *guard = nullptr);
    // Token renewal with the stored credentials (one at a time: nothing starts while one runs).
    // Its token is stored only for the session it began in: a sign-in meanwhile ends it (see
    // HttpRequest::beginRenewal). The completion hears failures only.
    static void gettoken(DoneBlock done = {});

    // Whether a scanned web-desk address may receive the credentials.
    static bool isWebDeskAddressAllowed(const QString &address, const QStringList &listedHosts);
};
