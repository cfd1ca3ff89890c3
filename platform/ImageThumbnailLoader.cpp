/*
 * Decodes photo thumbnails on a small thread pool and keeps them in a memory cache guarded by a
 * mutex. request answers from the cache at once, or queues decode on the pool. The worker stores
 * any non-null result under the same key and posts done to the main queue, where it is dropped if
 * the guard has gone. decode settles the orientation before reading the size, refuses pictures
 * over the pixel limit, and lets the reader scale while it reads.
 */
#include "ImageThumbnailLoader.h"

#include "Jpeg.h"
#include "MainQueue.h"

#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPointer>

#include <algorithm>
#include <cmath>

ImageThumbnailLoader *ImageThumbnailLoader::instance()
{
    static ImageThumbnailLoader *loader = new ImageThumbnailLoader;
    return loader;
}

ImageThumbnailLoader::ImageThumbnailLoader(QObject *parent) : QObject(parent)
{
    // Between two and four workers: a one-core machine still gets 2, and a 16-core machine gets 4.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 4));
    m_cache.setMaxCost(48 * 1024); // 48 MB of thumbnails: several hundred of them
}

ImageThumbnailLoader::~ImageThumbnailLoader()
{
    m_pool.waitForDone();
}

QString ImageThumbnailLoader::keyFor(const QString &path, const QSize &pixelSize) const
{
    const QFileInfo info(path);
    // The file's size and change time are part of the key, so a file rewritten in place misses the
    // cache and is decoded again.
    return QStringLiteral("%1|%2x%3|%4|%5")
        .arg(path)
        .arg(pixelSize.width())
        .arg(pixelSize.height())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

QImage ImageThumbnailLoader::cached(const QString &path, const QSize &pixelSize) const
{
    const QString key = keyFor(path, pixelSize);
    QMutexLocker lock(&m_mutex);
    const QImage *image = m_cache.object(key);
    return image ? *image : QImage();
}

void ImageThumbnailLoader::clearCache()
{
    QMutexLocker lock(&m_mutex);
    m_cache.clear();
}

void ImageThumbnailLoader::waitForDone()
{
    m_pool.waitForDone();
}

void ImageThumbnailLoader::request(const QString &path, const QSize &pixelSize, QObject *guard,
                                   std::function<void(const QImage &)> done)
{
    const QImage hit = cached(path, pixelSize);
    if (!hit.isNull()) {
        done(hit);
        return;
    }
    // Copied here so the worker never reads the member while setMaxPixels may be changing it.
    const qint64 maxPixels = m_maxPixels;
    m_pool.start([this, path, pixelSize, maxPixels, guard = QPointer<QObject>(guard), done] {
        const QImage thumbnail = decode(path, pixelSize, maxPixels);
        if (!thumbnail.isNull()) {
            const QString key = keyFor(path, pixelSize);
            QMutexLocker lock(&m_mutex);
            // The cost is in kilobytes and at least 1, so even a tiny thumbnail takes a share. For
            // example, 200x200 at 4 bytes a pixel is 160000 bytes, a cost of 156.
            m_cache.insert(key, new QImage(thumbnail),
                           int(std::max<qint64>(1, thumbnail.sizeInBytes() / 1024)));
        }
        // Null results are posted too, so done always runs once unless the guard is gone. They are
        // not cached, so a later request tries the file again.
        MainQueue::post([guard, done, thumbnail] {
            if (guard)
                done(thumbnail);
        });
    });
}

QImage ImageThumbnailLoader::decode(const QString &path, const QSize &pixelSize, qint64 maxPixels)
{
    QImageReader reader(path);
    const int orientation = Jpeg::orientReading(reader);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty())
        return QImage();
    // The product is taken in 64 bits so that two large sides cannot overflow int.
    if (qint64(full.width()) * full.height() > maxPixels)
        return QImage();
    if (!pixelSize.isValid() || pixelSize.isEmpty()) { // the whole picture
        QImage image;
        return reader.read(&image) ? Jpeg::oriented(image, orientation) : QImage();
    }
    // The smallest size that covers the thumbnail once the photo is turned as its orientation
    // says: the decoder scales the stored sides, which a quarter turn swaps.
    const bool quarterTurn =
        Jpeg::swapsSides(orientation) ||
        (reader.autoTransform() && reader.transformation() & QImageIOHandler::TransformationRotate90);
    const QSize box = quarterTurn ? pixelSize.transposed() : pixelSize;
    // Take the larger ratio so both sides cover the box. For a 200x100 box and a 4000x3000 photo
    // the ratios are 0.05 and 0.033, so 0.05 is used and the reader decodes 200x150.
    const double scale = std::max(double(box.width()) / full.width(), double(box.height()) / full.height());
    // The reader only ever shrinks: a picture smaller than the box is decoded at its own size.
    if (scale < 1.0) {
        reader.setScaledSize(QSize(std::max(1, int(std::ceil(full.width() * scale))),
                                   std::max(1, int(std::ceil(full.height() * scale)))));
    }
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return Jpeg::oriented(image, orientation);
}
