/*
 * Builds the service settings from the struct's defaults. Each sign key and cipher value is
 * replaced only when its environment variable is set and non-empty.
 */
#include "SimConfig.h"

#include <QtGlobal>

namespace sim {

namespace {
QString envText(const char *name, const QString &fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromUtf8(value);
}
} // namespace

SimConfig SimConfig::fromEnvironment()
{
    SimConfig config;
    config.apiSignKey = envText("MORVALINE_API_SIGN_KEY", config.apiSignKey);
    config.carBasicSignKey = envText("MORVALINE_CAR_BASIC_SIGN_KEY", config.carBasicSignKey);
    const QByteArray key = qgetenv("MORVALINE_PASSWORD_CIPHER_KEY");
    if (!key.isEmpty())
        config.passwordCipherKey = key;
    const QByteArray iv = qgetenv("MORVALINE_PASSWORD_CIPHER_IV");
    // The IV arrives as hex text and is decoded to bytes, while the key is used as raw bytes.
    if (!iv.isEmpty())
        config.passwordCipherIv = QByteArray::fromHex(iv);
    return config;
}

} // namespace sim
