#pragma once

#include "ListingState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// The signed-in session and what the application keeps between runs, over the user defaults.
// Named accessors only: the keys live in DefaultsKeys and nowhere else. Values keep the shapes
// the stored file has always had (texts, numbers, the service's dictionaries and lists as they
// came). Setters do not write the file; synchronize() does (the store also writes on its own
// shortly after a change).
class Session
{
public:
    // ---- the signed-in dealer --------------------------------------------------------------
    static QString userId(); // the UserId of UserContent; empty when nobody is signed in
    static QString token();
    static void setToken(const QString &token);
    static QJsonValue accountContent(); // as stored (normally a dictionary)
    static QJsonObject accountContentObject();
    static QJsonValue userContent();
    static QJsonValue business();
    static QJsonObject resource(); // rights: ResourceId -> flag; empty when none is stored
    static QJsonValue resourceValue(); // as stored, for callers that tell "not a dictionary"
    // The stored part a record class reads by its name without "Bean" ("AccountContent",
    // "UserContent", "Business"); undefined for any other name.
    static QJsonValue storedRecord(const QString &name);
    // Stores the parts of a sign-in reply (Token, AccountContent, UserContent, Business,
    // Resource); a part the reply lacks (or that is null) is removed.
    static void storeSignIn(const QJsonObject &reply);

    // ---- the device and the clock ----------------------------------------------------------
    static QString equipmentNumber(); // null when none was made yet
    static void setEquipmentNumber(const QString &number);
    // Seconds the service's clock is ahead of this one; none before the first version reply.
    static std::optional<double> serverTimeOffset();
    static void setServerTimeOffset(double seconds);

    // What a request signature needs of the store, read once and kept until the store changes.
    struct SigningValues
    {
        QString token; // token()
        QString equipmentNumber; // equipmentNumber()
        std::optional<double> serverTimeOffset; // serverTimeOffset()
    };
    static SigningValues signingValues();

    // ---- lists kept between runs ------------------------------------------------------------
    static QJsonValue cityArray();
    static void setCityArray(const QJsonArray &provinces);
    static QJsonValue businessTypes();
    static void setBusinessTypes(const QJsonArray &types);

    // ---- the launch advertisement -----------------------------------------------------------
    static QJsonObject adinfo(); // empty when there is none
    static QString adStartDate();
    static QString adEndDate();
    static QString adLastDate();
    static void setAdLastDate(const QString &date);
    // Stores the advertisement with its start and end dates; an empty one removes all three.
    static void storeAdinfo(const QJsonObject &ad);
    static bool adPresented();
    static void setAdPresented(bool presented);

    // ---- last-seen times --------------------------------------------------------------------
    // The signed-in dealer's own (DefaultsKeys::SeenTimesUserId): one dealer's look leaves
    // another's marks as they were.
    // Raw stored values, for the "is there something new" rules.
    static QJsonValue oldDraftTime();
    static QJsonValue oldProblemTime();
    // The first row's time of page 1 of the draft (3) or problem (5) list, for the signed-in
    // dealer or for the dealer `userId` who asked for the page. Other states store nothing.
    static void setListSeenTime(ListingState statusType, const QString &time);
    static void setListSeenTime(ListingState statusType, const QString &time, const QString &userId);
    static void clearListSeenTime(ListingState statusType);
    static void clearListSeenTime(ListingState statusType, const QString &userId);
    // Lead types, by type id: the key (null for a type without one; the signed-in dealer's
    // stored key may be another, see DefaultsKeys) and its time.
    static QString leadSeenKey(int typeId);
    static QStringList leadSeenKeys();
    static QString leadSeenTime(int typeId);
    static void setLeadSeenTime(int typeId, const QString &time);

    // ---- first-visit guides -----------------------------------------------------------------
    static bool firstZhuye();
    static void setFirstZhuye();

    // ---- credentials kept in the clear by earlier installations ----------------------------
    static bool hasLegacyCredentials();

    // Writes the store out now.
    static bool synchronize();

    // ---- what the store takes from the service -----------------------------------------------
    // The store is read whole at every start: nothing from the service is kept that is larger
    // than its field can sensibly hold. A token is at most MaxTokenLength characters; a
    // sign-in part (AccountContent, UserContent, Business, Resource) and the advertisement at
    // most MaxStoredPartBytes of JSON; a list (the cities, the lead types) MaxStoredListBytes.
    static constexpr qsizetype MaxTokenLength = 4096;
    static constexpr qsizetype MaxStoredPartBytes = 256 * 1024;
    static constexpr qsizetype MaxStoredListBytes = 2 * 1024 * 1024;
    static bool isStorableToken(const QString &token);
    // Whether the value's JSON text (a text's UTF-8 bytes) fits `maxBytes`.
    static bool fits(const QJsonValue &value, qsizetype maxBytes);
    // Whether every part of a sign-in reply may be stored (see storeSignIn).
    static bool isStorableSignIn(const QJsonObject &reply);
};
