/*
 * Reads integers leniently from record texts and field values, clamping to the int range instead
 * of overflowing.
 */
#include "RecordKinds.h"

#include <limits>

int recordIntValue(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Accumulates in 64 bits and returns at the first value above INT_MAX, so "-2147483648"
    // reaches 2147483648 and returns INT_MIN, and "99999999999" returns INT_MAX.
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

int recordIntValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    // Numeric types go through double and are clamped before the cast; other non-text types become
    // text through BaseBean::variantToText and are then read as texts.
    switch (value.typeId()) {
    case QMetaType::QString:
        return recordIntValue(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d >= std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (d <= std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return int(d);
    }
    default:
        return recordIntValue(BaseBean::variantToText(value));
    }
}
