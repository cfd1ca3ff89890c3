#pragma once

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// One day of the album: the day ("yyyy-MM-dd", the phone's time zone) and the full paths of
// its photos, newest first.
struct ImageDayGroup
{
    QString day;
    QStringList paths;
    bool operator==(const ImageDayGroup &other) const = default;
};
using ImageDayGroups = QList<ImageDayGroup>;

// The photo-assistant album: the folder "拍照助手" of the documents folder. The album is the
// files directly in it whose names end in ".png" or ".jpg" (lower case exactly; other files are
// ignored); photos added by the application are PNG files named by a fresh identifier. A
// desktop may add, rename or remove files while the Wi-Fi share runs, so the album is listed
// anew each time it is shown.
class ImageHelperManager
{
public:
    static ImageHelperManager &sharedImageHelperManager();

    // The album folder's full path.
    QString helperPath() const;
    // The album folder exists as a folder (an ordinary file of that name is no album).
    bool HasFilePath() const;
    // Makes the album folder with its missing parents; true when it is there afterwards.
    bool createHelperPath();

    // Writes the image's PNG data as a new photo; its full path, or an empty text with the
    // reason in `error` (no image, the folder cannot be made, the disk is full). Any thread.
    QString saveImageToHelperPath(const QImage &image, QString *error = nullptr);
    // The same for several images, encoded and written off the main thread; `done` runs on
    // the main thread with the paths written (in order) and the first failure's text, unless
    // `guard` is gone by then.
    void saveImagesToHelperPath(const QList<QImage> &images, QObject *guard,
                                std::function<void(const QStringList &paths, const QString &error)> done);
    // Removes the photo (a file of the album only); false when it could not be removed.
    bool deleteImageFromHelperPath(const QString &path);

    // The album listing: day groups, newest day first; photos newest first within a day.
    ImageDayGroups imgHelperImageArray() const;
    // The same listing over the pictures (".jpg", ".jpeg", ".png" in any case) of another folder.
    static ImageDayGroups folderImageArray(const QString &folder);
    // The number of photos in a listing.
    static int photoCount(const ImageDayGroups &groups);

    // The ordering rule of the listing over (path, creation time) pairs in the order the folder
    // listing gave them: a photo goes before the first one of its day that was made earlier
    // (equal times keep the folder's order); days go newest first.
    static ImageDayGroups groupByDay(const QList<QPair<QString, QDateTime>> &photos);
    // Whether a file name belongs to the album.
    static bool isAlbumFileName(const QString &name);

    // The file's creation time (its birth time; the last change when the file system keeps none).
    static QDateTime fileBuildTime(const QString &path);
    static QString fileBuildTimeStr(const QString &path);
    static QString dayText(const QDateTime &time);
    static QDate dateByStr(const QString &day);

    // Tests and the gallery: creation times from this function instead of the file system
    // (an empty function restores the file system's).
    static void setBuildTimeSource(std::function<QDateTime(const QString &path)> source);

private:
    ImageHelperManager() = default;
    Q_DISABLE_COPY_MOVE(ImageHelperManager)
};
