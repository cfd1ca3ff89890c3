/*
 * Decodes frames on the thread pool, one at a time. submit starts a decode only when none is
 * pending and counts every other frame as dropped. On the owner's thread the finished handler
 * clears the pending watcher, counts the read, and emits frameRead, then codesFound when codes
 * were found. Each job holds the shared reader, so the reader lives until a job still running
 * after the decoder's destruction has finished.
 */
#include "FrameDecoder.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <mutex>

namespace {
// One reader, used by one read at a time; shared so that a read still running when the decoder
// goes away keeps it alive.
struct SharedReader
{
    std::mutex mutex;
    CodeReader reader;
};
} // namespace

struct FrameDecoder::Private
{
    std::shared_ptr<SharedReader> reader = std::make_shared<SharedReader>();
    QFutureWatcher<QList<DecodedCode>> *reading = nullptr;
    int read = 0;
    int dropped = 0;
};

FrameDecoder::FrameDecoder(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) { }

FrameDecoder::~FrameDecoder()
{
    if (d->reading)
        d->reading->disconnect(this);
}

bool FrameDecoder::submit(const QImage &frame)
{
    if (d->reading) {
        ++d->dropped;
        return false;
    }
    auto *watcher = new QFutureWatcher<QList<DecodedCode>>(this);
    d->reading = watcher;
    connect(watcher, &QFutureWatcher<QList<DecodedCode>>::finished, this, [this, watcher] {
        const QList<DecodedCode> codes = watcher->result();
        watcher->deleteLater();
        // Cleared before the signals, so a slot can submit the next frame straight away.
        d->reading = nullptr;
        ++d->read;
        Q_EMIT frameRead(codes);
        if (!codes.isEmpty())
            Q_EMIT codesFound(codes);
    });
    watcher->setFuture(QtConcurrent::run([reader = d->reader, frame] {
        // The lock keeps a CodeReader to one decode at a time, since it holds a single scanner and
        // row buffer.
        std::lock_guard lock(reader->mutex);
        return reader->reader.decode(frame);
    }));
    return true;
}

bool FrameDecoder::isBusy() const
{
    return d->reading != nullptr;
}

int FrameDecoder::framesRead() const
{
    return d->read;
}

int FrameDecoder::framesDropped() const
{
    return d->dropped;
}
