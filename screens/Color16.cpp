/*
 * Converts packed integers and hexadecimal text into QColor.
 */
#include "Color16.h"

QColor colorWithInt(quint32 w)
{
    // Each byte becomes a 0 to 1 channel: 0x80FF0000 gives alpha 128/255 ≈ 0.50, red 1, green and
    // blue 0.
    const double a = double((w >> 24) & 0xFF) / 255.0;
    const double r = double((w >> 16) & 0xFF) / 255.0;
    const double g = double((w >> 8) & 0xFF) / 255.0;
    const double b = double(w & 0xFF) / 255.0;
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QColor colorWithHexString(const QString &text)
{
    QString s = text.trimmed().toUpper();
    // Checked before the prefix is removed, so "#12345" passes here but fails the six-digit check
    // after.
    if (s.size() < 6)
        return QColor();
    if (s.startsWith(QLatin1String("0X")))
        s = s.mid(2);
    if (s.startsWith(QLatin1Char('#')))
        s = s.mid(1);
    if (s.size() != 6)
        return QColor();
    // A pair that is not hexadecimal reads as 0.
    auto channel = [&s](int i) { return s.mid(i, 2).toInt(nullptr, 16) / 255.0; };
    return QColor::fromRgbF(float(channel(0)), float(channel(2)), float(channel(4)), 1.0f);
}
