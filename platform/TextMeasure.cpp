/*
 * TextMeasure lays text out with QTextLayout to get its size in a font, or the text of each
 * wrapped line. layoutLines splits the text at newlines and records each laid-out line's start in
 * the whole text, its length and its natural width. size() and lines() both cut the text first and
 * then build on that list. size() keeps a bounded cache on the application's main thread only.
 */
#include "TextMeasure.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QThread>

#include <cmath>

namespace {

struct LaidLine
{
    int start;
    int length;
    qreal width;
};

QList<LaidLine> layoutLines(const QString &text, const QFont &font, qreal width, LineBreak mode)
{
    QList<LaidLine> out;
    // A width of zero or less, or at least Unbounded, turns wrapping off, so each paragraph
    // becomes one line.
    const bool unbounded = width <= 0 || width >= TextMeasure::Unbounded;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    int offset = 0;
    for (const QString &para : paragraphs) {
        if (para.isEmpty()) {
            // An empty paragraph still takes one line of height; the offset moves past its
            // newline.
            out.append({offset, 0, 0});
            offset += 1;
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption opt;
        opt.setWrapMode(unbounded
                            ? QTextOption::NoWrap
                            : (mode == LineBreak::CharWrap ? QTextOption::WrapAnywhere
                                                           : QTextOption::WrapAtWordBoundaryOrAnywhere));
        layout.setTextOption(opt);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(unbounded ? TextMeasure::Unbounded : width);
            // textStart is relative to the paragraph, so the paragraph's offset makes it an index
            // into the whole text.
            out.append({offset + line.textStart(), line.textLength(), line.naturalTextWidth()});
        }
        layout.endLayout();
        offset += para.size() + 1;
    }
    return out;
}

} // namespace

qreal TextMeasure::lineHeight(const QFont &font)
{
    return QFontMetricsF(font).lineSpacing();
}

// A longer text keeps maxLength − 1 characters plus an ellipsis; with 5, "abcdefg" becomes
// "abcd…". A high surrogate at the cut is dropped too, so no half pair stays.
QString TextMeasure::cut(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype keep = qMax<qsizetype>(0, maxLength - 1);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

qreal TextMeasure::lineWidth(const QString &text, const QFont &font)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(cut(text)));
}

namespace {

struct SizeKey
{
    QString text;
    QFont font;
    QSizeF bound;
    LineBreak mode;
    friend bool operator==(const SizeKey &a, const SizeKey &b)
    {
        return a.mode == b.mode && a.bound.width() == b.bound.width() &&
               a.bound.height() == b.bound.height() && a.text == b.text && a.font == b.font;
    }
    // Hashes exactly the fields that == compares, so equal keys land in the same bucket.
    friend size_t qHash(const SizeKey &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.text, k.font, k.bound.width(), k.bound.height(), int(k.mode));
    }
};

// The size of a text already cut to what is laid out.
QSizeF measure(const QString &text, const QFont &font, const QSizeF &bound, LineBreak mode)
{
    const QList<LaidLine> laid = layoutLines(text, font, bound.width(), mode);
    const qreal lh = TextMeasure::lineHeight(font);
    constexpr qreal Unbounded = TextMeasure::Unbounded;
    // For example, with a line height of 20 and a bound height of 50, floor(2.5) keeps 2 lines and
    // the height is 40. There is always at least one line; the 1e-6 keeps a height such as
    // 59.9999999 from losing its third line.
    qsizetype count = laid.size();
    if (bound.height() > 0 && bound.height() < Unbounded)
        count = qMin<qsizetype>(count, qMax<qsizetype>(1, qsizetype(std::floor(bound.height() / lh + 1e-6))));
    qreal w = 0;
    for (qsizetype i = 0; i < count; ++i)
        w = qMax(w, laid[i].width);
    if (bound.width() > 0 && bound.width() < Unbounded)
        w = qMin(w, bound.width());
    // The small epsilon keeps rounding noise, such as 40.0000001, from raising the result to the
    // next whole number.
    return QSizeF(std::ceil(w - 1e-6), std::ceil(count * lh - 1e-6));
}

} // namespace

QSizeF TextMeasure::size(const QString &whole, const QFont &font, const QSizeF &bound, LineBreak mode)
{
    if (whole.isEmpty())
        return QSizeF(0, 0);
    const QString text = cut(whole);
    const QCoreApplication *app = QCoreApplication::instance();
    // The cache has no lock, so other threads, or a process with no application object, measure
    // every time.
    if (!app || QThread::currentThread() != app->thread())
        return measure(text, font, bound, mode);
    // The main thread's last few hundred answers: a screen sizes the same texts in the same fonts
    // each time it is built (a detail's feature names, a list's captions), and laying a text out
    // costs far more than looking it up.
    static QCache<SizeKey, QSizeF> sizes(512);
    SizeKey key{text, font, bound, mode};
    if (const QSizeF *found = sizes.object(key))
        return *found;
    const QSizeF s = measure(text, font, bound, mode);
    // QCache takes ownership of the new QSizeF. Each entry costs 1 against the 512, and it drops
    // the least recently used entries when full.
    sizes.insert(std::move(key), new QSizeF(s));
    return s;
}

QStringList TextMeasure::lines(const QString &whole, const QFont &font, qreal width, LineBreak mode,
                               int maxLines)
{
    QStringList out;
    if (whole.isEmpty())
        return out;
    const QString text = cut(whole);
    const QList<LaidLine> laid = layoutLines(text, font, width, mode);
    // A maxLines of zero or less means no limit.
    const bool limited = maxLines > 0 && laid.size() > maxLines;
    const qsizetype count = limited ? maxLines : laid.size();
    for (qsizetype i = 0; i < count; ++i) {
        QString s = text.mid(laid[i].start, laid[i].length);
        while (s.endsWith(QLatin1Char('\n')))
            s.chop(1);
        out.append(s);
    }
    if (limited && !out.isEmpty()) {
        // The last kept line is replaced by everything from its start to the end, with newlines
        // turned into spaces, then elided to fit the width, so the cut-off text is marked on that
        // line.
        QString rest = text.mid(laid[count - 1].start);
        rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out.last() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
    }
    return out;
}
