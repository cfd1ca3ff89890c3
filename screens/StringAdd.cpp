/*
 * Small text helpers. Both trims share one scan that strips characters matching a predicate from
 * each end.
 */
#include "StringAdd.h"

#include "platform/TextMeasure.h"

namespace {

bool isBlank(QChar c)
{
    // Blank means a tab or any Unicode space separator; line breaks are not in that category, so
    // they stay.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool isDecimalDigit(QChar c)
{
    return c.category() == QChar::Number_DecimalDigit;
}

template<typename Pred>
QString trimBoth(const QString &s, Pred pred)
{
    // Example: "  12 " with isBlank gives start 2 and end 4, so "12". A string that matches
    // throughout becomes empty.
    qsizetype start = 0, end = s.size();
    while (start < end && pred(s.at(start)))
        ++start;
    while (end > start && pred(s.at(end - 1)))
        --end;
    return s.mid(start, end - start);
}

} // namespace

bool isNumText(const QString &text)
{
    // "12 34" loses its end digits to " ", then its blanks, leaving nothing, so it passes. "1 2 3"
    // becomes " 2 ", then "2", so it fails.
    return trimBoth(trimBoth(text, isDecimalDigit), isBlank).isEmpty();
}

QString trimming(const QString &text)
{
    return trimBoth(text, isBlank);
}

QSizeF noZero(const QSizeF &size)
{
    // Only a value of exactly 0 is replaced.
    return QSizeF(size.width() == 0 ? 1 : size.width(), size.height() == 0 ? 1 : size.height());
}

QString shownText(const QString &text, qsizetype maxLength)
{
    QString out = TextMeasure::cut(text, maxLength);
    // A null result stays null, apart from an empty one.
    if (out.isNull())
        return out; // "no message" stays so
    for (QChar &c : out) {
        // Tabs and other control characters become spaces; only '\n' is kept.
        if (c != QLatin1Char('\n') && c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return out;
}

QString textBelowTitle(const QString &title, const QString &text)
{
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    // The first line is compared trimmed with the title; a text with no line break is returned as
    // it is.
    if (title.isEmpty() || lineEnd < 0 || QStringView(text).left(lineEnd).trimmed() != title)
        return text;
    const QString below = text.mid(lineEnd + 1);
    // Example: title "登录失败" with "登录失败\n登录成功" gives "登录成功", but with "登录失败\n  " the whole text is
    // returned.
    return below.trimmed().isEmpty() ? text : below;
}
