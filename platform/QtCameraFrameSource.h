#pragma once

#include "CameraFrameSource.h"

#include <memory>

// The machine's default camera through Qt Multimedia: a capture session feeding a video sink,
// each new video frame handed on as an image.
class QtCameraFrameSource : public CameraFrameSource
{
    Q_OBJECT
public:
    explicit QtCameraFrameSource(QObject *parent = nullptr);
    ~QtCameraFrameSource() override;

    Kind kind() const override { return Kind::Camera; }
    bool isAvailable() const override;
    QString description() const override;
    bool isActive() const override;
    void start() override;
    void stop() override;

    // Whether Qt Multimedia sees a camera on this machine.
    static bool hasDevice();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
