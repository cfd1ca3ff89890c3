/*
 * Plays a folder's pictures by running each read as a job on the thread pool. readFrame lists and
 * sorts the folder again, then reads the first readable picture at or after d->next, wrapping
 * around. deliverNextFrame starts such a job unless one is running. Its finished handler runs on
 * the owner's thread: it stores the file list and next index, then emits the frame, or stops and
 * reports the error. While active, the timer calls deliverNextFrame at every interval; a tick that
 * comes during a read is skipped. d->next carries over, so a stop followed by a start goes on
 * where play left off.
 */
#include "FolderFrameSource.h"

#include "Jpeg.h"

#include <QDir>
#include <QFutureWatcher>
#include <QImageReader>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace {
// Holds either an image and its next index, or an error; files is filled whenever the folder
// exists.
struct ReadResult
{
    QStringList files;
    QImage image;
    int next = 0; // index of the file to read after this one
    QString error;
};

// File names in reading order: runs of digits compare by their number ("frame2" before
// "frame10"), everything else character by character.
bool namesInOrder(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Compare the numbers without their leading zeros: the longer one is larger.
            QStringView x = QStringView(a).mid(i, ei - i);
            QStringView y = QStringView(b).mid(j, ej - j);
            // Leading zeros are stripped but one digit is kept, so "000" becomes "0" and "f007"
            // ties with "f7".
            while (x.size() > 1 && x.front() == QLatin1Char('0'))
                x = x.mid(1);
            while (y.size() > 1 && y.front() == QLatin1Char('0'))
                y = y.mid(1);
            // Compared by length after stripping: "2" against "10" gives 1 < 2, so "frame2" sorts
            // first.
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y); c != 0)
                return c < 0;
            // Equal numbers may take different lengths ("007" and "7"), so each name keeps its own
            // index.
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the one with less left sorts first: "a" before "ab".
    // Names that tie give false both ways.
    return a.size() - i < b.size() - j;
}

QStringList pictureFiles(const QString &folder)
{
    QStringList filters;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats)
        filters << QStringLiteral("*.") + QString::fromLatin1(format);
    QDir dir(folder);
    // NoSort is used because namesInOrder gives the order next.
    QStringList names = dir.entryList(filters, QDir::Files | QDir::Readable, QDir::NoSort);
    std::sort(names.begin(), names.end(), namesInOrder);
    QStringList paths;
    for (const QString &name : names)
        paths << dir.filePath(name);
    return paths;
}

// Runs on the thread pool: lists the folder and reads the first picture at or after `index`.
ReadResult readFrame(const QString &folder, int index)
{
    ReadResult result;
    if (!QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("the frame folder %1 does not exist").arg(folder);
        return result;
    }
    result.files = pictureFiles(folder);
    // With no picture files the loop does not run and the error below is returned.
    const int count = int(result.files.size());
    for (int tried = 0; tried < count; ++tried) {
        // The index wraps around: index 4 with 5 files tries 4, then 0, 1 and so on. A stale index
        // such as 7 with 3 files starts at 1.
        const int at = (index + tried) % count;
        QImageReader reader(result.files.at(at));
        const int orientation = Jpeg::orientReading(reader);
        QImage image = Jpeg::oriented(reader.read(), orientation);
        if (!image.isNull()) {
            result.image = std::move(image);
            // The last file leads back to the first: at 4 of 5 gives 0.
            result.next = (at + 1) % count;
            return result;
        }
    }
    result.error = QStringLiteral("the frame folder %1 holds no readable picture").arg(folder);
    return result;
}
} // namespace

struct FolderFrameSource::Private
{
    QString folder;
    int intervalMs = FolderFrameSource::DefaultIntervalMs;
    QStringList files;
    int next = 0;
    bool active = false;
    QTimer timer;
    QFutureWatcher<ReadResult> *reading = nullptr;
};

FolderFrameSource::FolderFrameSource(const QString &folder, int intervalMs, QObject *parent)
    : CameraFrameSource(parent), d(std::make_unique<Private>())
{
    d->folder = folder;
    // A negative interval becomes 0, which means frames come only from deliverNextFrame calls.
    d->intervalMs = std::max(0, intervalMs);
    d->timer.setInterval(d->intervalMs);
    // While a read is under way, deliverNextFrame returns false and the tick is lost rather than
    // queued.
    connect(&d->timer, &QTimer::timeout, this, [this] { deliverNextFrame(); });
}

FolderFrameSource::~FolderFrameSource()
{
    // A read under way finishes on the pool with nobody waiting for it.
    if (d->reading)
        d->reading->disconnect(this);
}

bool FolderFrameSource::isAvailable() const
{
    return QFileInfo(d->folder).isDir();
}

QString FolderFrameSource::description() const
{
    return d->folder;
}

bool FolderFrameSource::isActive() const
{
    return d->active;
}

QStringList FolderFrameSource::files() const
{
    return d->files;
}

void FolderFrameSource::start()
{
    if (d->active)
        return;
    d->active = true;
    Q_EMIT activeChanged(true);
    // The first frame is asked for at once, not one interval later; an interval of 0 only marks
    // the source active.
    if (d->intervalMs > 0) {
        deliverNextFrame();
        d->timer.start();
    }
}

void FolderFrameSource::stop()
{
    if (!d->active)
        return;
    d->active = false;
    d->timer.stop();
    Q_EMIT activeChanged(false);
}

bool FolderFrameSource::deliverNextFrame()
{
    // Only one read at a time; its result carries the next index that the following read starts
    // from.
    if (d->reading)
        return false;
    auto *watcher = new QFutureWatcher<ReadResult>(this);
    d->reading = watcher;
    connect(watcher, &QFutureWatcher<ReadResult>::finished, this, [this, watcher] {
        const ReadResult result = watcher->result();
        watcher->deleteLater();
        d->reading = nullptr;
        d->files = result.files;
        if (!result.error.isEmpty()) {
            const bool wasActive = d->active;
            stop();
            // A timed source that was already stopped fails quietly. A manual source (interval 0)
            // always reports the error.
            if (wasActive || d->intervalMs == 0)
                Q_EMIT errorOccurred(result.error);
            return;
        }
        // next moves only after a successful read, so after an error the same index is tried
        // again.
        d->next = result.next;
        // A frame read for a source that stopped meanwhile is dropped, unless it was asked for.
        if (d->active || d->intervalMs == 0)
            Q_EMIT frameAvailable(result.image);
    });
    // The folder and index are copied into the job, so it reads the values from the moment of the
    // call.
    watcher->setFuture(QtConcurrent::run(readFrame, d->folder, d->next));
    return true;
}
