/*
 * Encrypts text with DES in CBC mode and PKCS #7 padding. encrypt() checks the key and IV sizes,
 * pads the input and runs the cipher. encryptToBase64() passes it the UTF-8 bytes and returns
 * Base64 text. decryptUseDES() takes its key and IV from ApiSettings. One shared instance is
 * reached through sharedDecryptUseDES().
 */
#include "DecryptUseDES.h"

#include "ApiSettings.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

DecryptUseDES &DecryptUseDES::sharedDecryptUseDES()
{
    static DecryptUseDES instance;
    return instance;
}

std::optional<QByteArray> DecryptUseDES::encrypt(const QByteArray &plain, const QByteArray &key,
                                                 const QByteArray &iv)
{
    if (key.size() != DES_KEY_SIZE || iv.size() != DES_BLOCK_SIZE)
        return std::nullopt;
    // Padding is always 1 to 8 bytes: a 13-byte text gets 3 bytes of value 3 (16 in all), and an
    // 8-byte text gets a whole extra block of eight 8s (16 in all).
    const qsizetype padding = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    const qsizetype total = plain.size() + padding;
    if (total > OutputLimit)
        return std::nullopt;

    QByteArray input = plain;
    input.append(QByteArray(padding, char(padding)));

    des_ctx ctx;
    // A weak key still yields a usable schedule; the key is a shared setting, so it is used
    // as configured rather than refused here.
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));

    // cbc_encrypt updates the IV buffer it is given as it goes, so a mutable local copy is used
    // and the caller's iv stays as it was.
    uint8_t ivBytes[DES_BLOCK_SIZE];
    memcpy(ivBytes, iv.constData(), DES_BLOCK_SIZE);
    QByteArray out(total, Qt::Uninitialized);
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func *>(des_encrypt), DES_BLOCK_SIZE, ivBytes,
                size_t(total), reinterpret_cast<uint8_t *>(out.data()),
                reinterpret_cast<const uint8_t *>(input.constData()));
    return out;
}

QString DecryptUseDES::encryptToBase64(const QString &text, const QByteArray &key, const QByteArray &iv)
{
    const auto cipher = encrypt(text.toUtf8(), key, iv);
    if (!cipher)
        return QString();
    return QString::fromLatin1(cipher->toBase64());
}

QString DecryptUseDES::decryptUseDES(const QString &text) const
{
    return encryptToBase64(text, ApiSettings::passwordCipherKey(), ApiSettings::passwordCipherIv());
}
