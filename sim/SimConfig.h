#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// Settings of the local dealer and catalogue service. The keys are shared with the app
// (same names and defaults as the app's settings); the service reads them with its own code.
struct SimConfig
{
    QString apiSignKey = QStringLiteral("6F1C2A9E-3B7D-4E58-9A21-C0D4E7F81B36");
    QString carBasicSignKey = QStringLiteral("mv7Qk2Lp9x");
    QByteArray passwordCipherKey = QByteArrayLiteral("mvDes#8k"); // 8 bytes
    QByteArray passwordCipherIv = QByteArray::fromHex("1234567890ABCDEF"); // 8 bytes

    int tokenLifetimeSeconds = 3600; // a token issued now goes stale after this
    int webDeskCodeLifetimeSeconds = 300; // a web-desk sign-in code can be used this long
    QString dataFile; // SQLite file of the service; empty: memory only
    bool logToStderr = true; // one line per request on stderr
    qint64 serverClockOffsetSeconds = 0; // the service's clock minus the machine's clock
    // Answers given on one connection before the service closes it (the HTTP library's own 5):
    // a benchmark of the application's own time raises it, as a production server keeps
    // connections for many more requests.
    int keepAliveRequests = 5;

    // Defaults above, overridden by MORVALINE_API_SIGN_KEY, MORVALINE_CAR_BASIC_SIGN_KEY,
    // MORVALINE_PASSWORD_CIPHER_KEY and MORVALINE_PASSWORD_CIPHER_IV (16 hex digits).
    static SimConfig fromEnvironment();
};

} // namespace sim
