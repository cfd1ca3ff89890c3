#pragma once

#include <QString>

// Every key of the user defaults. The names are the stored file's own: earlier runs wrote them,
// so a renamed key loses what was stored. Read and write them through Session.
namespace DefaultsKeys {

// The signed-in dealer (from the sign-in reply; token also from the renewal).
inline const QString Token = QStringLiteral("Token");
inline const QString AccountContent = QStringLiteral("AccountContent");
inline const QString UserContent = QStringLiteral("UserContent");
inline const QString Business = QStringLiteral("Business");
inline const QString Resource = QStringLiteral("Resource");

// The device and the clock.
inline const QString EquipmentNumber = QStringLiteral("equipmentNumber");
inline const QString ServerTime = QStringLiteral("servertime"); // seconds the service's clock is ahead

// Lists kept between runs.
inline const QString CityArray = QStringLiteral("cityArray");
inline const QString BusinessTypes = QStringLiteral("BusinessTypes");
inline const QString SearchHistory = QStringLiteral("searchTextArray"); // recent keywords, newest first
// The contacts remembered for new listings, one list per dealer user: the key is the user name
// followed by this.
inline const QString RememberedContactsSuffix = QStringLiteral("DefaultLinkManArray");

// The logo title the photo editor stamps.
inline const QString LogoTitle = QStringLiteral("logoTitleKey");

// The launch advertisement.
inline const QString AdInfo = QStringLiteral("adinfo");
inline const QString AdStartDate = QStringLiteral("startDate");
inline const QString AdEndDate = QStringLiteral("endDate");
inline const QString AdLastDate = QStringLiteral("lastDate"); // last time its page was opened
inline const QString AdPresented = QStringLiteral("presentBool");

// Last-seen times of the lists that show a new-item dot, each dealer's own. The dealer who first
// reads them on a phone (SeenTimesUserId holds that dealer's UserId) keeps the keys below as
// they are, so what a phone had stored stays that dealer's; any other dealer's key is the key
// below, "@" and its UserId (dealerSeenTimeKey).
inline const QString SeenTimesUserId = QStringLiteral("seenTimesUserId");
inline QString dealerSeenTimeKey(const QString &key, const QString &userId)
{
    return key + QLatin1Char('@') + userId;
}
inline const QString OldDraftTime = QStringLiteral("oldDraftTime");
inline const QString OldProblemTime = QStringLiteral("oldProblemTime");
// ... and of the lead types, by type id.
inline const QString LeadBuyCarTime = QStringLiteral("BUYCARTime"); // 1
inline const QString LeadSellCarTime = QStringLiteral("SellCarTime"); // 2
inline const QString LeadZhiHuanTime = QStringLiteral("ZhiHuanTime"); // 3
inline const QString LeadPingGuTime = QStringLiteral("PingGuTime"); // 4
inline const QString LeadDijiaTime = QStringLiteral("dijiaTime"); // 6
inline const QString LeadYuyueTime = QStringLiteral("YuyueTime"); // 7
inline const QString LeadQiugouTime = QStringLiteral("QiugouTime"); // 100
inline const QString LeadErshoucheTime = QStringLiteral("ErshoucheTime"); // 101
inline const QString LeadHuanxincheTime = QStringLiteral("huanxincheTime"); // 102

// First-visit guides ("1" once dismissed or shown).
inline const QString FirstZhuye = QStringLiteral("firstZhuye");
inline const QString FirstWeidian = QStringLiteral("firstWeidian");
inline const QString FirstLogin = QStringLiteral("firstLogin");

// Credentials earlier installations kept here in the clear; moved to the secret store at start-up.
inline const QString LegacyLoginUserName = QStringLiteral("loginUserName");
inline const QString LegacyLoginPassword = QStringLiteral("loginPassword");

} // namespace DefaultsKeys
