#include "Images.h"

#include <QFile>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

struct Entry
{
    QPixmap pixmap;
    quint64 lastUse = 0;
};

struct Cache
{
    QHash<QString, Entry> entries;
    // Resource path and scale by name, known without decoding (an empty path: no picture).
    QHash<QString, std::pair<QString, qreal>> files;
    quint64 clock = 0;
    qint64 limit = 1024 * 1024;
};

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

const std::pair<QString, qreal> &fileFor(const QString &rawName)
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
    std::pair<QString, qreal> file;
    if (QFile::exists(at2x))
        file = {at2x, 2.0};
    else if (QFile::exists(at1x))
        file = {at1x, 1.0};
    return *c.files.insert(rawName, file);
}

} // namespace

QPixmap Images::named(const QString &rawName)
{
    if (rawName.isEmpty())
        return {};
    Cache &c = cache();
    auto it = c.entries.find(rawName);
    if (it != c.entries.end()) {
        it->lastUse = ++c.clock;
        return it->pixmap;
    }
    const auto &[path, scale] = fileFor(rawName);
    if (path.isEmpty())
        return {};
    // Read directly: QPixmap::load would keep a second reference in the global QPixmapCache,
    // which would hold every picture ever drawn.
    QImageReader reader(path);
    QPixmap pm = QPixmap::fromImageReader(&reader);
    if (pm.isNull())
        return {};
    pm.setDevicePixelRatio(scale);
    c.entries.insert(rawName, Entry{pm, ++c.clock});
    trim();
    return pm;
}

bool Images::exists(const QString &name)
{
    return !name.isEmpty() && !fileFor(name).first.isEmpty();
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
    const auto &[path, scale] = fileFor(name);
    if (path.isEmpty())
        return {};
    const QSize pixels = QImageReader(path).size();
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
