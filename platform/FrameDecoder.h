#pragma once

#include "CodeReader.h"

#include <QObject>

#include <memory>

// Looks for codes in a stream of frames without holding up the main thread: each frame given
// while no other is being read is read on the thread pool; frames given meanwhile are dropped
// (a camera sends more than can be read). Results come back on the thread that owns the decoder.
class FrameDecoder : public QObject
{
    Q_OBJECT
public:
    explicit FrameDecoder(QObject *parent = nullptr);
    ~FrameDecoder() override;

    // Starts reading the frame unless one is being read; returns whether it was taken.
    bool submit(const QImage &frame);
    bool isBusy() const;
    // Frames read so far and frames dropped because one was being read.
    int framesRead() const;
    int framesDropped() const;

Q_SIGNALS:
    // A frame was read: the codes in it, possibly none.
    void frameRead(const QList<DecodedCode> &codes);
    // A frame held at least one code.
    void codesFound(const QList<DecodedCode> &codes);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
