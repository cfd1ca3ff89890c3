#include "ImageCache.h"

#include "Folders.h"
#include "Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>

namespace {
QString keyFor(const QUrl &url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Md5).toHex());
}

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

ImageCache *ImageCache::instance()
{
    static ImageCache *cache = new ImageCache();
    return cache;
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
            this, [this, key, url] { finish(key, url, QImage()); }, Qt::QueuedConnection);
        return;
    }
    fetchFromDisk(url, key);
}

void ImageCache::prefetch(const QUrl &url)
{
    load(url, nullptr, Done());
}

void ImageCache::fetchFromDisk(const QUrl &url, const QString &key)
{
    const QString path = m_folder + QLatin1Char('/') + key;
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url, key] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        if (!image.isNull())
            finish(key, url, image);
        else
            download(url, key);
    });
    watcher->setFuture(QtConcurrent::run([path] {
        QImage image;
        if (QFileInfo::exists(path))
            image.load(path);
        return image;
    }));
}

void ImageCache::download(const QUrl &url, const QString &key)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply *reply = m_network->get(request);
    const qint64 limit = m_maxBytes > 0 ? m_maxBytes : Settings::photoReplyLimitBytes();
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit)
            reply->abort();
    });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(int(qMin<qint64>(Settings::requestDeadlineMs(), std::numeric_limits<int>::max())));
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, key] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            finish(key, url, QImage());
            return;
        }
        const QByteArray bytes = reply->readAll();
        const QString folder = m_folder;
        auto *watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url, key] {
            const QImage image = watcher->result();
            watcher->deleteLater();
            finish(key, url, image);
        });
        watcher->setFuture(QtConcurrent::run([bytes, folder, key] {
            QImage image;
            if (!image.loadFromData(bytes))
                return QImage();
            QDir().mkpath(folder);
            QSaveFile file(folder + QLatin1Char('/') + key);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(bytes);
                file.commit();
            }
            return image;
        }));
    });
}

void ImageCache::finish(const QString &key, const QUrl &url, const QImage &image)
{
    const QList<Waiter> waiters = m_waiting.take(key);
    // A prefetch alone (nobody to hand the image to) leaves it on disk for a later launch
    // without holding it decoded in memory.
    const bool wanted =
        std::any_of(waiters.cbegin(), waiters.cend(), [](const Waiter &w) { return bool(w.done); });
    if (!image.isNull() && wanted)
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    for (const Waiter &w : waiters) {
        if (w.done)
            MainQueue::post(w.guard, [done = w.done, image] { done(image); });
    }
    Q_EMIT imageReady(url, !image.isNull());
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
