#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace sim {

// Text codecs of the service's side of the protocol: percent decoding, query and form
// splitting, the upper-case MD5 signs and the DES password decryption.
class SimCodec
{
public:
    using RawPairs = QList<QPair<QByteArray, QByteArray>>;

    // Undoes %XX escapes; with plusIsSpace a "+" reads as a space (as a web server reads a
    // query or a form). Returns nothing for a broken escape ("%G1", a trailing "%").
    static std::optional<QByteArray> percentDecode(const QByteArray &raw, bool plusIsSpace = true);
    // Decodes and reads the bytes as UTF-8; nothing for a broken escape or invalid UTF-8.
    static std::optional<QString> decodeText(const QByteArray &raw, bool plusIsSpace = true);
    // True when the text holds only ASCII letters, digits, "-", ".", "_", "~" and %XX escapes,
    // that is, when the sender escaped every other byte.
    static bool isFullyEscaped(const QByteArray &raw);
    // The reference escaping of the protocol (UTF-8, upper-case hex, unreserved kept).
    static QByteArray percentEncode(const QString &text);

    // Splits "a=1&b=2" (no leading "?") into raw, still-escaped pairs in order. A piece without
    // "=" gives an empty value; empty pieces ("a=1&&b=2", a lone "?") are skipped.
    static RawPairs splitPairs(const QByteArray &text);

    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static QByteArray md5Upper(const QByteArray &bytes);

    // Base64 text -> DES-CBC (PKCS #7) -> UTF-8 text. Nothing when the Base64, the padding,
    // the key/IV length or the UTF-8 is wrong.
    static std::optional<QString> decryptPassword(const QByteArray &base64, const QByteArray &key,
                                                  const QByteArray &iv);
    // The inverse, for tests and seed tooling.
    static QByteArray encryptPassword(const QString &password, const QByteArray &key, const QByteArray &iv);
};

} // namespace sim
