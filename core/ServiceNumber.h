#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// The one reader of the numbers the services send: counts, flags, statuses and times come as
// JSON numbers of any size, as texts ("41", "100abc", " -7", "inf", "1e300") or as flags. Every
// reading clamps before it converts, so no value converts a double out of an integer's range:
// huge values read as the largest (or smallest) integer, NaN and texts without a leading
// integer as 0.
class ServiceNumber
{
public:
    // The integer part of a double, clamped to the range of the result; NaN reads as 0.
    static qint64 toInt64(double value);
    static int toInt(double value);
    static int toInt(qint64 value);

    // The integer value of a text: its leading integer (spaces, an optional sign, then decimal
    // digits; "100abc" is 100), 0 when it starts with none, clamped.
    static qint64 leadingInteger64(const QString &text);
    // Whether a text starts with an integer (spaces, an optional sign, then a decimal digit).
    static bool hasLeadingInteger(const QString &text);

    // The integer value of a loose JSON value: a number's integer part, a text's leading
    // integer, true 1 and false 0, anything else 0; clamped.
    static qint64 integer64(const QJsonValue &value);
    static int integer(const QJsonValue &value);
    // The same for a value already in a record field (texts, numbers, flags).
    static qint64 integer64(const QVariant &value);

    ServiceNumber() = delete;
};
