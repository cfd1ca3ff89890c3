#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings the API client reads at run time (hosts, sign keys, cipher key and IV, the
// web-desk hosts, the request inactivity limit), in the form the client needs them.
class ApiSettings
{
public:
    static QString dealerApiHost();
    static QString carBasicInfoHost();
    static QString apiSignKey();
    static QString carBasicSignKey();
    static QByteArray passwordCipherKey(); // the key's UTF-8 bytes
    static QByteArray passwordCipherIv(); // 8 bytes (the setting holds 16 hex digits)
    static QStringList webDeskHosts();
    // A request that makes no progress for this long fails as a transport failure.
    static int requestTimeoutMs();
    static constexpr int DefaultRequestTimeoutMs = 60000;
    // The largest reply of a JSON call and of a photo download, in bytes.
    static qint64 replyLimitBytes();
    static qint64 photoReplyLimitBytes();
    // How long a call may take in all: the deadline setting, and for an upload of `bodyBytes`
    // that much more as the body takes at the slowest upload rate allowed.
    static qint64 requestDeadlineMs(qint64 bodyBytes = 0);
};
