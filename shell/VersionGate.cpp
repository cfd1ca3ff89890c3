#include "VersionGate.h"

#include <charconv>

namespace {
struct Decimal
{
    bool valid = false;
    bool negative = false;
    QString integer; // no leading zeros ("" for zero)
    QString fraction; // no trailing zeros
};

template<typename T>
QString shortest(T number)
{
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), number);
    return r.ec == std::errc() ? QString::fromLatin1(buffer, int(r.ptr - buffer)) : QString();
}

QString textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        // Shortest text that reads back as the same number: 1.3 gives "1.3".
        return shortest(value.toDouble());
    case QMetaType::Float:
        return shortest(value.toFloat());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value.toString();
    default:
        return QString();
    }
}

Decimal parse(const QVariant &value)
{
    const QString text = textOf(value).trimmed();
    Decimal d;
    int i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        d.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    QString integer;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        integer.append(text[i++]);
    QString fraction;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            fraction.append(text[i++]);
    }
    if (integer.isEmpty() && fraction.isEmpty())
        return d;
    // A number in exponent form ("13e-1") is read through its exact decimal expansion.
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        bool ok = false;
        const int exponent = text.mid(i + 1).toInt(&ok);
        if (ok && qAbs(exponent) < 64) {
            QString digits = integer + fraction;
            int point = integer.size() + exponent;
            while (point < 0) {
                digits.prepend(QLatin1Char('0'));
                ++point;
            }
            while (point > digits.size())
                digits.append(QLatin1Char('0'));
            integer = digits.left(point);
            fraction = digits.mid(point);
        }
    }
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    d.valid = true;
    d.integer = integer;
    d.fraction = fraction;
    if (d.integer.isEmpty() && d.fraction.isEmpty())
        d.negative = false; // -0 is 0
    return d;
}

int compareMagnitude(const Decimal &a, const Decimal &b)
{
    if (a.integer.size() != b.integer.size())
        return a.integer.size() < b.integer.size() ? -1 : 1;
    if (const int c = a.integer.compare(b.integer))
        return c < 0 ? -1 : 1;
    const int length = qMax(a.fraction.size(), b.fraction.size());
    const QString fa = a.fraction.leftJustified(length, QLatin1Char('0'));
    const QString fb = b.fraction.leftJustified(length, QLatin1Char('0'));
    if (const int c = fa.compare(fb))
        return c < 0 ? -1 : 1;
    return 0;
}
} // namespace

int VersionGate::compare(const QVariant &a, const QVariant &b)
{
    const Decimal x = parse(a);
    const Decimal y = parse(b);
    if (!x.valid || !y.valid)
        return 2;
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    const int c = compareMagnitude(x, y);
    return x.negative ? -c : c;
}

bool VersionGate::isNewer(const QVariant &version, const QString &reference)
{
    return compare(version, reference) == 1;
}

QString VersionGate::canonicalNumber(const QVariant &value)
{
    const Decimal d = parse(value);
    if (!d.valid)
        return QString();
    QString text = d.integer.isEmpty() ? QStringLiteral("0") : d.integer;
    if (!d.fraction.isEmpty())
        text += QLatin1Char('.') + d.fraction;
    return d.negative ? QLatin1Char('-') + text : text;
}

VersionGate::Decision VersionGate::decide(const AppVersionRecord &ios, const QString &appVersion)
{
    if (isNewer(ios.minVersion, appVersion))
        return Blocked;
    if (isNewer(ios.maxVersion, appVersion))
        return OfferUpdate;
    return Proceed;
}

QString VersionGate::updateNote(const AppVersionRecord &ios)
{
    QString note = ios.description;
    note.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return note;
}

QString VersionGate::updateUrl(const AppVersionRecord &ios)
{
    return ios.url.trimmed();
}
