#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The password cipher: DES in CBC mode with PKCS #7 padding, Base64 text of the result.
// Despite its name, decryptUseDES() encrypts; the name is the one callers know it by.
class DecryptUseDES
{
public:
    static constexpr int OutputLimit = 1024; // bytes of cipher text the cipher may produce

    static DecryptUseDES &sharedDecryptUseDES();

    // Encrypts the UTF-8 bytes of text with the PasswordCipherKey/PasswordCipherIv settings;
    // a null QString when the text needs more than OutputLimit bytes or the cipher fails.
    QString decryptUseDES(const QString &text) const;

    // The same with explicit key material: key and iv must be 8 bytes each.
    static std::optional<QByteArray> encrypt(const QByteArray &plain, const QByteArray &key,
                                             const QByteArray &iv);
    static QString encryptToBase64(const QString &text, const QByteArray &key, const QByteArray &iv);

private:
    DecryptUseDES() = default;
};
