#pragma once

#include "CameraFrameSource.h"

#include <memory>

// The machine's default camera through Qt Multimedia. Qt Multimedia and the sound libraries it
// brings are loaded with the camera module (morvaline_camera.so next to the executable) when a
// camera screen first asks, so they cost nothing at start-up; without the module there is no
// camera. The module's object feeds its video frames here as images.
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

    // Whether Qt Multimedia sees a camera on this machine (false without the module).
    static bool hasDevice();
    // Where the camera module is looked for: next to the executable.
    static QString modulePath();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
