#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// Where camera screens get their pictures from: a stream of frames, started and stopped by the
// screen that shows them. It knows nothing of what a screen does with a frame.
//
// create() picks the source of this machine:
//   - the image files of the folder named by the setting CameraFrames (environment variable
//     MORVALINE_CAMERA_FRAMES or the INI key), when it is set: the frames of a machine with no
//     camera, of the tests and of the demo;
//   - otherwise the machine's default camera, when it has one;
//   - otherwise a source that is not available (isAvailable() false, start() does nothing).
//
// Frames arrive as frameAvailable() on the thread that owns the source (the main thread).
class CameraFrameSource : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Unavailable, Camera, Folder };

    ~CameraFrameSource() override;

    static CameraFrameSource *create(QObject *parent = nullptr);
    // Whether this machine has a camera (without opening it).
    static bool hasCameraDevice();

    virtual Kind kind() const = 0;
    virtual bool isAvailable() const = 0;
    // The camera's name or the folder's path; empty when unavailable.
    virtual QString description() const = 0;
    virtual bool isActive() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void frameAvailable(const QImage &frame);
    void activeChanged(bool active);
    // The source failed and stopped (the camera went away, the folder holds no readable picture).
    void errorOccurred(const QString &message);

protected:
    explicit CameraFrameSource(QObject *parent = nullptr);
};

// The source of a machine that has neither a camera nor a frame folder.
class UnavailableFrameSource : public CameraFrameSource
{
    Q_OBJECT
public:
    explicit UnavailableFrameSource(QObject *parent = nullptr);

    Kind kind() const override { return Kind::Unavailable; }
    bool isAvailable() const override { return false; }
    QString description() const override { return QString(); }
    bool isActive() const override { return false; }
    void start() override { }
    void stop() override { }
};
