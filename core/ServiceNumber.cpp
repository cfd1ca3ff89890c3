/*
 * Converts doubles, texts, JSON values and variants to 64-bit or 32-bit integers, clamping at
 * every step. Doubles end in toInt64 and texts in leadingInteger64, and the int readers narrow the
 * 64-bit result through toInt(qint64).
 */
#include "ServiceNumber.h"

#include <cmath>
#include <limits>

namespace {
// 2^63 as a double: the first double above every qint64.
constexpr double kInt64Bound = 9223372036854775808.0;
} // namespace

qint64 ServiceNumber::toInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // Truncating first makes the range test exact: infinity meets the upper bound, and -2^63
    // itself reaches the cast because only values below it clamp.
    const double whole = std::trunc(value);
    if (whole >= kInt64Bound)
        return std::numeric_limits<qint64>::max();
    if (whole < -kInt64Bound)
        return std::numeric_limits<qint64>::min();
    return qint64(whole); // -2^63 <= whole < 2^63: in range
}

int ServiceNumber::toInt(double value)
{
    return toInt(toInt64(value));
}

int ServiceNumber::toInt(qint64 value)
{
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    return int(value < lowest ? lowest : (value > highest ? highest : value));
}

qint64 ServiceNumber::leadingInteger64(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Accumulated as a negative number, whose range holds the magnitude of the smallest qint64.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        const int digit = c.unicode() - '0';
        // Integer division truncates toward zero: with digit 8 the limit is -922337203685477580,
        // so n at that value can still take the 8 and land exactly on the lowest value; with digit
        // 9 the limit is one higher and the same n overflows.
        if (n < (lowest + digit) / 10)
            return negative ? lowest : std::numeric_limits<qint64>::max();
        n = n * 10 - digit;
    }
    if (negative)
        return n;
    // A positive text whose magnitude is 2^63 cannot be negated, so it reads as the largest value.
    return n == lowest ? std::numeric_limits<qint64>::max() : -n;
}

bool ServiceNumber::hasLeadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    return i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
}

qint64 ServiceNumber::integer64(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        // The reader keeps integers that fit 64 bits exactly; others are doubles.
        const QVariant v = value.toVariant();
        // Taking the LongLong directly keeps every digit; a double holds integers exactly only up
        // to 2^53.
        if (v.typeId() == QMetaType::LongLong)
            return v.toLongLong();
        return toInt64(value.toDouble());
    }
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String:
        return leadingInteger64(value.toString());
    default:
        return 0;
    }
}

int ServiceNumber::integer(const QJsonValue &value)
{
    return toInt(integer64(value));
}

qint64 ServiceNumber::integer64(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        return leadingInteger64(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // Unsigned values above the qint64 maximum clamp rather than wrap.
        const qulonglong u = value.toULongLong();
        return u > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                  : qint64(u);
    }
    case QMetaType::QJsonValue:
        return integer64(value.toJsonValue());
    default:
        break;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? toInt64(d) : 0;
}
