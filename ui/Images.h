#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace ui {

// The application's artwork, looked up by resource name as the screens name it ("mfanhui",
// "Upload-success@2x", "yd1.png"). Pictures are drawn at twice the point size and stored as
// "<name>@2x.png", with a copy reduced to the point size, "<name>.png"; a screen of one pixel a
// point gets the reduced copy (what it shows of the larger one anyway, at a quarter of the memory
// and decoding), other screens the larger. A name without a picture gives a null pixmap, which
// every view treats as "no image".
//
// Decoded pictures are cached. A picture a view shows is shared with it and costs nothing extra;
// of the pictures no view shows any more, the most recently used are kept up to cacheLimit()
// bytes and the others let go (the next use decodes the file again). Views given a picture by
// name decode it at their first paint and let it go when they are hidden, so a screen that is
// off the window holds none of its artwork.
class Images
{
public:
    // The picture for the screen, decoded now unless it is cached.
    static QPixmap named(const QString &name);
    // The largest picture under the name, for what leaves the screen (a stamp drawn into a photo,
    // a picture handed to a share).
    static QPixmap largest(const QString &name);
    // Whether the name has a picture, without decoding it.
    static bool exists(const QString &name);
    // Size in points (a 2x picture of 40 × 40 pixels is 20 × 20 points); empty when absent.
    static QSize pointSize(const QPixmap &pixmap);
    // The same read from the file's header, without decoding the picture.
    static QSize pointSize(const QString &name);

    // Bytes of decoded pictures no view shows that the cache may keep (default 1 MiB).
    static void setCacheLimit(qint64 bytes);
    static qint64 cacheLimit();
    // Bytes of the cached pictures no view shows.
    static qint64 unusedBytes();
    // Whether the picture for the screen is held decoded by the cache.
    static bool isCached(const QString &name);
    // Lets go of the least recently used pictures no view shows until they fit the limit (run
    // after each decode and when a view lets a picture go).
    static void trim();
    // Lets go of every cached picture (views keep the ones they show).
    static void clearCache();
};

} // namespace ui
