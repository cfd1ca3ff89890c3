#pragma once

#include "core/AccountOperations.h"

#include <QString>
#include <QVariant>

// The version gate of the sign-in: the dealer service's version record (AppVersionRecord) against
// the application's own version.
//
// Versions are compared as exact decimal numbers, never through a binary float: "1.30" equals
// 1.3, 1.3 (a JSON number) equals "1.3", and neither is newer than 1.3. A value is read as the
// decimal number at its start (as a number reader would); a value without one reads as absent
// and is never newer.
class VersionGate
{
public:
    static constexpr const char *AppVersion = "1.3";

    enum Decision {
        Proceed, // sign in
        Blocked, // MinVer above the app's version: update prompt, no sign-in
        OfferUpdate // MaxVer above the app's version: optional update prompt
    };

    static Decision decide(const AppVersionRecord &ios,
                           const QString &appVersion = QLatin1String(AppVersion));
    // The update note: the description with every "|" made a line break.
    static QString updateNote(const AppVersionRecord &ios);
    static QString updateUrl(const AppVersionRecord &ios);

    // -1, 0 or 1 as a is below, equal to or above b; 2 when either has no number.
    static int compare(const QVariant &a, const QVariant &b);
    // Whether version is a number strictly greater than reference.
    static bool isNewer(const QVariant &version, const QString &reference);
    // The leading decimal number of a value in canonical form ("01.30" -> "1.3"); empty when
    // there is none.
    static QString canonicalNumber(const QVariant &value);
};
