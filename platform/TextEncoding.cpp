/*
 * Shift-JIS conversion goes through iconv: convert() runs the whole input through one conversion
 * descriptor into a growing buffer, and returns nothing on any conversion error. The UTF-8 check
 * uses Qt's decoder instead.
 */
#include "TextEncoding.h"

#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>

namespace {
constexpr char kShiftJis[] = "SHIFT_JIS";

std::optional<QByteArray> convert(const char *to, const char *from, const QByteArray &in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out;
    // A first guess of four output bytes per input byte plus 16; for a 3-byte input, 28 bytes.
    out.resize(in.size() * 4 + 16);
    char *inPtr = const_cast<char *>(in.constData());
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            // The output buffer is full: it is doubled, and iconv continues from the point it had
            // reached.
            if (errno == E2BIG) {
                const qsizetype used = outPtr - out.data();
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = size_t(out.size() - used);
                continue;
            }
            ok = false; // EILSEQ (no form / invalid sequence) or EINVAL (cut short)
            break;
        }
    }
    // A call with no input flushes any closing shift sequence. An empty input skips the loop and
    // comes back as an empty array, not as nothing.
    if (ok && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
        ok = false;
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    // Shrinks the buffer to the bytes actually written.
    out.resize(outPtr - out.data());
    return out;
}
} // namespace

std::optional<QByteArray> TextEncoding::toShiftJis(const QString &text)
{
    return convert(kShiftJis, "UTF-8", text.toUtf8());
}

std::optional<QString> TextEncoding::fromShiftJis(const QByteArray &bytes)
{
    const auto utf8 = convert("UTF-8", kShiftJis, bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

bool TextEncoding::isValidUtf8(const QByteArray &bytes)
{
    // The decoding runs when its result becomes a QString; hasError() tells of it afterwards.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}
