#pragma once

#include <QSizeF>
#include <QString>

// Text helpers used by numeric fields, the toast, the loading popup and the marquee.

// Whether the text is digits: decimal digits are removed from both ends, then spaces and tabs
// from both ends, and nothing may be left ("12", "  12", "12 34" and "" pass; "1.5", "1 2 3" fail).
bool isNumText(const QString &text);
// The text without spaces and tabs at both ends (line breaks stay).
QString trimming(const QString &text);
// The size with a width or height of exactly 0 replaced by 1.
QSizeF noZero(const QSizeF &size);

// A text from the service as an alert, toast or label may show it: at most `maxLength`
// characters (never half a character, "…" at the end when cut), control characters other than
// line breaks as spaces. The service's messages are a line or two; a reply that sends megabytes
// must not hold the screen while it is laid out.
constexpr qsizetype ShownTextLength = 500;
QString shownText(const QString &text, qsizetype maxLength = ShownTextLength);
