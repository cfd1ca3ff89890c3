/*
 * Settings resolves each named setting in a fixed order: a test override, then the environment
 * variable derived from its name, then the INI file, then the table's built-in text. The typed
 * accessors turn that text into the form callers use, and some check it. Overrides and the INI
 * content are shared state behind one mutex. The INI file is read once, on the first lookup that
 * reaches it, and read again only after reload(). The last block reads other process environment
 * variables directly and takes no part in that lookup.
 */
#include "Settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <algorithm>

namespace {
// One row of the settings table: the setting's name and its built-in text, used when no override,
// environment variable or INI key gives one.
struct Entry
{
    // A reference to one of the class's static name strings, so findEntry compares against the
    // very strings callers pass.
    const QString &name;
    const char *defaultValue;
};

// Built once, on first call. Its order fixes the order of names() and of environmentNames(), which
// is indexed by row position.
const QList<Entry> &entries()
{
    static const QList<Entry> list = {
        {Settings::DealerApiHost, "127.0.0.1:8808"},
        {Settings::CarBasicInfoHost, "127.0.0.1:8808"},
        {Settings::ApiSignKey, "6F1C2A9E-3B7D-4E58-9A21-C0D4E7F81B36"},
        {Settings::CarBasicSignKey, "mv7Qk2Lp9x"},
        {Settings::PasswordCipherKey, "mvDes#8k"},
        {Settings::PasswordCipherIv, "1234567890ABCDEF"},
        {Settings::WebDeskHosts, "127.0.0.1:8808"},
        {Settings::AnalyticsAppKey, "5f8f1dff6614434e327062a7"},
        {Settings::PerformanceAppId, "0c9e8d7f6a5b4c3d2e1f0a9b8c7d6e5f"},
        {Settings::WeChatAppId, "wx0000000000000000"},
        {Settings::WeChatAppSecret, "00000000000000000000000000000000"},
        {Settings::WeiboAppKey, "0000000000"},
        {Settings::FeedbackAppKey, "5f8f1dff6614434e327062a7"},
        {Settings::WifiInterface, ""},
        {Settings::WifiShareMaxFileMegabytes, "64"},
        {Settings::CameraFrames, ""},
        {Settings::ReplyLimitKilobytes, "8192"},
        {Settings::PhotoReplyLimitKilobytes, "32768"},
        {Settings::RequestDeadlineSeconds, "90"},
        {Settings::UploadMinKilobytesPerSecond, "16"},
        {Settings::SignInDeadlineSeconds, "15"},
    };
    return list;
}

// Guards g_overrides, g_iniLoaded and g_ini; value(), setOverride(), clearOverrides() and reload()
// take it.
QMutex g_mutex;
QHash<QString, QString> g_overrides;
// Whether loadIni has already run since start or since the last reload(). It stays true even when
// no file was found.
bool g_iniLoaded = false;
QHash<QString, QString> g_ini;

// The environment variable of each entry, in the order of entries().
const QList<QByteArray> &environmentNames()
{
    static const QList<QByteArray> names = [] {
        QList<QByteArray> out;
        for (const Entry &e : entries())
            out.append(Settings::environmentVariable(e.name).toLatin1());
        return out;
    }();
    return names;
}

// A linear search of the table; null for an unknown name, which makes value() and defaultValue()
// return an empty string.
const Entry *findEntry(const QString &name)
{
    for (const Entry &e : entries()) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

// Fills g_ini with the keys found in the [morvaline] group, and only for names in the table.
void loadIni()
{
    // g_mutex held
    if (g_iniLoaded)
        return;
    // Set before any early return, so a missing or unreadable file is not tried again on every
    // lookup until reload().
    g_iniLoaded = true;
    g_ini.clear();
    const QString path = Settings::iniFilePath();
    if (!QFileInfo::exists(path))
        return;
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        qWarning("Settings: the settings file %s cannot be read", qPrintable(path));
        return;
    }
    ini.beginGroup(QStringLiteral("morvaline"));
    for (const Entry &e : entries()) {
        if (ini.contains(e.name))
            g_ini.insert(e.name, ini.value(e.name).toString());
    }
    ini.endGroup();
}

// The folder that holds the default INI file: MORVALINE_HOME when it is set and not empty,
// otherwise ~/.local/share/morvaline.
QString dataRootForIni()
{
    QString root = Settings::dataHome();
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/.local/share/morvaline");
    return root;
}

// Gives back value when ok is true; otherwise logs the name and the expected form, then falls back
// to the table's built-in text.
QString checked(const QString &name, const QString &value, bool ok, const char *what)
{
    if (ok)
        return value;
    qWarning("Settings: %s is not %s; the built-in value is used", qPrintable(name), what);
    return Settings::defaultValue(name);
}
} // namespace

// For example, WeChatAppId becomes MORVALINE_WE_CHAT_APP_ID. An underscore goes before an
// upper-case letter that follows a lower-case letter or a digit, or that starts a lower-case run
// after capitals, so HTTPHost would give MORVALINE_HTTP_HOST.
QString Settings::environmentVariable(const QString &name)
{
    // DealerApiHost -> DEALER_API_HOST
    QString out = QStringLiteral("MORVALINE_");
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (i > 0 && c.isUpper()) {
            const bool prevLower = name.at(i - 1).isLower() || name.at(i - 1).isDigit();
            const bool nextLower = i + 1 < name.size() && name.at(i + 1).isLower();
            if (prevLower || (nextLower && name.at(i - 1).isUpper()))
                out += QLatin1Char('_');
        }
        out += c.toUpper();
    }
    return out;
}

// MORVALINE_SETTINGS, when set and not empty, names the file itself; otherwise morvaline.ini in
// the data root.
QString Settings::iniFilePath()
{
    const QString explicitPath = qEnvironmentVariable("MORVALINE_SETTINGS");
    if (!explicitPath.isEmpty())
        return explicitPath;
    return dataRootForIni() + QStringLiteral("/morvaline.ini");
}

QStringList Settings::names()
{
    QStringList out;
    for (const Entry &e : entries())
        out << e.name;
    return out;
}

QString Settings::defaultValue(const QString &name)
{
    const Entry *e = findEntry(name);
    return e ? QString::fromUtf8(e->defaultValue) : QString();
}

// An unknown name returns an empty string at once, before any override is checked, so an override
// stored under an unknown name is never seen.
QString Settings::value(const QString &name)
{
    const Entry *e = findEntry(name);
    if (!e)
        return QString();
    // Held through the INI load as well, so two threads cannot both fill g_ini.
    QMutexLocker lock(&g_mutex);
    const auto o = g_overrides.constFind(name);
    if (o != g_overrides.constEnd())
        return *o;
    // e points into the static table, so its distance from the first row is its index into
    // environmentNames(), which was built in the same order.
    const QByteArray &envName = environmentNames().at(e - entries().constData());
    // A variable that is set but empty still wins and yields an empty value.
    if (qEnvironmentVariableIsSet(envName.constData()))
        return qEnvironmentVariable(envName.constData());
    loadIni();
    const auto i = g_ini.constFind(name);
    if (i != g_ini.constEnd())
        return *i;
    return QString::fromUtf8(e->defaultValue);
}

QString Settings::dealerApiHost()
{
    return value(DealerApiHost).trimmed();
}
QString Settings::carBasicInfoHost()
{
    return value(CarBasicInfoHost).trimmed();
}

QString Settings::apiSignKey()
{
    const QString v = value(ApiSignKey);
    // Only the length is checked: 36 characters.
    return checked(ApiSignKey, v, v.size() == 36, "36 characters long");
}

QString Settings::carBasicSignKey()
{
    const QString v = value(CarBasicSignKey);
    return checked(CarBasicSignKey, v, v.size() == 10, "10 characters long");
}

QByteArray Settings::passwordCipherKey()
{
    const QString v = value(PasswordCipherKey);
    // The length is counted in UTF-8 bytes, so a non-ASCII character counts as two or more of the
    // 8.
    return checked(PasswordCipherKey, v, v.toUtf8().size() == 8, "8 bytes long").toUtf8();
}

QByteArray Settings::passwordCipherIv()
{
    const QString v = value(PasswordCipherIv).trimmed();
    const auto isHexDigit = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    };
    // Exactly 16 hex digits, which fromHex turns into 8 bytes.
    const bool hex = v.size() == 16 && std::all_of(v.cbegin(), v.cend(), isHexDigit);
    return QByteArray::fromHex(checked(PasswordCipherIv, v, hex, "16 hexadecimal digits").toLatin1());
}

QStringList Settings::webDeskHosts()
{
    QStringList out;
    // For example "Host1, ,host2:80" gives host1 and host2:80. SkipEmptyParts drops ",," but not "
    // ", which is why the empty check after trimming is needed.
    const QStringList parts = value(WebDeskHosts).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        const QString h = p.trimmed().toLower();
        if (!h.isEmpty())
            out << h;
    }
    return out;
}

QString Settings::analyticsAppKey()
{
    return value(AnalyticsAppKey);
}
QString Settings::performanceAppId()
{
    return value(PerformanceAppId);
}
QString Settings::weChatAppId()
{
    return value(WeChatAppId);
}
QString Settings::weChatAppSecret()
{
    return value(WeChatAppSecret);
}
QString Settings::weiboAppKey()
{
    return value(WeiboAppKey);
}
QString Settings::feedbackAppKey()
{
    return value(FeedbackAppKey);
}

QString Settings::wifiInterface()
{
    return value(WifiInterface).trimmed();
}

qint64 Settings::wifiShareMaxFileBytes()
{
    bool ok = false;
    const qint64 megabytes = value(WifiShareMaxFileMegabytes).trimmed().toLongLong(&ok);
    // An unparsable value leaves ok false, and the out-of-range checks keep the byte count at most
    // 4096 MiB.
    const bool valid = ok && megabytes >= 1 && megabytes <= 4096;
    const QString v = checked(WifiShareMaxFileMegabytes, QString::number(megabytes), valid,
                              "a number of megabytes from 1 to 4096");
    // With the default of 64, the result is 64 × 1024 × 1024 = 67108864 bytes.
    return v.toLongLong() * 1024 * 1024;
}

QString Settings::cameraFrames()
{
    return value(CameraFrames).trimmed();
}

namespace {
// A whole number setting within [low, high]; the built-in value otherwise (reported once per
// reading, as every checked setting).
qint64 boundedNumber(const QString &name, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 n = Settings::value(name).trimmed().toLongLong(&ok);
    // For example, a RequestDeadlineSeconds of "0" falls outside [1, 86400]; it is logged, and the
    // built-in "90" gives 90000 ms.
    if (ok && n >= low && n <= high)
        return n; // read at every request: the warning's text only when it is needed
    const QByteArray what = QStringLiteral("a whole number from %1 to %2").arg(low).arg(high).toUtf8();
    return checked(name, QString::number(n), false, what.constData()).toLongLong();
}
} // namespace

qint64 Settings::replyLimitBytes()
{
    // The default of 8192 KiB gives 8388608 bytes.
    return boundedNumber(ReplyLimitKilobytes, 16, 1024 * 1024) * 1024;
}

qint64 Settings::photoReplyLimitBytes()
{
    return boundedNumber(PhotoReplyLimitKilobytes, 16, 4 * 1024 * 1024) * 1024;
}

qint64 Settings::requestDeadlineMs()
{
    return boundedNumber(RequestDeadlineSeconds, 1, 86400) * 1000;
}

qint64 Settings::uploadMinBytesPerSecond()
{
    return boundedNumber(UploadMinKilobytesPerSecond, 1, 1024 * 1024) * 1024;
}

qint64 Settings::signInDeadlineMs()
{
    return boundedNumber(SignInDeadlineSeconds, 1, 600) * 1000;
}

// Takes precedence over the environment and the INI file for every lookup until clearOverrides().
// Any name is stored, but only names in the table are ever read back.
void Settings::setOverride(const QString &name, const QString &value)
{
    QMutexLocker lock(&g_mutex);
    g_overrides.insert(name, value);
}

void Settings::clearOverrides()
{
    QMutexLocker lock(&g_mutex);
    g_overrides.clear();
}

// Only the INI cache is cleared. Overrides stay, and environment variables are read again on every
// lookup anyway.
void Settings::reload()
{
    QMutexLocker lock(&g_mutex);
    g_iniLoaded = false;
    g_ini.clear();
}

QString Settings::dataHome()
{
    return qEnvironmentVariable("MORVALINE_HOME");
}

QString Settings::picturesFolder()
{
    return qEnvironmentVariable("MORVALINE_PICTURES_DIR");
}

QString Settings::secretBackend()
{
    return qEnvironmentVariable("MORVALINE_SECRET_BACKEND").trimmed().toLower();
}

bool Settings::hasSessionBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

bool Settings::smallScreen()
{
    // An exact byte comparison, so " 480" or "480px" does not count.
    return qgetenv("MORVALINE_SCREEN") == "480";
}

QString Settings::binaryFolder()
{
    return qEnvironmentVariable("MORVALINE_BINARY_DIR", QStringLiteral("."));
}

int Settings::requestTimeoutMs(bool *ok)
{
    // Returns 0 with *ok false when the variable is unset or not a whole number.
    return qEnvironmentVariableIntValue("MORVALINE_REQUEST_TIMEOUT_MS", ok);
}

QByteArray Settings::startupExitAt()
{
    return qgetenv("MORVALINE_EXIT_AT");
}

int Settings::startupExitAfterMs(bool *ok)
{
    return qEnvironmentVariableIntValue("MORVALINE_EXIT_AFTER_MS", ok);
}

QString Settings::startupSnapshotPath()
{
    return qEnvironmentVariable("MORVALINE_SNAPSHOT");
}

bool Settings::webEngineSandboxChosen()
{
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
}

bool Settings::xcbGlIntegrationChosen()
{
    return qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
}
