#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Build settings: service hosts, signature keys, the password cipher and the platform services'
// application keys. Each value is looked up, first hit wins, in:
//   1. a programmatic override (setOverride, for tests),
//   2. the environment variable MORVALINE_<UPPER_SNAKE_NAME> (e.g. MORVALINE_DEALER_API_HOST),
//   3. the INI file named by MORVALINE_SETTINGS, else $MORVALINE_HOME/morvaline.ini, key in the
//      [morvaline] section spelled like the setting (e.g. DealerApiHost),
//   4. the built-in demo default, which points at the local service on 127.0.0.1:8808.
class Settings
{
public:
    // Setting names.
    static inline const QString DealerApiHost = QStringLiteral("DealerApiHost");
    static inline const QString CarBasicInfoHost = QStringLiteral("CarBasicInfoHost");
    static inline const QString ApiSignKey = QStringLiteral("ApiSignKey");
    static inline const QString CarBasicSignKey = QStringLiteral("CarBasicSignKey");
    static inline const QString PasswordCipherKey = QStringLiteral("PasswordCipherKey");
    static inline const QString PasswordCipherIv = QStringLiteral("PasswordCipherIv");
    static inline const QString WebDeskHosts = QStringLiteral("WebDeskHosts");
    static inline const QString AnalyticsAppKey = QStringLiteral("AnalyticsAppKey");
    static inline const QString PerformanceAppId = QStringLiteral("PerformanceAppId");
    static inline const QString WeChatAppId = QStringLiteral("WeChatAppId");
    static inline const QString WeChatAppSecret = QStringLiteral("WeChatAppSecret");
    static inline const QString WeiboAppKey = QStringLiteral("WeiboAppKey");
    static inline const QString FeedbackAppKey = QStringLiteral("FeedbackAppKey");
    static inline const QString WifiInterface = QStringLiteral("WifiInterface");
    static inline const QString WifiShareMaxFileMegabytes = QStringLiteral("WifiShareMaxFileMegabytes");
    static inline const QString CameraFrames = QStringLiteral("CameraFrames");
    static inline const QString ReplyLimitKilobytes = QStringLiteral("ReplyLimitKilobytes");
    static inline const QString PhotoReplyLimitKilobytes = QStringLiteral("PhotoReplyLimitKilobytes");
    static inline const QString RequestDeadlineSeconds = QStringLiteral("RequestDeadlineSeconds");
    static inline const QString UploadMinKilobytesPerSecond = QStringLiteral("UploadMinKilobytesPerSecond");
    static inline const QString SignInDeadlineSeconds = QStringLiteral("SignInDeadlineSeconds");

    // Typed accessors.
    static QString dealerApiHost(); // "host[:port]"
    static QString carBasicInfoHost(); // "host[:port]"
    static QString apiSignKey(); // 36 characters, GUID form
    static QString carBasicSignKey(); // 10 characters
    static QByteArray passwordCipherKey(); // 8 bytes (DES key)
    static QByteArray passwordCipherIv(); // 8 bytes, written as 16 hex digits
    static QStringList webDeskHosts(); // "host[:port]" entries, trimmed, lower-cased
    static QString analyticsAppKey();
    static QString performanceAppId();
    static QString weChatAppId();
    static QString weChatAppSecret();
    static QString weiboAppKey();
    static QString feedbackAppKey();
    // The network interface the Wi-Fi photo share serves on (e.g. "wlan0", "lo"); empty picks
    // the first wireless interface.
    static QString wifiInterface();
    // The largest file a desktop may store into the shared album, in bytes (the setting is in
    // megabytes, 1 to 4096; default 64).
    static qint64 wifiShareMaxFileBytes();
    // A folder of pictures that camera screens show in place of a camera; empty for the camera.
    static QString cameraFrames();
    // The largest reply the services' JSON calls may send, in bytes (the setting is in KiB, 16
    // to 1048576; default 8192): a longer one fails as a transport failure.
    static qint64 replyLimitBytes();
    // The same for a photo download (KiB, 16 to 4194304; default 32768).
    static qint64 photoReplyLimitBytes();
    // How long a call may take in all, in milliseconds (the setting is in seconds, 1 to 86400;
    // default 90), however steadily its bytes come.
    static qint64 requestDeadlineMs();
    // The slowest upload a call's deadline allows for: an upload's deadline grows by its size
    // at this rate (KiB per second, 1 to 1048576; default 16).
    static qint64 uploadMinBytesPerSecond();
    // How long the calls of a sign-in before the home screen (the version check, then the
    // sign-in itself; at start-up or on the button) may take together, in milliseconds (the
    // setting is in seconds, 1 to 600; default 15): past it the sign-in fails with its text.
    static qint64 signInDeadlineMs();

    // The rest of the process environment the application reads, all of it here. These are not
    // settings of the table above (no INI key, no override): each reads its own variable as the
    // process was started, under the name given.
    // MORVALINE_HOME: the data folder; empty when unset or empty.
    static QString dataHome();
    // MORVALINE_PICTURES_DIR: the album's folder; empty when unset or empty.
    static QString picturesFolder();
    // MORVALINE_SECRET_BACKEND, trimmed and lower-cased ("file", "keyring"; empty when unset).
    static QString secretBackend();
    // Whether DBUS_SESSION_BUS_ADDRESS is set and not empty.
    static bool hasSessionBus();
    // Whether MORVALINE_SCREEN is "480" (the small phone profile).
    static bool smallScreen();
    // MORVALINE_BINARY_DIR, where the galleries write their pictures; "." when unset.
    static QString binaryFolder();
    // MORVALINE_REQUEST_TIMEOUT_MS as a whole number; *ok false when unset or not a number.
    static int requestTimeoutMs(bool *ok);
    // MORVALINE_EXIT_AT: the screen the start-up probe ends the process at ("login", "home",
    // "shop"); empty when unset.
    static QByteArray startupExitAt();
    // MORVALINE_EXIT_AFTER_MS as a whole number; *ok false when unset or not a number.
    static int startupExitAfterMs(bool *ok);
    // MORVALINE_SNAPSHOT: where the start-up probe saves the window's picture; empty when unset.
    static QString startupSnapshotPath();
    // Whether QTWEBENGINE_DISABLE_SANDBOX is set (to anything).
    static bool webEngineSandboxChosen();
    // Whether QT_XCB_GL_INTEGRATION is set (to anything).
    static bool xcbGlIntegrationChosen();

    // Any setting by name (one of the names above); empty for an unknown name.
    static QString value(const QString &name);
    static QString defaultValue(const QString &name);
    static QStringList names();
    // Environment variable of a setting: "MORVALINE_" + upper snake case of its name.
    static QString environmentVariable(const QString &name);
    // The INI file consulted (MORVALINE_SETTINGS or $MORVALINE_HOME/morvaline.ini).
    static QString iniFilePath();

    // Test hooks.
    static void setOverride(const QString &name, const QString &value);
    static void clearOverrides();
    // Forgets the cached INI content (it is read once, on first use).
    static void reload();
};
