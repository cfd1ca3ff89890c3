#pragma once

#include "View.h"
#include "platform/TextMeasure.h"

#include <QFont>

#include <memory>

namespace ui {

// A text label: one line by default (truncated at the tail), or up to numberOfLines lines
// (0 = as many as needed), wrapped by words; the text block is centred vertically.
class Label : public View
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QRectF &frame, QWidget *parent = nullptr);
    ~Label() override;

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setFont(const QFont &font);
    QFont font() const { return m_font; }
    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    void setTextAlignment(Qt::Alignment alignment);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setNumberOfLines(int lines);
    int numberOfLines() const { return m_lines; }
    void setLineBreakMode(LineBreak mode);
    LineBreak lineBreakMode() const { return m_lineBreak; }
    // Shrinks the font of a one-line text down to minimumScaleFactor (0..1) of its size to fit.
    void setAdjustsFontSizeToFitWidth(bool adjust);
    bool adjustsFontSizeToFitWidth() const { return m_adjust; }
    void setMinimumScaleFactor(qreal factor);
    qreal minimumScaleFactor() const { return m_minScale; }

    // The size the text needs within the given size (its lines and width, as drawn).
    QSizeF sizeThatFits(const QSizeF &bound) const;
    // Resizes the label to its text, keeping its origin.
    void sizeToFit();
    // The lines as they are drawn in the current frame.
    QStringList visibleLines() const;
    // The font as drawn (smaller than font() when the text was shrunk to fit).
    QFont drawnFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The text as drawn in the current frame: its font, lines and their shaped glyphs. Laid out
    // on the first paint or query after a change of the text, the font, the size or the line
    // settings, and kept until the next such change (a repaint lays nothing out again).
    struct Layout;
    const Layout &layout() const;
    void invalidateLayout();
    QFont fittedFont() const;
    QStringList layLines(const QFont &font) const;

    mutable std::unique_ptr<Layout> m_layout;
    QString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_lines = 1;
    LineBreak m_lineBreak = LineBreak::TruncateTail;
    bool m_adjust = false;
    qreal m_minScale = 0;
};

} // namespace ui
