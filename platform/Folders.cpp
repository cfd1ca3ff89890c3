/*
 * Every path here comes from rootPath(): a test override if one is set, else Settings::dataHome(),
 * else a default under the home folder, made absolute and clean. Each accessor creates its folder
 * before returning the path. makeDirs creates missing parents recursively, each with owner-only
 * permissions, and accepts a folder that another caller made at the same time. besideApplication
 * looks beside the executable first, then in the build's module folder.
 */
#include "Folders.h"

#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QString g_override;

constexpr QFileDevice::Permissions kDirPerms =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString rootPath()
{
    {
        QMutexLocker lock(&g_mutex);
        // Only the override is read under the lock; Settings is asked after the lock is released.
        if (!g_override.isEmpty())
            return g_override;
    }
    QString root = Settings::dataHome();
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/.local/share/morvaline");
    return QDir::cleanPath(QDir(root).absolutePath());
}

bool makeDirs(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QFileInfo info(clean);
    if (info.isDir())
        return true;
    // A file of that name blocks the folder, so the result is false.
    if (info.exists())
        return false;
    const QString parent = info.absolutePath();
    // At the filesystem root the parent equals the path itself, which ends the recursion.
    if (parent != clean && !QFileInfo(parent).isDir() && !makeDirs(parent))
        return false;
    // If mkdir fails but the folder now exists, another caller made it, which still counts as
    // success.
    if (!QDir().mkdir(clean, kDirPerms))
        return QFileInfo(clean).isDir(); // made meanwhile by another caller
    return true;
}
} // namespace

QString Folders::dataRoot()
{
    const QString root = rootPath();
    ensureDir(root);
    return root;
}

QString Folders::documentsPath()
{
    const QString p = dataRoot() + QStringLiteral("/Documents");
    ensureDir(p);
    return p;
}

QString Folders::cachesPath()
{
    const QString p = dataRoot() + QStringLiteral("/Library/Caches");
    ensureDir(p);
    return p;
}

QString Folders::preferencesPath()
{
    const QString p = dataRoot() + QStringLiteral("/Library/Preferences");
    ensureDir(p);
    return p;
}

QString Folders::path(Kind kind)
{
    // Any kind other than Documents gives the caches folder.
    return kind == Documents ? documentsPath() : cachesPath();
}

bool Folders::ensureDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    return makeDirs(path);
}

void Folders::setDataRootOverride(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    // The override is stored clean and absolute, so rootPath() can return it unchanged.
    g_override = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

QString Folders::besideApplication(const QString &name)
{
    // applicationDirPath needs an application object; without one, only the build folder is
    // searched.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
        if (QFileInfo::exists(beside))
            return beside;
    }
    const QString built = QStringLiteral(MORVALINE_MODULE_DIR "/") + name;
    return QFileInfo::exists(built) ? built : QString();
}
