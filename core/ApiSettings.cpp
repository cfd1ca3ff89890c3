/*
 * Forwards each setting from Settings as it is, except two: the request timeout falls back to
 * DefaultRequestTimeoutMs when unset, unreadable or not positive, and the deadline grows with an
 * upload body's size.
 */
#include "ApiSettings.h"

#include "platform/Settings.h"

QString ApiSettings::dealerApiHost()
{
    return Settings::dealerApiHost();
}

QString ApiSettings::carBasicInfoHost()
{
    return Settings::carBasicInfoHost();
}

QString ApiSettings::apiSignKey()
{
    return Settings::apiSignKey();
}

QString ApiSettings::carBasicSignKey()
{
    return Settings::carBasicSignKey();
}

QByteArray ApiSettings::passwordCipherKey()
{
    return Settings::passwordCipherKey();
}

QByteArray ApiSettings::passwordCipherIv()
{
    return Settings::passwordCipherIv();
}

QStringList ApiSettings::webDeskHosts()
{
    return Settings::webDeskHosts();
}

int ApiSettings::requestTimeoutMs()
{
    // Not one of the shared build settings: a local tuning knob read from the environment.
    bool ok = false;
    const int ms = Settings::requestTimeoutMs(&ok);
    return ok && ms > 0 ? ms : DefaultRequestTimeoutMs;
}

qint64 ApiSettings::replyLimitBytes()
{
    return Settings::replyLimitBytes();
}

qint64 ApiSettings::photoReplyLimitBytes()
{
    return Settings::photoReplyLimitBytes();
}

qint64 ApiSettings::requestDeadlineMs(qint64 bodyBytes)
{
    const qint64 base = Settings::requestDeadlineMs();
    // No body, or a negative size, adds nothing to the base deadline.
    if (bodyBytes <= 0)
        return base;
    // Multiplying by 1000 before dividing keeps the extra time in milliseconds: with a 30000 ms
    // base, a 2,000,000-byte body and a minimum of 100,000 bytes per second, the deadline is 30000
    // + 20000 = 50000.
    return base + bodyBytes * 1000 / Settings::uploadMinBytesPerSecond();
}
