#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>

// Thumbnails of photo files (the album's, the outbox rows'), decoded off the main thread at the
// size they are shown, turned as their orientation says: the decoder scales while it reads (a
// JPEG is never decoded whole for a thumbnail), and a file whose picture would need more than
// the allocation limit is not decoded at all. Whatever cannot be decoded (not an image, cut
// short, too large) comes back as a null image, which the album shows as a broken photo and a
// list row as its placeholder. Recent thumbnails are kept in memory, keyed by the file's path,
// size and change time, so a desktop replacing a file is seen.
class ImageThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    // The largest picture decoded for a thumbnail, in pixels (a 60-megapixel photo decodes;
    // a crafted file announcing a huge size does not).
    static constexpr qint64 DefaultMaxPixels = 60LL * 1000 * 1000;

    static ImageThumbnailLoader *instance();
    explicit ImageThumbnailLoader(QObject *parent = nullptr);
    ~ImageThumbnailLoader() override;

    // Asks for the thumbnail of `path` covering `pixelSize` (the caller crops the overflow).
    // `done` runs once, on the main thread, unless `guard` is gone by then; from the cache it
    // runs at once.
    void request(const QString &path, const QSize &pixelSize, QObject *guard,
                 std::function<void(const QImage &thumbnail)> done);
    // The cached thumbnail, or a null image.
    QImage cached(const QString &path, const QSize &pixelSize) const;
    void clearCache();
    // Waits for every decode in flight (tests and benchmarks).
    void waitForDone();

    void setMaxPixels(qint64 maxPixels) { m_maxPixels = maxPixels; }

    // Decodes one thumbnail on the calling thread (an empty size: the whole picture, within the
    // same limit).
    static QImage decode(const QString &path, const QSize &pixelSize, qint64 maxPixels = DefaultMaxPixels);

private:
    QString keyFor(const QString &path, const QSize &pixelSize) const;

    QThreadPool m_pool;
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_cache; // cost in kilobytes
    qint64 m_maxPixels = DefaultMaxPixels;
};
