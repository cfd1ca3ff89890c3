/*
 * Shapes one line of text into a QTextLayout once and keeps it for drawing. shared() adds a cache
 * keyed on text and font, so equal text in an equal font is shaped only once while it stays
 * cached.
 */
#include "ShapedLine.h"

#include "platform/TextMeasure.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

namespace ui {

namespace {

// Cache key. Two keys match only when both text and font are equal, and the hash combines the same
// two fields.
struct LineKey
{
    QString text;
    QFont font;
    friend bool operator==(const LineKey &a, const LineKey &b)
    {
        return a.text == b.text && a.font == b.font;
    }
    friend size_t qHash(const LineKey &k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font); }
};

} // namespace

std::shared_ptr<const ShapedLine> ShapedLine::shared(const QString &text, const QFont &font)
{
    // The main thread's lines (the only thread that paints).
    static QCache<LineKey, std::shared_ptr<const ShapedLine>> lines(512);
    const LineKey key{text, font};
    // A hit hands out another owner of the cached line, so the line outlives a later eviction for
    // as long as a label still holds it.
    if (const auto *found = lines.object(key))
        return *found;
    auto line = std::make_shared<const ShapedLine>(text, font);
    // The cache owns a heap-allocated shared_ptr. Evicting it once more than 512 entries (each
    // costing 1) are held drops only the cache's share.
    lines.insert(key, new std::shared_ptr<const ShapedLine>(line));
    return line;
}

ShapedLine::ShapedLine(const QString &text, const QFont &font)
    : m_layout(text, font), m_width(QFontMetricsF(font).horizontalAdvance(text))
{
    // As the painter draws a string: one unwrapped line, left to right.
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    // The line gets an unbounded width so that nothing wraps or is cut.
    if (line.isValid())
        line.setLineWidth(TextMeasure::Unbounded);
    m_layout.endLayout();
}

void ShapedLine::draw(QPainter &p, const QPointF &baseline) const
{
    // A layout with no line draws nothing.
    if (m_layout.lineCount() == 0)
        return;
    const QTextLine line = m_layout.lineAt(0);
    // QTextLine::draw takes the line's top-left corner, so the ascent is subtracted to put the
    // baseline at the given point.
    line.draw(&p, QPointF(baseline.x(), baseline.y() - line.ascent()));
}

} // namespace ui
