/*
 * Label with a transparent background that resizes itself to fit its text: setTextByAutoWidth
 * keeps the height and widens to one line's measure, while setTextByAutoHeight keeps the width and
 * grows to fit the wrapped lines.
 */
#include "PQLabel.h"

#include "platform/ui/TextMeasure.h"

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
    const QSizeF s = ui::TextMeasure::size(text, font(), QSizeF(ui::TextMeasure::Unbounded, height()),
                                           ui::LineBreak::CharWrap);
    resize(int(std::ceil(s.width())), height());
}

void PQLabel::setTextByAutoHeight(const QString &text)
{
    setText(text);
    // Zero lines lets the label draw every wrapped line that the measured height holds.
    setNumberOfLines(0);
    const QSizeF s = ui::TextMeasure::size(text, font(), QSizeF(width(), ui::TextMeasure::Unbounded),
                                           ui::LineBreak::CharWrap);
    resize(width(), int(std::ceil(s.height())));
}
