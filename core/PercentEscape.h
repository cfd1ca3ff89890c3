#pragma once

#include <QByteArray>
#include <QString>

// Percent escaping as the dealer service expects it in queries and forms.
//
// encode(): every character except the ASCII letters, the digits and "-", ".", "_", "~"
// becomes the escapes of its UTF-8 bytes, two upper-case hexadecimal digits each.
// A null text gives a null text ("no result").
//
// decode(): undoes percent escapes (UTF-8). When the escapes do not form valid UTF-8, or a
// "%" is not followed by two hexadecimal digits, the text is returned unchanged, so a typed
// "%" survives as a literal character and is escaped by encode() afterwards.
//
// reescape(): decode() then encode(); what the sign-in operations do with the user name and
// the password parameter.
class PercentEscape
{
public:
    static QString encode(const QString &text);
    static QByteArray encodeBytes(const QByteArray &bytes);
    // The length encodeBytes gives, and the escaping written at `out` (room for that length).
    static qsizetype encodedSize(const char *bytes, qsizetype size);
    static char *encodeInto(const char *bytes, qsizetype size, char *out);
    static QString decode(const QString &text);
    static QString reescape(const QString &text);
};
