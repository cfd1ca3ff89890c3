#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

// How a text that does not fit its width breaks over lines or is cut.
enum class LineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// The one text measurer (needs a QGuiApplication): the labels and buttons draw with it, the
// screens size their frames with it and the records' size helper answers with it, so that a text
// measured for a frame is drawn in exactly that frame.
class TextMeasure
{
public:
    // Width or height at or above this counts as unbounded.
    static constexpr qreal Unbounded = 1e7;

    // The size the text needs in the font within the bounding size, wrapping over lines (by words,
    // or by characters with CharWrap); whole lines only, as many as fit the bounding height (at
    // least one). Both sides are rounded up; an empty text measures 0 × 0.
    static QSizeF size(const QString &text, const QFont &font, const QSizeF &bound,
                       LineBreak mode = LineBreak::WordWrap);
    // The width of the text on one line (rounded up).
    static qreal lineWidth(const QString &text, const QFont &font);
    // Height of one line of the font.
    static qreal lineHeight(const QFont &font);
    // The text broken into lines within the width; at most maxLines (0 = any), the last line
    // truncated with "…" when text remains.
    static QStringList lines(const QString &text, const QFont &font, qreal width, LineBreak mode,
                             int maxLines);

    // Every text is laid out from at most its first MaxLaidOutLength characters: a text from
    // the service may be megabytes without a space, and laying that out takes seconds to
    // minutes. Nothing on a 320-point screen shows more.
    static constexpr qsizetype MaxLaidOutLength = 4096;
    // The text cut to at most `maxLength` characters (never half a character), ending in "…"
    // when it was cut.
    static QString cut(const QString &text, qsizetype maxLength = MaxLaidOutLength);
};
