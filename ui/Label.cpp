#include "Label.h"

#include "Fonts.h"
#include "ShapedLine.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <vector>

namespace ui {

Label::Label(QWidget *parent) : View(parent), m_font(Fonts::system(17)) { }

struct Label::Layout
{
    QSize size; // of the label when laid out
    QFont font; // as drawn
    QStringList lines;
    // Filled on the first paint.
    mutable std::vector<std::shared_ptr<const ShapedLine>> shaped;
};

Label::Label(const QRectF &frame, QWidget *parent) : Label(parent)
{
    setFrame(frame);
}

Label::~Label() = default;

void Label::invalidateLayout()
{
    m_layout.reset();
    update();
}

void Label::setText(const QString &whole)
{
    // A label never holds more than the measurer lays out (a text from the service may be
    // megabytes long).
    const QString text = TextMeasure::cut(whole);
    if (m_text == text)
        return;
    m_text = text;
    invalidateLayout();
}

void Label::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    invalidateLayout();
}

void Label::setTextColor(const QColor &color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    if ((alignment & Qt::AlignHorizontal_Mask) == m_alignment)
        return;
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    m_lines = qMax(0, lines);
    invalidateLayout();
}

void Label::setLineBreakMode(LineBreak mode)
{
    m_lineBreak = mode;
    invalidateLayout();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjust)
{
    m_adjust = adjust;
    invalidateLayout();
}

void Label::setMinimumScaleFactor(qreal factor)
{
    m_minScale = factor;
    invalidateLayout();
}

QFont Label::drawnFont() const
{
    return layout().font;
}

const Label::Layout &Label::layout() const
{
    // A new frame may not have reached the label as a resize event yet: compare sizes.
    if (m_layout && m_layout->size == size())
        return *m_layout;
    auto laid = std::make_unique<Layout>();
    laid->size = size();
    laid->font = fittedFont();
    laid->lines = layLines(laid->font);
    m_layout = std::move(laid);
    return *m_layout;
}

QFont Label::fittedFont() const
{
    if (!m_adjust || m_lines != 1 || m_minScale <= 0 || m_minScale >= 1 || m_text.isEmpty())
        return m_font;
    QFont f = m_font;
    const int full = m_font.pixelSize() > 0 ? m_font.pixelSize() : 17;
    const int smallest = qMax(1, int(std::ceil(full * m_minScale)));
    for (int px = full; px >= smallest; --px) {
        f.setPixelSize(px);
        if (TextMeasure::lineWidth(m_text, f) <= width())
            return f;
    }
    f.setPixelSize(smallest);
    return f;
}

QSizeF Label::sizeThatFits(const QSizeF &bound) const
{
    if (m_lines == 1)
        return QSizeF(TextMeasure::lineWidth(m_text, m_font),
                      m_text.isEmpty() ? 0 : std::ceil(TextMeasure::lineHeight(m_font)));
    QSizeF b = bound;
    if (m_lines > 0)
        b.setHeight(qMin<qreal>(b.height() > 0 ? b.height() : TextMeasure::Unbounded,
                                m_lines * TextMeasure::lineHeight(m_font)));
    return TextMeasure::size(m_text, m_font, b,
                             m_lineBreak == LineBreak::CharWrap ? LineBreak::CharWrap : LineBreak::WordWrap);
}

void Label::sizeToFit()
{
    const QSizeF s =
        sizeThatFits(QSizeF(m_lines == 1 ? TextMeasure::Unbounded : width(), TextMeasure::Unbounded));
    resize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QStringList Label::visibleLines() const
{
    return layout().lines;
}

QStringList Label::layLines(const QFont &f) const
{
    if (m_text.isEmpty())
        return {};
    const qreal lh = TextMeasure::lineHeight(f);
    const int fit = qMax(1, int(std::floor(height() / lh + 1e-6)));
    if (m_lines == 1) {
        QString s = m_text;
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        Qt::TextElideMode mode = Qt::ElideRight;
        switch (m_lineBreak) {
        case LineBreak::TruncateHead:
            mode = Qt::ElideLeft;
            break;
        case LineBreak::TruncateMiddle:
            mode = Qt::ElideMiddle;
            break;
        case LineBreak::Clip:
        case LineBreak::WordWrap:
        case LineBreak::CharWrap:
            mode = Qt::ElideNone;
            break;
        case LineBreak::TruncateTail:
            mode = Qt::ElideRight;
            break;
        }
        // A line that fits is shown whole, as elidedText would give it, without shaping it again
        // to find out: its width comes from the shaped line it is then drawn from. elidedText
        // keeps the text when its advance, in Qt's 1/64 units, is at most the width truncated
        // to those units; a text with Qt's variant separator goes to elidedText as before.
        if (mode != Qt::ElideNone && (s.contains(QChar(0x9C)) || qRound64(ShapedLine::shared(s, f)->width() *
                                                                          64) > qint64((width() + 0.5) * 64)))
            s = QFontMetricsF(f).elidedText(s, mode, width() + 0.5);
        return {s};
    }
    const int maxLines = m_lines > 0 ? qMin(m_lines, fit) : fit;
    return TextMeasure::lines(m_text, f, width(),
                              m_lineBreak == LineBreak::CharWrap ? LineBreak::CharWrap : LineBreak::WordWrap,
                              maxLines);
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    const Layout &laid = layout();
    if (laid.lines.isEmpty())
        return;
    if (laid.shaped.empty()) {
        // Shaped on the first paint, then drawn as they are until the layout changes.
        for (const QString &line : std::as_const(laid.lines))
            laid.shaped.push_back(ShapedLine::shared(line, laid.font));
    }
    const QFontMetricsF fm(laid.font);
    const qreal lh = TextMeasure::lineHeight(laid.font);
    p.setFont(laid.font);
    p.setPen(m_textColor);
    p.setRenderHint(QPainter::TextAntialiasing);
    qreal y = (height() - laid.lines.size() * lh) / 2;
    for (size_t i = 0; i < laid.shaped.size(); ++i) {
        const qreal w = laid.shaped[i]->width();
        qreal x = 0;
        if (m_alignment & Qt::AlignHCenter)
            x = (width() - w) / 2;
        else if (m_alignment & Qt::AlignRight)
            x = width() - w;
        laid.shaped[i]->draw(p, QPointF(x, y + fm.ascent() + (lh - fm.height()) / 2));
        y += lh;
    }
}

} // namespace ui
