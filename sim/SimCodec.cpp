/*
 * Implements the service side of the protocol's text handling: percent decoding and encoding of
 * query and form values, splitting raw a=b pairs, upper-case MD5 hex digests, and DES-CBC password
 * encryption with PKCS #7 padding through nettle. decodeText chains percentDecode with a strict
 * UTF-8 read. Both password functions reject a key or IV that is not exactly one DES key or block
 * long, and each decoder reports bad input as an empty optional.
 */
#include "SimCodec.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <nettle/cbc.h>
#include <nettle/des.h>

namespace sim {

namespace {
// Value of one hexadecimal digit in either case, or -1, which callers treat as a broken escape.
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

// The unreserved characters of RFC 3986; every other byte has to travel as %XX.
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Stateless decoding of the whole buffer. Any invalid or truncated sequence sets hasError, and the
// text is dropped.
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
} // namespace

std::optional<QByteArray> SimCodec::percentDecode(const QByteArray &raw, bool plusIsSpace)
{
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '%') {
            // An escape needs two more bytes. In "a%4" the % sits at index 1, and index 3 equals
            // the size, so the whole value is refused.
            if (i + 2 >= raw.size())
                return std::nullopt;
            const int hi = hexValue(raw.at(i + 1));
            const int lo = hexValue(raw.at(i + 2));
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the byte A. An escaped "%2B" stays a plus even when
            // plusIsSpace is set.
            out.append(char(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.append(' ');
        } else {
            out.append(c);
        }
    }
    return out;
}

std::optional<QString> SimCodec::decodeText(const QByteArray &raw, bool plusIsSpace)
{
    const auto bytes = percentDecode(raw, plusIsSpace);
    if (!bytes)
        return std::nullopt;
    return strictUtf8(*bytes);
}

bool SimCodec::isFullyEscaped(const QByteArray &raw)
{
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const unsigned char c = raw.at(i);
        if (c == '%') {
            // A bare "+" or space counts as unescaped here, so a value passes only if it spells
            // them as %2B or %20.
            if (i + 2 >= raw.size() || hexValue(raw.at(i + 1)) < 0 || hexValue(raw.at(i + 2)) < 0)
                return false;
            i += 2;
        } else if (!isUnreserved(c)) {
            return false;
        }
    }
    return true;
}

QByteArray SimCodec::percentEncode(const QString &text)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out;
    for (const unsigned char c : text.toUtf8()) {
        if (isUnreserved(c)) {
            out.append(char(c));
        } else {
            out.append('%');
            // High and low nibble of each UTF-8 byte. A space (0x20) becomes %20, and a multi-byte
            // character gives one escape per byte.
            out.append(digits[c >> 4]);
            out.append(digits[c & 0x0F]);
        }
    }
    return out;
}

SimCodec::RawPairs SimCodec::splitPairs(const QByteArray &text)
{
    RawPairs pairs;
    for (const QByteArray &piece : text.split('&')) {
        if (piece.isEmpty())
            continue;
        // Only the first = splits, so "a=b=c" gives key a and value b=c.
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0)
            pairs.append({piece, QByteArray()});
        else
            pairs.append({piece.left(eq), piece.mid(eq + 1)});
    }
    return pairs;
}

QByteArray SimCodec::md5Upper(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
}

std::optional<QString> SimCodec::decryptPassword(const QByteArray &base64, const QByteArray &key,
                                                 const QByteArray &iv)
{
    if (key.size() != DES_KEY_SIZE || iv.size() != DES_BLOCK_SIZE)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // The ciphertext must be non-empty whole DES blocks, which also gives plain.back() below a
    // byte to read.
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % DES_BLOCK_SIZE != 0)
        return std::nullopt;
    const QByteArray cipher = decoded.decoded;

    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    // The IV is copied because nettle's CBC routine updates its IV buffer as it goes.
    QByteArray ivCopy = iv;
    QByteArray plain(cipher.size(), '\0');
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func *>(des_decrypt), DES_BLOCK_SIZE,
                reinterpret_cast<uint8_t *>(ivCopy.data()), size_t(cipher.size()),
                reinterpret_cast<uint8_t *>(plain.data()),
                reinterpret_cast<const uint8_t *>(cipher.constData()));

    // PKCS #7: the last byte gives the pad length, 1 to 8, and each of those bytes must equal it.
    // Otherwise the key, the IV or the data was wrong.
    const int pad = static_cast<unsigned char>(plain.back());
    if (pad < 1 || pad > DES_BLOCK_SIZE)
        return std::nullopt;
    for (qsizetype i = plain.size() - pad; i < plain.size(); ++i) {
        if (static_cast<unsigned char>(plain.at(i)) != pad)
            return std::nullopt;
    }
    plain.chop(pad);
    return strictUtf8(plain);
}

QByteArray SimCodec::encryptPassword(const QString &password, const QByteArray &key, const QByteArray &iv)
{
    // An empty result marks a wrong key or IV length.
    if (key.size() != DES_KEY_SIZE || iv.size() != DES_BLOCK_SIZE)
        return QByteArray();
    QByteArray plain = password.toUtf8();
    // Padding is always added. 5 bytes get 3 bytes of value 3, and 8 bytes get a whole extra block
    // of eight 8s, which is the form decryptPassword checks.
    const int pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    plain.append(QByteArray(pad, char(pad)));

    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    QByteArray ivCopy = iv;
    QByteArray cipher(plain.size(), '\0');
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func *>(des_encrypt), DES_BLOCK_SIZE,
                reinterpret_cast<uint8_t *>(ivCopy.data()), size_t(plain.size()),
                reinterpret_cast<uint8_t *>(cipher.data()),
                reinterpret_cast<const uint8_t *>(plain.constData()));
    return cipher.toBase64();
}

} // namespace sim
