#include "ImageCache.h"

#include "Folders.h"
#include "Jpeg.h"
#include "Settings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

namespace {
QString keyFor(const QUrl &url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Md5).toHex());
}

// Writes a downloaded image's bytes into the disk folder: whole under a name of its own, then
// renamed over the key, so a reader finds no file or the whole one. Not flushed to the disk:
// a copy a crash loses is downloaded again (an empty or broken file decodes to nothing, which
// downloads), and a flush costs the dealer milliseconds per photo.
void writeCacheFile(const QString &folder, const QString &key, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + key;
    const QString part = folder + QStringLiteral("/.") + key + QStringLiteral(".part") +
                         QString::number(quintptr(QThread::currentThreadId()));
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written || file.error() != QFileDevice::NoError ||
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        QFile::remove(part);
}

// Whether the bytes are a picture, from their header without decoding it.
bool isPicture(QIODevice *device)
{
    const std::unique_ptr<QImageReader> reader = Jpeg::readerFor(device);
    return reader->canRead() && reader->size().isValid();
}

// The most of a download the network layer holds at a time.
constexpr qint64 ReadChunkBytes = 128 * 1024;

// Runs work on the pool and hands its result to then on the main thread in one posted event,
// while the cache that asked still exists. One hand-back per job: each wake of the main thread
// costs the dealer a thread switch.
template<typename Work, typename Then>
void offMainThread(ImageCache *cache, Work work, Then then)
{
    const MainQueue::Guard guard(cache);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), then = std::move(then)] {
        auto result = work();
        MainQueue::post(guard, [then, result = std::move(result)] { then(result); });
    });
}

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

namespace {
// The shared cache once it is made: shutdown() finds it here without making one.
std::atomic<ImageCache *> g_sharedCache{nullptr};
} // namespace

ImageCache *ImageCache::instance()
{
    static ImageCache *cache = [] {
        auto *made = new ImageCache();
        g_sharedCache = made;
        // A download still in flight when the program ends would keep Qt's HTTP thread working
        // while the statics are destroyed: the network side goes with the application object.
        qAddPostRoutine(&ImageCache::shutdown);
        return made;
    }();
    return cache;
}

void ImageCache::shutdown()
{
    ImageCache *cache = g_sharedCache.load();
    if (!cache)
        return;
    // Deleting the manager deletes its replies, which aborts them without a finished signal (no
    // caller hears), and stops its HTTP thread.
    delete std::exchange(cache->m_network, nullptr);
}

ImageCache::ImageCache(const QString &diskFolder, QObject *parent)
    : QObject(parent),
      m_folder(diskFolder.isEmpty() ? Folders::cachesPath() + QLatin1Char('/') + defaultFolderName()
                                    : diskFolder),
      m_network(new QNetworkAccessManager(this)), m_memory(64 * 1024) // cost in KiB: 64 MiB of decoded images
{ }

ImageCache::~ImageCache() = default;

QString ImageCache::filePathFor(const QUrl &url) const
{
    return m_folder + QLatin1Char('/') + keyFor(url);
}

QImage ImageCache::memoryImage(const QUrl &url) const
{
    if (const QImage *image = m_memory.object(keyFor(url)))
        return *image;
    return QImage();
}

void ImageCache::load(const QUrl &url, QObject *guard, Done done)
{
    const QString key = keyFor(url);
    if (const QImage *image = m_memory.object(key)) {
        const QImage copy = *image;
        // Same turn for a memory hit would surprise callers that set state after calling;
        // deliver on the next turn like every other outcome.
        if (done)
            MainQueue::post(guard, [done, copy] { done(copy); });
        return;
    }
    const bool first = !m_waiting.contains(key);
    m_waiting[key].append(Waiter{MainQueue::Guard(guard), std::move(done)});
    if (!first)
        return;
    if (!isWeb(url)) {
        QMetaObject::invokeMethod(
            this, [this, key, url] { finish(key, url, Found()); }, Qt::QueuedConnection);
        return;
    }
    fetchFromDisk(url, key);
}

void ImageCache::prefetch(const QUrl &url)
{
    load(url, nullptr, Done());
}

bool ImageCache::wanted(const QString &key) const
{
    const auto it = m_waiting.constFind(key);
    return it != m_waiting.constEnd() &&
           std::any_of(it->cbegin(), it->cend(), [](const Waiter &w) { return bool(w.done); });
}

void ImageCache::fetchFromDisk(const QUrl &url, const QString &key)
{
    const QString path = m_folder + QLatin1Char('/') + key;
    const bool decode = wanted(key);
    offMainThread(
        this,
        [path, decode] {
            Found found;
            if (!QFileInfo::exists(path))
                return found;
            if (decode) {
                found.image = Jpeg::readFile(path);
                found.picture = !found.image.isNull();
            } else {
                QFile file(path);
                found.picture = file.open(QIODevice::ReadOnly) && isPicture(&file);
            }
            return found;
        },
        [this, url, key](const Found &found) {
            if (!found.picture)
                download(url, key);
            else if (found.image.isNull() && wanted(key))
                fetchFromDisk(url, key); // a caller came while the header was read
            else
                finish(key, url, found);
        });
}

void ImageCache::fetch(const QUrl &url, std::function<void(const QByteArray &bytes)> got)
{
    if (!m_network) {
        // Taken down (shutdown): the program is ending.
        QMetaObject::invokeMethod(
            this, [got = std::move(got)] { got(QByteArray()); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply *reply = m_network->get(request);
    const qint64 limit = m_maxBytes > 0 ? m_maxBytes : Settings::photoReplyLimitBytes();
    // The bytes are taken as they come into one array sized from the reply's length: the network
    // layer holds at most one chunk of them instead of the whole picture again (twice, with its
    // own thread's buffer).
    reply->setReadBufferSize(ReadChunkBytes);
    auto bytes = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, bytes, limit] {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > 0 && length <= limit)
            bytes->reserve(length);
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, bytes] { bytes->append(reply->readAll()); });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit)
            reply->abort();
    });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(int(qMin<qint64>(Settings::requestDeadlineMs(), std::numeric_limits<int>::max())));
    connect(reply, &QNetworkReply::finished, this, [reply, bytes, got = std::move(got)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            got(QByteArray());
            return;
        }
        bytes->append(reply->readAll());
        got(std::exchange(*bytes, QByteArray()));
    });
}

void ImageCache::download(const QUrl &url, const QString &key)
{
    fetch(url, [this, url, key](const QByteArray &bytes) {
        if (bytes.isEmpty()) {
            finish(key, url, Found());
            return;
        }
        const QString folder = m_folder;
        const bool decode = wanted(key);
        // Decoded and written in one job.
        offMainThread(
            this,
            [bytes, folder, key, decode] {
                Found found;
                if (decode) {
                    found.image = Jpeg::decode(bytes);
                    found.picture = !found.image.isNull();
                } else {
                    QBuffer buffer;
                    buffer.setData(bytes);
                    found.picture = buffer.open(QIODevice::ReadOnly) && isPicture(&buffer);
                }
                if (found.picture)
                    writeCacheFile(folder, key, bytes);
                return found;
            },
            [this, url, key](const Found &found) {
                if (found.picture && found.image.isNull() && wanted(key))
                    fetchFromDisk(url, key); // a caller came while the header was read: now stored
                else
                    finish(key, url, found);
            });
    });
}

namespace {
// A preview decoded off the main thread: the picture, whether it is the whole image, and what
// the caller's preparation made of it.
struct Preview
{
    QImage image;
    bool whole = false;
    QImage prepared;
};

Preview decodePreview(const QByteArray &bytes, const QSize &atLeast, const ImageCache::Prepare &prepare)
{
    const QSize whole = Jpeg::jpegSize(bytes);
    Preview preview;
    preview.image = whole.isValid() ? Jpeg::decodeScaled(bytes, atLeast) : Jpeg::decode(bytes);
    // A photo turned by its orientation comes out with its sides swapped.
    preview.whole =
        !whole.isValid() || preview.image.size() == whole || preview.image.size() == whole.transposed();
    preview.prepared = prepare && !preview.image.isNull() ? prepare(preview.image) : preview.image;
    return preview;
}
} // namespace

void ImageCache::loadPreview(const QUrl &url, const QSize &atLeast, QObject *guard, Done done,
                             Prepare prepare)
{
    const QString key = keyFor(url);
    const MainQueue::Guard safe(guard);
    if (const QImage *image = m_memory.object(key)) {
        const QImage copy = *image;
        if (!prepare) {
            MainQueue::post(safe, [done, copy] { done(copy); });
            return;
        }
        offMainThread(
            this, [prepare, copy] { return prepare(copy); },
            [safe, done](const QImage &prepared) {
                if (!safe.isGone())
                    done(prepared);
            });
        return;
    }
    if (!isWeb(url)) {
        MainQueue::post(safe, [done] { done(QImage()); });
        return;
    }
    const QString folder = m_folder;
    const QString path = folder + QLatin1Char('/') + key;
    // Hands a decoded preview over on the main thread (already a later turn than the call); a
    // whole image is kept in memory as load() keeps it.
    auto deliver = [this, safe, done, key](const Preview &preview) {
        if (preview.whole && !preview.image.isNull())
            m_memory.insert(key, new QImage(preview.image),
                            qMax<qsizetype>(1, preview.image.sizeInBytes() / 1024));
        if (!safe.isGone())
            done(preview.prepared);
    };
    // The disk copy is read and decoded in one job; only a miss comes back for the network, whose
    // bytes are then decoded and stored in one more.
    struct Read
    {
        bool found = false;
        Preview preview;
    };
    offMainThread(
        this,
        [path, atLeast, prepare] {
            Read read;
            QFile file(path);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (bytes.isEmpty())
                return read;
            read.found = true;
            read.preview = decodePreview(bytes, atLeast, prepare);
            return read;
        },
        [this, url, safe, done, deliver, atLeast, prepare, folder, key](const Read &read) {
            if (read.found) {
                deliver(read.preview);
                return;
            }
            fetch(url, [this, safe, done, deliver, atLeast, prepare, folder, key](const QByteArray &fetched) {
                if (fetched.isEmpty()) {
                    if (!safe.isGone())
                        done(QImage());
                    return;
                }
                offMainThread(
                    this,
                    [fetched, atLeast, prepare, folder, key] {
                        Preview preview = decodePreview(fetched, atLeast, prepare);
                        if (!preview.image.isNull())
                            writeCacheFile(folder, key, fetched);
                        return preview;
                    },
                    deliver);
            });
        });
}

void ImageCache::finish(const QString &key, const QUrl &url, const Found &found)
{
    const QList<Waiter> waiters = m_waiting.take(key);
    const QImage &image = found.image;
    // A prefetch alone (nobody to hand the image to) leaves it on disk for a later launch
    // without holding it decoded in memory.
    const bool wanted =
        std::any_of(waiters.cbegin(), waiters.cend(), [](const Waiter &w) { return bool(w.done); });
    if (!image.isNull() && wanted)
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    Q_EMIT imageReady(url, found.picture);
    // Every path here is already a later turn of the main loop than the load() that asked, so the
    // callers get the picture now rather than one more turn later.
    for (const Waiter &w : waiters) {
        if (w.done && !w.guard.isGone())
            w.done(image);
    }
}

qint64 ImageCache::diskSize() const
{
    qint64 total = 0;
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void ImageCache::clear()
{
    m_memory.clear();
    QDir(m_folder).removeRecursively();
}

void ImageCache::clearMemory()
{
    m_memory.clear();
}
