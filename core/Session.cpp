/*
 * Reads and writes the signed-in dealer's state in the standard UserDefaults store: sign-in parts,
 * token, equipment number, server time offset, city and business lists, ad info and last-seen
 * times. Every accessor goes straight to the store, except signingValues, which caches three
 * values until the store's generation changes. dealerSeenKey gives each dealer its own seen-time
 * keys, and the storable checks bound the token length and the size of each sign-in part.
 */
#include "Session.h"

#include "DealerResponse.h"
#include "DefaultsKeys.h"
#include "ListingState.h"

#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

namespace {

UserDefaults &store()
{
    return UserDefaults::standardUserDefaults();
}

bool isEmptyText(const QJsonValue &v)
{
    // Undefined, null or an empty text counts as empty; any other value, including 0 or false,
    // does not.
    return v.isUndefined() || v.isNull() || (v.isString() && v.toString().isEmpty());
}

struct LeadKey
{
    int typeId;
    const QString &key;
};

// A lead type id missing from this table has no seen-time key, and leadSeenKey returns a null text
// for it.
const LeadKey kLeadKeys[] = {
    {1, DefaultsKeys::LeadBuyCarTime},       {2, DefaultsKeys::LeadSellCarTime},
    {3, DefaultsKeys::LeadZhiHuanTime},      {4, DefaultsKeys::LeadPingGuTime},
    {6, DefaultsKeys::LeadDijiaTime},        {7, DefaultsKeys::LeadYuyueTime},
    {100, DefaultsKeys::LeadQiugouTime},     {101, DefaultsKeys::LeadErshoucheTime},
    {102, DefaultsKeys::LeadHuanxincheTime},
};

} // namespace

QString Session::userId()
{
    // The id comes from the UserId entry of the stored user content, not from a key of its own.
    return DealerResponse::textValue(
        store().dictionaryForKey(DefaultsKeys::UserContent).value(QLatin1String("UserId")));
}

QString Session::token()
{
    return store().stringForKey(DefaultsKeys::Token);
}

void Session::setToken(const QString &token)
{
    store().setString(token, DefaultsKeys::Token);
}

QJsonValue Session::accountContent()
{
    return store().objectForKey(DefaultsKeys::AccountContent);
}

QJsonObject Session::accountContentObject()
{
    return store().dictionaryForKey(DefaultsKeys::AccountContent);
}

QJsonValue Session::userContent()
{
    return store().objectForKey(DefaultsKeys::UserContent);
}

QJsonValue Session::business()
{
    return store().objectForKey(DefaultsKeys::Business);
}

QJsonObject Session::resource()
{
    return store().dictionaryForKey(DefaultsKeys::Resource);
}

QJsonValue Session::resourceValue()
{
    return store().objectForKey(DefaultsKeys::Resource);
}

QJsonValue Session::storedRecord(const QString &name)
{
    // Only these three names map to stored records; any other name returns an undefined value
    // without reading the store.
    for (const QString &key :
         {DefaultsKeys::AccountContent, DefaultsKeys::UserContent, DefaultsKeys::Business}) {
        if (name == key)
            return store().objectForKey(key);
    }
    return QJsonValue(QJsonValue::Undefined);
}

void Session::storeSignIn(const QJsonObject &reply)
{
    // Each of the five parts is written or removed, so a part absent from this reply keeps nothing
    // from an earlier sign-in. No size check happens here; isStorableSignIn makes it.
    for (const QString &name : {DefaultsKeys::Token, DefaultsKeys::AccountContent, DefaultsKeys::UserContent,
                                DefaultsKeys::Business, DefaultsKeys::Resource}) {
        const QJsonValue part = reply.value(name);
        if (part.isUndefined() || part.isNull())
            store().removeObjectForKey(name);
        else
            store().setObject(part, name);
    }
}

QString Session::equipmentNumber()
{
    return store().stringForKey(DefaultsKeys::EquipmentNumber);
}

void Session::setEquipmentNumber(const QString &number)
{
    store().setString(number, DefaultsKeys::EquipmentNumber);
}

std::optional<double> Session::serverTimeOffset()
{
    // A stored null or empty text reads as no offset, so an offset of 0 stays distinct from an
    // unset one.
    if (isEmptyText(store().objectForKey(DefaultsKeys::ServerTime)))
        return std::nullopt;
    return store().doubleForKey(DefaultsKeys::ServerTime);
}

void Session::setServerTimeOffset(double seconds)
{
    store().setDouble(seconds, DefaultsKeys::ServerTime);
}

Session::SigningValues Session::signingValues()
{
    // These statics are shared by all callers and guarded by the mutex; each call returns a copy
    // of the kept values.
    static QMutex mutex;
    static quint64 generation = 0;
    static bool read = false;
    static SigningValues kept;
    const quint64 now = store().generation();
    QMutexLocker lock(&mutex);
    if (!read || generation != now) {
        // Read after the generation: a change meanwhile bumps it again and the next call rereads.
        kept = {token(), equipmentNumber(), serverTimeOffset()};
        generation = now;
        read = true;
    }
    return kept;
}

QJsonValue Session::cityArray()
{
    return store().objectForKey(DefaultsKeys::CityArray);
}

void Session::setCityArray(const QJsonArray &provinces)
{
    store().setObject(provinces, DefaultsKeys::CityArray);
}

QJsonValue Session::businessTypes()
{
    return store().objectForKey(DefaultsKeys::BusinessTypes);
}

void Session::setBusinessTypes(const QJsonArray &types)
{
    store().setObject(types, DefaultsKeys::BusinessTypes);
}

QJsonObject Session::adinfo()
{
    return store().dictionaryForKey(DefaultsKeys::AdInfo);
}

QString Session::adStartDate()
{
    return store().stringForKey(DefaultsKeys::AdStartDate);
}

QString Session::adEndDate()
{
    return store().stringForKey(DefaultsKeys::AdEndDate);
}

QString Session::adLastDate()
{
    return store().stringForKey(DefaultsKeys::AdLastDate);
}

void Session::setAdLastDate(const QString &date)
{
    store().setString(date, DefaultsKeys::AdLastDate);
}

void Session::storeAdinfo(const QJsonObject &ad)
{
    // An empty ad clears the info and its start and end dates but leaves AdLastDate and
    // AdPresented as they are.
    if (ad.isEmpty()) {
        store().removeObjectForKey(DefaultsKeys::AdInfo);
        store().removeObjectForKey(DefaultsKeys::AdStartDate);
        store().removeObjectForKey(DefaultsKeys::AdEndDate);
        return;
    }
    store().setObject(ad, DefaultsKeys::AdInfo);
    // The dates are copied out of the ad from entries named like the keys they are stored under.
    store().setObject(ad.value(DefaultsKeys::AdStartDate), DefaultsKeys::AdStartDate);
    store().setObject(ad.value(DefaultsKeys::AdEndDate), DefaultsKeys::AdEndDate);
}

bool Session::adPresented()
{
    return store().boolForKey(DefaultsKeys::AdPresented);
}

void Session::setAdPresented(bool presented)
{
    store().setBool(presented, DefaultsKeys::AdPresented);
}

namespace {
// Where the last-seen time of `key` is stored for the dealer `userId`. The first dealer to come
// here on a phone owns the keys as earlier runs stored them (a phone with one dealer reads and
// writes what it always did); every other dealer has keys of its own. With no dealer, the keys
// as they are, and nobody is recorded.
QString dealerSeenKey(const QString &key, const QString &userId)
{
    if (userId.isEmpty())
        return key;
    const QString owner = store().stringForKey(DefaultsKeys::SeenTimesUserId);
    // Reading through this function can write: the first call with a non-empty user id records
    // that user as owner, even from a getter such as oldDraftTime.
    if (owner.isEmpty()) {
        store().setString(userId, DefaultsKeys::SeenTimesUserId);
        return key;
    }
    return owner == userId ? key : DefaultsKeys::dealerSeenTimeKey(key, userId);
}

// ... for the signed-in dealer.
QString dealerSeenKey(const QString &key)
{
    return dealerSeenKey(key, Session::userId());
}

QString listSeenKey(ListingState statusType)
{
    return statusType.seenTimeKey();
}
} // namespace

QJsonValue Session::oldDraftTime()
{
    return store().objectForKey(dealerSeenKey(DefaultsKeys::OldDraftTime));
}

QJsonValue Session::oldProblemTime()
{
    return store().objectForKey(dealerSeenKey(DefaultsKeys::OldProblemTime));
}

void Session::setListSeenTime(ListingState statusType, const QString &time)
{
    setListSeenTime(statusType, time, userId());
}

void Session::setListSeenTime(ListingState statusType, const QString &time, const QString &userId)
{
    // A null key means the state has no seen time, and both the setter and the clear then do
    // nothing.
    const QString key = listSeenKey(statusType);
    if (!key.isNull())
        store().setString(time, dealerSeenKey(key, userId));
}

void Session::clearListSeenTime(ListingState statusType)
{
    clearListSeenTime(statusType, userId());
}

void Session::clearListSeenTime(ListingState statusType, const QString &userId)
{
    const QString key = listSeenKey(statusType);
    if (!key.isNull())
        store().removeObjectForKey(dealerSeenKey(key, userId));
}

QString Session::leadSeenKey(int typeId)
{
    for (const LeadKey &k : kLeadKeys) {
        if (k.typeId == typeId)
            return k.key;
    }
    return QString();
}

QStringList Session::leadSeenKeys()
{
    QStringList keys;
    for (const LeadKey &k : kLeadKeys)
        keys.append(k.key);
    return keys;
}

QString Session::leadSeenTime(int typeId)
{
    const QString key = leadSeenKey(typeId);
    return key.isNull() ? QString() : store().stringForKey(dealerSeenKey(key));
}

void Session::setLeadSeenTime(int typeId, const QString &time)
{
    const QString key = leadSeenKey(typeId);
    if (!key.isNull())
        store().setString(time, dealerSeenKey(key));
}

bool Session::firstZhuye()
{
    return store().boolForKey(DefaultsKeys::FirstZhuye);
}

void Session::setFirstZhuye()
{
    // Stored as the text "1", not as a bool.
    store().setString(QStringLiteral("1"), DefaultsKeys::FirstZhuye);
}

bool Session::hasLegacyCredentials()
{
    return !store().stringForKey(DefaultsKeys::LegacyLoginUserName).isEmpty() &&
           !store().stringForKey(DefaultsKeys::LegacyLoginPassword).isEmpty();
}

bool Session::synchronize()
{
    return store().synchronize();
}

bool Session::isStorableToken(const QString &token)
{
    return token.size() <= MaxTokenLength;
}

bool Session::fits(const QJsonValue &value, qsizetype maxBytes)
{
    switch (value.type()) {
    case QJsonValue::String: {
        const QString text = value.toString();
        // A UTF-8 byte per UTF-16 unit at least, three at most: count only when it matters.
        if (text.size() > maxBytes)
            return false;
        // Example: with 300 bytes allowed, a 100-unit text fits without encoding, a 301-unit text
        // fails at once, and a 150-unit text is encoded to count its bytes.
        return text.size() * 3 <= maxBytes || text.toUtf8().size() <= maxBytes;
    }
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).size() <= maxBytes;
    case QJsonValue::Object:
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).size() <= maxBytes;
    // Numbers, flags, null and undefined always fit.
    default:
        return true;
    }
}

bool Session::isStorableSignIn(const QJsonObject &reply)
{
    // The token is checked first; then each of the four other parts must fit within
    // MaxStoredPartBytes when written as compact JSON.
    if (!isStorableToken(DealerResponse::textValue(reply.value(DefaultsKeys::Token))))
        return false;
    for (const QString &name : {DefaultsKeys::AccountContent, DefaultsKeys::UserContent,
                                DefaultsKeys::Business, DefaultsKeys::Resource}) {
        if (!fits(reply.value(name), MaxStoredPartBytes))
            return false;
    }
    return true;
}
