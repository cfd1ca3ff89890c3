/*
 * Keeps one process-wide preference store: a JSON object loaded lazily, under the mutex, the first
 * time any accessor runs, read through typed getters that convert between JSON kinds and changed
 * through setObject. Each real change marks the store dirty, bumps the generation and posts at
 * most one save to the main queue. synchronize() writes the whole object through SafeFile, and an
 * aboutToQuit hook flushes it at exit.
 */
#include "UserDefaults.h"

#include "Folders.h"
#include "MainQueue.h"
#include "SafeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>

#include <cmath>
#include <limits>

namespace {
const QString kFileName = QStringLiteral("UserDefaults.json");
}

UserDefaults &UserDefaults::standardUserDefaults()
{
    // Allocated once and never destroyed, so the quit-time save and late callers still reach it
    // during static destruction.
    static UserDefaults *instance = new UserDefaults();
    return *instance;
}

UserDefaults::UserDefaults() = default;

void UserDefaults::ensureLoaded() const
{
    // m_mutex held
    if (m_loaded)
        return;
    // Set before the read, so a missing, unopenable or unparsable file is tried once and leaves an
    // empty store until reload() clears the flag.
    m_loaded = true;
    // A load counts as a change: after reload() readers holding older values see a new generation.
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    m_values = QJsonObject();
    m_path = Folders::preferencesPath() + QLatin1Char('/') + kFileName;
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("UserDefaults: %s cannot be read: %s", qPrintable(m_path), qPrintable(file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A parse error and valid JSON that is not an object, such as an array, both fall through and
    // are moved aside.
    if (doc.isObject()) {
        m_values = doc.object();
        return;
    }
    // Keep the unreadable file aside instead of overwriting it with the next change.
    const QString aside = m_path + QStringLiteral(".unreadable");
    // QFile::rename does not replace an existing file, so an older aside copy goes first.
    QFile::remove(aside);
    QFile::rename(m_path, aside);
    qWarning("UserDefaults: %s is not a JSON object (%s); it was kept as %s and the defaults start empty",
             qPrintable(m_path), qPrintable(error.errorString()), qPrintable(aside));
}

QJsonValue UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? QJsonValue(QJsonValue::Undefined) : it.value();
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_values.contains(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QJsonValue v = objectForKey(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const QVariant var = v.toVariant();
        // A number held as an integer prints every digit; any other prints in the shortest form
        // that reads back to the same double, 0.1 as "0.1".
        if (var.typeId() == QMetaType::LongLong)
            return QString::number(var.toLongLong());
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return QString();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QJsonValue v = objectForKey(key);
    if (v.isDouble())
        return v.toDouble();
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isString())
        return v.toString().trimmed().toDouble();
    return 0.0;
}

namespace {
// The integer part of a stored double, clamped before it converts (NaN reads as 0).
qint64 wholeNumber(double d)
{
    if (std::isnan(d))
        return 0;
    // 2^63 is exact as a double, so comparing before the cast keeps it in range: 1e19 gives the
    // maximum, -1e19 the minimum, and 3.9 and -3.9 truncate to 3 and -3.
    constexpr double bound = 9223372036854775808.0; // 2^63
    const double whole = std::trunc(d);
    if (whole >= bound)
        return std::numeric_limits<qint64>::max();
    if (whole < -bound)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}
} // namespace

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QJsonValue v = objectForKey(key);
    if (v.isDouble()) {
        const QVariant var = v.toVariant();
        if (var.typeId() == QMetaType::LongLong)
            return var.toLongLong();
        return wholeNumber(v.toDouble());
    }
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        // Text that is not a plain integer is read as a double: "4.2e1" gives 42, "7.9" gives 7,
        // "abc" gives 0.
        return ok ? n : wholeNumber(v.toString().trimmed().toDouble());
    }
    return 0;
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QJsonValue v = objectForKey(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0.0;
    if (v.isString()) {
        const QString s = v.toString().trimmed().toLower();
        // Case and spaces are ignored, so " Yes " is true; other text counts only as a non-zero
        // number: "2" is true, "no" and "0.0" are false.
        return s == QLatin1String("true") || s == QLatin1String("yes") || s.toDouble() != 0.0;
    }
    return false;
}

QJsonArray UserDefaults::arrayForKey(const QString &key) const
{
    return objectForKey(key).toArray();
}

QJsonObject UserDefaults::dictionaryForKey(const QString &key) const
{
    return objectForKey(key).toObject();
}

QStringList UserDefaults::allKeys() const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_values.keys();
}

void UserDefaults::setObject(const QJsonValue &value, const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        ensureLoaded();
        const bool remove = value.isUndefined() || value.isNull();
        // Setting the value a key already has changes nothing: no write to disk.
        if (remove ? !m_values.contains(key) : m_values.value(key) == value)
            return;
        if (remove)
            m_values.remove(key);
        else
            m_values.insert(key, value);
        m_dirty = true;
        m_generation.fetch_add(1, std::memory_order_acq_rel);
    }
    // Called after the lock is released: scheduleSave locks the same non-recursive mutex and would
    // deadlock under it.
    scheduleSave();
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    setObject(QJsonValue(QJsonValue::Undefined), key);
}

void UserDefaults::scheduleSave()
{
    {
        QMutexLocker lock(&m_mutex);
        // Changes made before the pending save runs share it. Without an application nothing is
        // posted, and changes stay in memory until synchronize() is called.
        if (m_saveScheduled || !QCoreApplication::instance())
            return;
        m_saveScheduled = true;
    }
    static bool quitHooked = false;
    // Hooked once, and only from the main thread; a first change on another thread leaves the hook
    // for a later main-thread change.
    if (!quitHooked && MainQueue::isMainThread()) {
        quitHooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { UserDefaults::standardUserDefaults().synchronize(); });
    }
    MainQueue::post([this] {
        {
            QMutexLocker lock(&m_mutex);
            // Cleared before m_dirty is checked, so a change made while this save runs schedules
            // another; an explicit synchronize() in between leaves nothing to write.
            m_saveScheduled = false;
            if (!m_dirty)
                return;
        }
        synchronize();
    });
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    // A clean store writes only when its file is missing, so the first synchronize() of an empty
    // store creates a file holding an empty object.
    if (!m_dirty && QFileInfo::exists(m_path))
        return true;
    Folders::ensureDir(QFileInfo(m_path).absolutePath());
    QString error;
    const QByteArray bytes = QJsonDocument(m_values).toJson(QJsonDocument::Indented);
    // On failure m_dirty stays set, so the next synchronize() writes again.
    if (!SafeFile::write(m_path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner, &error)) {
        m_lastError = error;
        qWarning("UserDefaults: %s could not be written: %s", qPrintable(m_path), qPrintable(error));
        return false;
    }
    m_dirty = false;
    m_lastError.clear();
    return true;
}

QString UserDefaults::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

QString UserDefaults::filePath() const
{
    QMutexLocker lock(&m_mutex);
    ensureLoaded();
    return m_path;
}

void UserDefaults::reload()
{
    QMutexLocker lock(&m_mutex);
    m_loaded = false;
    // Unsaved changes are dropped; a save already posted then finds the store clean.
    m_dirty = false;
    ensureLoaded();
}
