/*
 * Copies a picture file into the photo folder under a name no file there has yet, either on the
 * calling thread or on a pool thread with the result handed back on the main queue. The folder is
 * the override set at runtime if any, else the configured folder, else a subfolder of the user's
 * pictures location (or of "Pictures" under home).
 */
#include "PhotoLibrary.h"

#include "MainQueue.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

namespace {
// Guards g_override, since folder() reads it from pool threads while setFolderOverride may write
// it from another thread.
QMutex g_mutex;
QString g_override;
} // namespace

QString PhotoLibrary::folder()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    const QString configured = Settings::picturesFolder();
    if (!configured.isEmpty())
        return configured;
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath() + QStringLiteral("/Pictures");
    return pictures + QStringLiteral("/Morvaline");
}

void PhotoLibrary::setFolderOverride(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_override = path;
}

QString PhotoLibrary::saveImageFileNow(const QString &path)
{
    QImageReader reader(path);
    // A readable format with an invalid size means the header could not be read, so the file is
    // refused before any folder is made.
    if (!reader.canRead() || !reader.size().isValid()) {
        qWarning("PhotoLibrary: %s is not a picture; not saved", qUtf8Printable(path));
        return QString();
    }
    const QString target = folder();
    if (!QDir().mkpath(target)) {
        qWarning("PhotoLibrary: %s cannot be made", qUtf8Printable(target));
        return QString();
    }
    const QFileInfo source(path);
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
    // Tries "a.jpg", then "a (2).jpg" up to "a (999).jpg"; when all of them exist, nothing is
    // copied and the result is empty.
    for (int n = 1; n < 1000; ++n) {
        const QString name =
            n == 1 ? base + suffix : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        const QString saved = target + QLatin1Char('/') + name;
        if (QFileInfo::exists(saved))
            continue;
        if (QFile::copy(path, saved))
            return saved;
        qWarning("PhotoLibrary: %s could not be written", qUtf8Printable(saved));
        QFile::remove(saved);
        return QString();
    }
    return QString();
}

void PhotoLibrary::saveImageFile(const QString &path, QObject *guard,
                                 std::function<void(const QString &)> done)
{
    // The guard is held as a QPointer, so done runs on the main queue only while the guard object
    // still lives; an empty string there means nothing was saved.
    QThreadPool::globalInstance()->start([path, guard = QPointer<QObject>(guard), done] {
        const QString saved = saveImageFileNow(path);
        MainQueue::post([guard, done, saved] {
            if (guard && done)
                done(saved);
        });
    });
}
