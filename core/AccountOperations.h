#pragma once

#include "ApiResult.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The dealer's account on the dealer service: sign-in, token renewal, version and clock offset,
// city list, advertisement and the web-desk sign-in.
class AccountOperations
{
public:
    // Sign-in: stores Token, AccountContent, UserContent, Business and Resource on success
    // ("登录成功"). A reply lacking Token, AccountContent or UserContent fails and keeps the
    // stored data. `deadlineMs`, when above 0, is how long the call may take in all (in place of
    // the RequestDeadlineSeconds setting): past it, it fails with its failure text.
    static void login(const QString &userName, const QString &password, ApiCompletion done,
                      QObject *guard = nullptr, qint64 deadlineMs = 0);
    // Version: delivers the `ios` object and stores the clock offset `servertime`. `deadlineMs`
    // as for login.
    static void getVerson(ApiCompletion done, QObject *guard = nullptr, qint64 deadlineMs = 0);
    // City list: stores `cityArray` and delivers "获取成功".
    static void getTall(ApiCompletion done, QObject *guard = nullptr);
    // Advertisement: stores `adinfo`, `startDate`, `endDate`; delivers the dictionary.
    static void getadinfo(ApiCompletion done, QObject *guard = nullptr);
    // Web-desk sign-in: posts the stored credentials to the scanned address when its host is
    // listed in WebDeskHosts; "授权成功" / "授权失败".
    static void codeLogin(const QString &clientId, const QString &address, ApiCompletion done,
                          QObject *guard = nullptr);
    // Token renewal with the stored credentials (one at a time: nothing starts while one runs).
    // Its token is stored only for the session it began in: a sign-in meanwhile ends it (see
    // HttpRequest::beginRenewal). The completion hears failures only.
    static void gettoken(ApiCompletion done = {});

    // Whether a scanned web-desk address may receive the credentials.
    static bool isWebDeskAddressAllowed(const QString &address, const QStringList &listedHosts);
};
