#pragma once

#include <QJsonValue>
#include <QVariant>

// How the service's truth flags read (a right in `Resource`, the answer to whether the dealer
// may publish, ...): JSON true; a non-zero number; a text that, after leading blanks, an optional
// sign and leading zeros, begins with a digit 1-9 or with Y or T in either case ("1", "+01",
// "-2", "  007", "yes", "True"). Anything else is false: false, 0, "0", "000", "no", "", null,
// a missing value, lists and dictionaries.
class ServiceFlag
{
public:
    static bool isTrue(const QJsonValue &flag);
    static bool isTrue(const QString &text);
    static bool isTrue(const QVariant &flag);
};
