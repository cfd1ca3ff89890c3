/*
 * Writes a whole file through QSaveFile, with an optional test hook that runs between writing the
 * bytes and committing them.
 */
#include "SafeFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

namespace {
QMutex g_hookMutex;
std::function<void(const QString &)> g_hook;
} // namespace

bool SafeFile::write(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions,
                     QString *error)
{
    QSaveFile file(path);
    // Without the fallback, a folder where no temporary file can be created makes open() fail
    // instead of writing the target in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Permissions are set on the temporary file before any data goes in, and again on the target
    // after the rename.
    file.setPermissions(permissions);
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        // cancelWriting() discards the temporary file; the target keeps its earlier contents.
        file.cancelWriting();
        return false;
    }
    std::function<void(const QString &)> hook;
    {
        QMutexLocker lock(&g_hookMutex);
        // The hook is copied under the lock and called without it, so a hook may itself call
        // setBeforeCommitHook without blocking.
        hook = g_hook;
    }
    if (hook)
        hook(path);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QFile::setPermissions(path, permissions);
    return true;
}

void SafeFile::setBeforeCommitHook(std::function<void(const QString &)> hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_hook = std::move(hook);
}
