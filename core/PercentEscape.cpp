/*
 * Percent-escapes text through its UTF-8 bytes and undoes such escapes. A constant table gives
 * each byte's output width, so encodeBytes sizes its buffer with encodedSize and then fills it
 * with encodeInto. decode checks each escape and the resulting UTF-8, and returns its input
 * unchanged on any fault.
 */
#include "PercentEscape.h"

#include <QStringDecoder>

namespace {

// 1 for the bytes that stand for themselves, 3 for those written as an escape.
struct EscapeTable
{
    unsigned char width[256];
    constexpr EscapeTable() : width()
    {
        for (int c = 0; c < 256; ++c) {
            const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                    (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
            // Every byte outside the unreserved set, including each byte of a multibyte UTF-8
            // character, takes three output bytes.
            width[c] = unreserved ? 1 : 3;
        }
    }
};
constexpr EscapeTable kEscape;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

qsizetype PercentEscape::encodedSize(const char *bytes, qsizetype size)
{
    qsizetype out = 0;
    for (qsizetype i = 0; i < size; ++i)
        out += kEscape.width[static_cast<unsigned char>(bytes[i])];
    return out;
}

char *PercentEscape::encodeInto(const char *bytes, qsizetype size, char *out)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (kEscape.width[c] == 1) {
            *out++ = char(c);
        } else {
            out[0] = '%';
            // For example, 0x20 becomes "%20".
            out[1] = hex[c >> 4];
            out[2] = hex[c & 0x0F];
            out += 3;
        }
    }
    return out;
}

QByteArray PercentEscape::encodeBytes(const QByteArray &bytes)
{
    // An uninitialized buffer is enough because encodeInto writes exactly encodedSize bytes. For
    // example, "a b" needs 1+3+1 = 5 bytes.
    QByteArray out(encodedSize(bytes.constData(), bytes.size()), Qt::Uninitialized);
    encodeInto(bytes.constData(), bytes.size(), out.data());
    return out;
}

QString PercentEscape::encode(const QString &text)
{
    if (text.isNull())
        return QString();
    return QString::fromLatin1(encodeBytes(text.toUtf8()));
}

QString PercentEscape::decode(const QString &text)
{
    if (text.isNull() || !text.contains(QLatin1Char('%')))
        return text;
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.append(in[i]);
            continue;
        }
        // A "%" among the last two bytes cannot carry two digits, so "50%" is returned as it
        // stands.
        if (i + 2 >= in.size())
            return text;
        const int hi = hexValue(in[i + 1]);
        const int lo = hexValue(in[i + 2]);
        if (hi < 0 || lo < 0)
            return text;
        out.append(char(hi * 16 + lo));
        i += 2;
    }
    // An escape that gives invalid UTF-8, such as a lone %FF, sets hasError, and the input text is
    // returned instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(out);
    if (utf8.hasError())
        return text;
    return decoded;
}

QString PercentEscape::reescape(const QString &text)
{
    return encode(decode(text));
}
