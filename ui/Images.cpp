#include "Images.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <memory>
#include <vector>

namespace ui {

namespace {

struct Entry
{
    QPixmap pixmap;
    quint64 lastUse = 0;
};

// The files of one picture: drawn at twice the point size and reduced to the point size. Either
// may be missing (both: no picture). Whether each exists is looked up when first asked: a lookup
// reads the file's entry in the compiled-in data, so the larger pictures' block stays out of
// memory on a screen that takes the reduced ones.
struct Files
{
    enum class Known { No, Absent, Present };
    QString base;
    Known at2x = Known::No;
    Known at1x = Known::No;
    // The point size read from the file's header, once (invalid until read).
    QSize points;

    QString path(bool large)
    {
        const QString path =
            QStringLiteral(":/images/") + base + (large ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        Known &known = large ? at2x : at1x;
        if (known == Known::No)
            known = QFile::exists(path) ? Known::Present : Known::Absent;
        return known == Known::Present ? path : QString();
    }
};

struct Cache
{
    // By name for the screen; the largest pictures under the name with kLargest appended.
    QHash<QString, Entry> entries;
    QHash<QString, Files> files;
    quint64 clock = 0;
    qint64 limit = 1024 * 1024;
};

const QChar kLargest = QChar(0x1);

Cache &cache()
{
    static Cache instance;
    return instance;
}

qint64 bytesOf(const QPixmap &pixmap)
{
    return qint64(pixmap.width()) * pixmap.height() * ((pixmap.depth() + 7) / 8);
}

// The picture held only by the cache (no view shares it).
bool unused(const Entry &entry)
{
    return !entry.pixmap.isNull() && entry.pixmap.isDetached();
}

Files &filesFor(const QString &rawName)
{
    Cache &c = cache();
    auto it = c.files.find(rawName);
    if (it != c.files.end())
        return *it;
    Files files;
    files.base = rawName;
    if (files.base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        files.base.chop(4);
    if (files.base.endsWith(QLatin1String("@2x")))
        files.base.chop(3);
    return *c.files.insert(rawName, files);
}

// The file to decode and its scale: on a screen of one pixel a point the reduced picture (a
// quarter of the pixels to decode, keep and draw), else the largest; the other when one is
// missing. An empty path: no picture.
std::pair<QString, qreal> fileFor(const QString &rawName, bool largest)
{
    Files &files = filesFor(rawName);
    const bool onePixelAPoint = !qGuiApp || qGuiApp->devicePixelRatio() <= 1.0;
    const bool preferLarge = largest || !onePixelAPoint;
    if (const QString first = files.path(preferLarge); !first.isEmpty())
        return {first, preferLarge ? 2.0 : 1.0};
    return {files.path(!preferLarge), preferLarge ? 1.0 : 2.0};
}

// A reader of an artwork file. The artwork is PNG: told so and not to guess, the reader goes to
// the built-in decoder at once instead of loading every image format plug-in to ask each whether
// it reads PNG.
std::unique_ptr<QImageReader> artworkReader(const QString &path)
{
    auto reader = std::make_unique<QImageReader>(path, QByteArrayLiteral("png"));
    reader->setAutoDetectImageFormat(false);
    return reader;
}

QPixmap decoded(const QString &rawName, bool largest)
{
    if (rawName.isEmpty())
        return {};
    Cache &c = cache();
    const QString key = largest ? rawName + kLargest : rawName;
    auto it = c.entries.find(key);
    if (it != c.entries.end()) {
        it->lastUse = ++c.clock;
        return it->pixmap;
    }
    const auto [path, scale] = fileFor(rawName, largest);
    if (path.isEmpty())
        return {};
    // Read directly: QPixmap::load would keep a second reference in the global QPixmapCache,
    // which would hold every picture ever drawn.
    QPixmap pm = QPixmap::fromImageReader(artworkReader(path).get());
    if (pm.isNull())
        return {};
    pm.setDevicePixelRatio(scale);
    c.entries.insert(key, Entry{pm, ++c.clock});
    Images::trim();
    return pm;
}

} // namespace

QPixmap Images::named(const QString &rawName)
{
    return decoded(rawName, false);
}

QPixmap Images::largest(const QString &rawName)
{
    return decoded(rawName, true);
}

bool Images::exists(const QString &name)
{
    return !name.isEmpty() && !fileFor(name, false).first.isEmpty();
}

QSize Images::pointSize(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return {};
    return (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize();
}

QSize Images::pointSize(const QString &name)
{
    if (name.isEmpty())
        return {};
    auto it = cache().entries.constFind(name);
    if (it != cache().entries.constEnd())
        return pointSize(it->pixmap);
    // The compiled-in files never change: a header is read once a name (a table's rows ask the
    // size of the same icon for every row they lay out, before any of them is drawn).
    Files &files = filesFor(name);
    if (files.points.isValid())
        return files.points;
    const auto [path, scale] = fileFor(name, false);
    if (path.isEmpty())
        return {};
    const QSize pixels = artworkReader(path)->size();
    if (!pixels.isValid())
        return pointSize(named(name));
    files.points = (QSizeF(pixels) / scale).toSize();
    return files.points;
}

void Images::setCacheLimit(qint64 bytes)
{
    cache().limit = qMax<qint64>(0, bytes);
    trim();
}

qint64 Images::cacheLimit()
{
    return cache().limit;
}

qint64 Images::unusedBytes()
{
    qint64 total = 0;
    for (const Entry &e : std::as_const(cache().entries))
        if (unused(e))
            total += bytesOf(e.pixmap);
    return total;
}

bool Images::isCached(const QString &name)
{
    return cache().entries.contains(name);
}

void Images::trim()
{
    Cache &c = cache();
    std::vector<std::pair<quint64, QString>> candidates;
    qint64 total = 0;
    for (auto it = c.entries.cbegin(); it != c.entries.cend(); ++it) {
        if (!unused(*it))
            continue;
        total += bytesOf(it->pixmap);
        candidates.emplace_back(it->lastUse, it.key());
    }
    if (total <= c.limit)
        return;
    std::sort(candidates.begin(), candidates.end());
    for (const auto &[lastUse, name] : candidates) {
        if (total <= c.limit)
            break;
        total -= bytesOf(c.entries.value(name).pixmap);
        c.entries.remove(name);
    }
}

void Images::clearCache()
{
    cache().entries.clear();
}

} // namespace ui
