#pragma once

#include "CameraFrameSource.h"

#include <QStringList>

#include <memory>

// Frames read from the picture files of a folder (PNG, JPEG, BMP, ...), in file-name order and
// starting again after the last one, one every intervalMs while active. Files are read on the
// thread pool, one at a time; a file that does not read as a picture is skipped. An interval of
// 0 delivers frames only on deliverNextFrame().
class FolderFrameSource : public CameraFrameSource
{
    Q_OBJECT
public:
    static constexpr int DefaultIntervalMs = 100;

    explicit FolderFrameSource(const QString &folder, int intervalMs = DefaultIntervalMs,
                               QObject *parent = nullptr);
    ~FolderFrameSource() override;

    Kind kind() const override { return Kind::Folder; }
    // True when the folder exists (it may still hold no picture).
    bool isAvailable() const override;
    QString description() const override;
    bool isActive() const override;
    void start() override;
    void stop() override;

    // Reads the next file and delivers it (later, from the event loop); false when a read is
    // already under way or the folder holds no file. Works whether or not the source is active.
    bool deliverNextFrame();
    // The picture files, in the order they are played (read when the source starts).
    QStringList files() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
