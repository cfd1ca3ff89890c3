#include "platform/TextMeasure.h"

#include <QFontMetricsF>
#include <QRectF>

QSizeF TextMeasure::sizeWithString(const QString &text, const QFont &font, const QSizeF &bound)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(font);
    const qreal width = bound.width() > 0 ? bound.width() : 1.0e6;
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1.0e6),
                                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    qreal height = box.height();
    if (bound.height() > 0 && height > bound.height()) {
        // Truncated to the lines that fit.
        const qreal line = metrics.lineSpacing();
        const int lines = qMax(1, int(bound.height() / line));
        height = qMin(height, lines * line);
    }
    return QSizeF(qMin(box.width(), width), height);
}
