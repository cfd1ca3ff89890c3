/*
 * A clear-background label that resizes itself to its measured text, rounding the measured size up
 * to whole pixels so the text is not cut off.
 */
#include "PQLabel.h"

#include "platform/TextMeasure.h"

#include <cmath>

PQLabel::PQLabel(QWidget *parent) : ui::Label(parent)
{
    setBackgroundColor(Qt::transparent);
}

PQLabel::PQLabel(const QRectF &frame, QWidget *parent) : PQLabel(parent)
{
    setFrame(frame);
}

void PQLabel::setTextByAutoWidth(const QString &text)
{
    setText(text);
    // Measured at the current height with unbounded width, so the result is the width of the text
    // on one line.
    const QSizeF s =
        TextMeasure::size(text, font(), QSizeF(TextMeasure::Unbounded, height()), LineBreak::CharWrap);
    resize(int(std::ceil(s.width())), height());
}

void PQLabel::setTextByAutoHeight(const QString &text)
{
    setText(text);
    // Lines are set to unlimited before measuring, so the text can wrap at the label's width.
    setNumberOfLines(0);
    const QSizeF s =
        TextMeasure::size(text, font(), QSizeF(width(), TextMeasure::Unbounded), LineBreak::CharWrap);
    resize(width(), int(std::ceil(s.height())));
}
