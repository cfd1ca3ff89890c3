#pragma once

#include "MainQueue.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Image download cache for image views: images fetched by address (http or https only) are
// kept in memory and as files in a disk folder inside the caches folder, named by the MD5 of
// the address. The folder can be measured and cleared. Downloads run on the main thread's
// network manager; files are read, decoded and written on a worker thread; callbacks arrive
// on the main thread, never for a guard that is gone.
class ImageCache : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageCache)

public:
    using Done = std::function<void(const QImage &image)>;

    static ImageCache *instance();
    // Takes the shared cache's network side down while the application object still exists,
    // before the statics go: every download in flight is aborted without its callers hearing
    // and the network manager is deleted, Qt's HTTP thread with it; a download asked for later
    // fails. The application calls it as it ends; in any other program the application object's
    // destruction does (a post routine set when the shared cache is made).
    static void shutdown();
    // Uses diskFolder (created when first written); an empty one means "<caches>/ImageCache".
    explicit ImageCache(const QString &diskFolder = QString(), QObject *parent = nullptr);
    ~ImageCache() override;

    QString diskFolder() const { return m_folder; }
    // The default disk folder's name inside the caches folder.
    static QString defaultFolderName() { return QStringLiteral("ImageCache"); }
    QString filePathFor(const QUrl &url) const;

    // The image when it is in memory; a null image otherwise (no I/O).
    QImage memoryImage(const QUrl &url) const;
    // Loads the image: from memory at once, else from the disk folder, else from the network
    // (then stored). done gets a null image when the address is not http(s), cannot be reached
    // or is not an image. done runs on the main thread, never after guard is destroyed.
    void load(const QUrl &url, QObject *guard, Done done);
    // A small copy for a screen that shows the image small, at a fraction of the cost of the
    // whole: from memory the whole image; else its bytes from the disk folder or the network
    // (stored before done runs, so a later load() decodes the whole image from the disk copy
    // without asking the network again), decoded at the smallest of the JPEG's 1/8, 1/4 and 1/2
    // sizes that still covers atLeast (other formats, and JPEGs too small to scale, whole). done
    // as load()'s. prepare, when given, runs off the main thread on the copy before done gets it
    // (to scale it to the size shown, say).
    using Prepare = std::function<QImage(const QImage &image)>;
    void loadPreview(const QUrl &url, const QSize &atLeast, QObject *guard, Done done, Prepare prepare = {});
    // Downloads into the disk folder without a caller: the bytes are stored when their header is a
    // picture's, without decoding them (a file that then fails to decode is downloaded again when
    // loaded), and nothing is kept in memory. imageReady tells whether a picture is on disk.
    void prefetch(const QUrl &url);

    // Size in bytes of the files in the disk folder.
    qint64 diskSize() const;
    // Removes the disk folder with everything in it and empties the memory cache.
    void clear();
    void clearMemory();

    // The largest photo downloaded (0: the PhotoReplyLimitKilobytes setting); a download also
    // ends at the RequestDeadlineSeconds setting, however steadily its bytes come.
    void setMaxDownloadBytes(qint64 bytes) { m_maxBytes = bytes; }

Q_SIGNALS:
    void imageReady(const QUrl &url, bool ok);

private:
    struct Waiter
    {
        MainQueue::Guard guard;
        Done done;
    };
    // What a disk read or a download gives: the picture decoded when a caller waits for it; for a
    // prefetch alone only whether the bytes are a picture (read from their header).
    struct Found
    {
        QImage image;
        bool picture = false;
    };
    // Whether a caller (not a prefetch) waits for the picture under key.
    bool wanted(const QString &key) const;
    void fetchFromDisk(const QUrl &url, const QString &key);
    void download(const QUrl &url, const QString &key);
    // Fetches an address's bytes from the network with the cache's limits; got gets them
    // (empty on a failure) on the main thread.
    void fetch(const QUrl &url, std::function<void(const QByteArray &bytes)> got);
    void finish(const QString &key, const QUrl &url, const Found &found);

    QString m_folder;
    QNetworkAccessManager *m_network = nullptr;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
    qint64 m_maxBytes = 0;
};
