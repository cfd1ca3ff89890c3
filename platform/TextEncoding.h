#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Conversions to and from Shift-JIS (through the C library's iconv), for text whose bytes came
// from outside in that encoding.
class TextEncoding
{
public:
    // The Shift-JIS bytes of text; nothing when a character has no Shift-JIS form.
    static std::optional<QByteArray> toShiftJis(const QString &text);
    // The text of Shift-JIS bytes; nothing when they are not valid Shift-JIS.
    static std::optional<QString> fromShiftJis(const QByteArray &bytes);
    // Whether bytes are valid UTF-8.
    static bool isValidUtf8(const QByteArray &bytes);
};
