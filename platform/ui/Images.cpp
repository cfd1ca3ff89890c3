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
// may be missing (both: no picture).
struct Files
{
    QString at2x;
    QString at1x;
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

const Files &filesFor(const QString &rawName)
{
    Cache &c = cache();
    auto it = c.files.constFind(rawName);
    if (it != c.files.constEnd())
        return *it;
    QString base = rawName;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    if (base.endsWith(QLatin1String("@2x")))
        base.chop(3);
    const QString at2x = QStringLiteral(":/images/") + base + QStringLiteral("@2x.png");
    const QString at1x = QStringLiteral(":/images/") + base + QStringLiteral(".png");
    Files files;
    if (QFile::exists(at2x))
        files.at2x = at2x;
    if (QFile::exists(at1x))
        files.at1x = at1x;
    return *c.files.insert(rawName, files);
}

// The file to decode and its scale: on a screen of one pixel a point the reduced picture (a
// quarter of the pixels to decode, keep and draw), else the largest.
std::pair<QString, qreal> fileFor(const QString &rawName, bool largest)
{
    const Files &files = filesFor(rawName);
    const bool onePixelAPoint = !qGuiApp || qGuiApp->devicePixelRatio() <= 1.0;
    if (files.at2x.isEmpty() || (!largest && onePixelAPoint && !files.at1x.isEmpty()))
        return {files.at1x, 1.0};
    return {files.at2x, 2.0};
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
    if (name.isEmpty())
        return false;
    const Files &files = filesFor(name);
    return !files.at2x.isEmpty() || !files.at1x.isEmpty();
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
    const auto [path, scale] = fileFor(name, false);
    if (path.isEmpty())
        return {};
    const QSize pixels = artworkReader(path)->size();
    if (!pixels.isValid())
        return pointSize(named(name));
    return (QSizeF(pixels) / scale).toSize();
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
