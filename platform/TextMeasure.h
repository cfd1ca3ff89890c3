#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Text measuring (needs a QGuiApplication).
class TextMeasure
{
public:
    // The size the text needs when wrapped at word boundaries within `bound` (the height is
    // limited to the bound's height); a zero size for an empty text. Not rounded.
    static QSizeF sizeWithString(const QString &text, const QFont &font, const QSizeF &bound);
};
