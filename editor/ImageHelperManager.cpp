/*
 * Keeps the photo-assistant album folder under the documents folder: it makes the folder on
 * demand, writes new photos as PNG files, removes album files and lists the folder as day groups.
 * Saving several photos runs on the thread pool and reports back through the main queue, while
 * listing reads file creation times, which a process-wide hook can replace, and sorts them with
 * groupByDay. Each call works on the file system as it stands, so nothing is cached between
 * listings.
 */
#include "ImageHelperManager.h"

#include "core/FileManger.h"
#include "platform/Folders.h"
#include "platform/MainQueue.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <map>

namespace {
const QString kAlbumFolder = QStringLiteral("拍照助手");
// Shared by every caller; an empty function means creation times come from the file system.
std::function<QDateTime(const QString &)> g_buildTimeSource;
} // namespace

void ImageHelperManager::setBuildTimeSource(std::function<QDateTime(const QString &path)> source)
{
    g_buildTimeSource = std::move(source);
}

ImageHelperManager &ImageHelperManager::sharedImageHelperManager()
{
    // A function-local static, built on first use and never copied or moved.
    static ImageHelperManager manager;
    return manager;
}

QString ImageHelperManager::helperPath() const
{
    return Folders::documentsPath() + QLatin1Char('/') + kAlbumFolder;
}

bool ImageHelperManager::HasFilePath() const
{
    return QFileInfo(helperPath()).isDir();
}

bool ImageHelperManager::createHelperPath()
{
    // Both outcomes are only logged here; callers decide from the returned value.
    const bool made = Folders::ensureDir(helperPath());
    if (made)
        qInfo("%s", qUtf8Printable(QStringLiteral("文件夹创建成功")));
    else
        qWarning("%s", qUtf8Printable(QStringLiteral("文件夹创建失败")));
    return made;
}

QString ImageHelperManager::saveImageToHelperPath(const QImage &image, QString *error)
{
    // Every failure path goes through this lambda, so the caller's error text and the log always
    // say the same thing, and the result is an empty path.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        qWarning("ImageHelperManager: the photo was not saved: %s", qUtf8Printable(why));
        return QString();
    };
    if (image.isNull())
        return fail(QStringLiteral("no image"));
    // The folder is made only when it is missing; an existing folder skips creation.
    if (!HasFilePath() && !createHelperPath())
        return fail(QStringLiteral("the album folder %1 cannot be made").arg(helperPath()));
    // The PNG is encoded into memory first, so a failed encode never leaves a partial file in the
    // album.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return fail(QStringLiteral("the image cannot be encoded"));
    const QString path = helperPath() + QLatin1Char('/') + FileManger::genUUID() + QStringLiteral(".png");
    if (!FileManger::writeFile(path, png))
        return fail(QStringLiteral("%1 cannot be written (is the disk full?)").arg(path));
    return path;
}

void ImageHelperManager::saveImagesToHelperPath(
    const QList<QImage> &images, QObject *guard,
    std::function<void(const QStringList &paths, const QString &error)> done)
{
    // The image list is captured by value and the guard as a QPointer, so the caller may go away
    // while the work runs; capturing this is tied to the singleton's lifetime.
    QThreadPool::globalInstance()->start([this, images, guard = QPointer<QObject>(guard), done] {
        QStringList paths;
        QString firstError;
        for (const QImage &image : images) {
            QString error;
            const QString path = saveImageToHelperPath(image, &error);
            // Only successful paths are collected, in input order; e.g. three images where the
            // second fails give two paths and the second image's error.
            if (!path.isEmpty())
                paths << path;
            else if (firstError.isEmpty())
                firstError = error;
        }
        // With no callback the work still runs, and nothing is posted back.
        if (!done)
            return;
        MainQueue::post([guard, done, paths, firstError] {
            // The guard is checked on the main thread, just before the callback, so a destroyed
            // guard object drops the result silently.
            if (guard)
                done(paths, firstError);
        });
    });
}

bool ImageHelperManager::deleteImageFromHelperPath(const QString &path)
{
    const QFileInfo info(path);
    const bool exists = info.exists();
    qInfo("%s",
          qUtf8Printable(
              QStringLiteral("文件是否存在: %1").arg(exists ? QStringLiteral("YES") : QStringLiteral("NO"))));
    // Only a file directly in the album folder.
    const bool inAlbum =
        QFileInfo(info.absolutePath()).canonicalFilePath() == QFileInfo(helperPath()).canonicalFilePath();
    // Folders are never removed, and nothing outside the album is touched even when the file
    // exists.
    const bool removed = inAlbum && !info.isDir() && QFile::remove(path);
    qInfo("%s", qUtf8Printable(removed ? QStringLiteral("文件删除成功") : QStringLiteral("文件删除失败")));
    return removed;
}

bool ImageHelperManager::isAlbumFileName(const QString &name)
{
    // Case-sensitive: "a.PNG" or "b.jpeg" are not album files, unlike in folderImageArray.
    return name.endsWith(QStringLiteral(".png")) || name.endsWith(QStringLiteral(".jpg"));
}

QDateTime ImageHelperManager::fileBuildTime(const QString &path)
{
    if (g_buildTimeSource)
        return g_buildTimeSource(path);
    const QFileInfo info(path);
    const QDateTime birth = info.birthTime();
    // Some file systems keep no birth time; the metadata change time stands in then.
    return birth.isValid() ? birth : info.metadataChangeTime();
}

QString ImageHelperManager::dayText(const QDateTime &time)
{
    // Converted to local time first, so a photo taken just after local midnight falls on the local
    // day.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QString ImageHelperManager::fileBuildTimeStr(const QString &path)
{
    return dayText(fileBuildTime(path));
}

QDate ImageHelperManager::dateByStr(const QString &day)
{
    return QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
}

ImageDayGroups ImageHelperManager::groupByDay(const QList<QPair<QString, QDateTime>> &photos)
{
    struct Day
    {
        QStringList paths;
        QList<QDateTime> times;
    };
    std::map<QString, Day> days;
    for (const auto &[path, time] : photos) {
        // Days are keyed by their "yyyy-MM-dd" text; a new key starts an empty Day.
        Day &day = days[dayText(time)];
        // Before the first photo made earlier; at the end when there is none.
        qsizetype at = 0;
        // Scans past every photo not earlier than this one, e.g. existing [12:00, 10:00] and a new
        // 11:00 stops at index 1, giving [12:00, 11:00, 10:00]; an equal time lands after its
        // equals.
        while (at < day.times.size() && !(day.times.at(at) < time))
            ++at;
        day.paths.insert(at, path);
        day.times.insert(at, time);
    }
    ImageDayGroups groups;
    groups.reserve(qsizetype(days.size()));
    // std::map keeps keys ascending, so walking it in reverse yields the newest day first.
    for (auto it = days.rbegin(); it != days.rend(); ++it) // "yyyy-MM-dd" sorts as the dates do
        groups.append({it->first, it->second.paths});
    return groups;
}

ImageDayGroups ImageHelperManager::imgHelperImageArray() const
{
    const QString folder = helperPath();
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir())
        return {};
    QList<QPair<QString, QDateTime>> photos;
    // Unsorted on purpose: groupByDay fixes the order, and its tie rule keeps this listing order
    // for equal times.
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        if (!isAlbumFileName(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        photos.append({path, fileBuildTime(path)});
    }
    return groupByDay(photos);
}

ImageDayGroups ImageHelperManager::folderImageArray(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return {};
    QList<QPair<QString, QDateTime>> photos;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        // Unlike the album, the suffix is compared lower-cased, so "IMG.JPG" and ".jpeg" files are
        // kept.
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg") &&
            suffix != QLatin1String("png"))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        photos.append({path, fileBuildTime(path)});
    }
    return groupByDay(photos);
}

int ImageHelperManager::photoCount(const ImageDayGroups &groups)
{
    int count = 0;
    // Sums photos across all days; an empty listing gives 0.
    for (const ImageDayGroup &group : groups)
        count += int(group.paths.size());
    return count;
}
