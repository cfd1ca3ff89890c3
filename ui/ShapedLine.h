#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;
class QPointF;

namespace ui {

// One line of text shaped once in its font and drawn as often as needed: drawing it puts the
// same glyphs at the same places as QPainter::drawText(baseline, text) does, without shaping the
// text again on every paint. Labels and buttons keep one for each line they show.
class ShapedLine
{
public:
    ShapedLine() = default;
    ShapedLine(const QString &text, const QFont &font);
    Q_DISABLE_COPY_MOVE(ShapedLine)

    // The line shaped for this text and font, shared with every label and button that shows
    // the same (the last few hundred lines used are kept: a list that shows a page again, or
    // rows that come back into sight, shape nothing again).
    static std::shared_ptr<const ShapedLine> shared(const QString &text, const QFont &font);

    QString text() const { return m_layout.text(); }
    // QFontMetricsF::horizontalAdvance of the text, measured once.
    qreal width() const { return m_width; }
    // Draws the line, left to right, with its baseline starting at `baseline`, in the painter's
    // pen.
    void draw(QPainter &p, const QPointF &baseline) const;

private:
    QTextLayout m_layout;
    qreal m_width = 0;
};

} // namespace ui
