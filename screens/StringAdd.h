#pragma once

#include <QSizeF>
#include <QString>

// Text helpers used by numeric fields, the toast, the loading popup, the marquee and the failure
// alerts.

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

// A failure's text as shown below an alert's title that already says what failed ("登录失败"):
// without its first line when that line is the title. A toast has no title and shows the failure
// as it is. The client puts what failed before a reply text that
// reads as a success, so that the text alone never does ("登录失败\n登录成功"); below the title
// that line is said twice, and the service's message ("登录成功") is the body. A text with
// nothing after that line, or another first line, is the body as it is.
QString textBelowTitle(const QString &title, const QString &text);
