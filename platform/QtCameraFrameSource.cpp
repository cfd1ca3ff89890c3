#include "QtCameraFrameSource.h"

#ifdef MORVALINE_HAVE_MULTIMEDIA
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

struct QtCameraFrameSource::Private
{
    QCamera *camera = nullptr;
    QMediaCaptureSession session;
    QVideoSink sink;
};

QtCameraFrameSource::QtCameraFrameSource(QObject *parent)
    : CameraFrameSource(parent), d(std::make_unique<Private>())
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return;
    d->camera = new QCamera(device, this);
    d->session.setCamera(d->camera);
    d->session.setVideoSink(&d->sink);
    connect(d->camera, &QCamera::activeChanged, this, &CameraFrameSource::activeChanged);
    connect(d->camera, &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString &message) { Q_EMIT errorOccurred(message); });
    connect(&d->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (!d->camera->isActive())
            return;
        const QImage image = frame.toImage();
        if (!image.isNull())
            Q_EMIT frameAvailable(image);
    });
}

QtCameraFrameSource::~QtCameraFrameSource()
{
    if (d->camera)
        d->camera->stop();
}

bool QtCameraFrameSource::hasDevice()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

bool QtCameraFrameSource::isAvailable() const
{
    return d->camera && d->camera->isAvailable();
}

QString QtCameraFrameSource::description() const
{
    return d->camera ? d->camera->cameraDevice().description() : QString();
}

bool QtCameraFrameSource::isActive() const
{
    return d->camera && d->camera->isActive();
}

void QtCameraFrameSource::start()
{
    if (d->camera)
        d->camera->start();
}

void QtCameraFrameSource::stop()
{
    if (d->camera)
        d->camera->stop();
}

#else // built without Qt Multimedia: no camera

struct QtCameraFrameSource::Private
{ };

QtCameraFrameSource::QtCameraFrameSource(QObject *parent)
    : CameraFrameSource(parent), d(std::make_unique<Private>())
{ }
QtCameraFrameSource::~QtCameraFrameSource() = default;
bool QtCameraFrameSource::hasDevice()
{
    return false;
}
bool QtCameraFrameSource::isAvailable() const
{
    return false;
}
QString QtCameraFrameSource::description() const
{
    return QString();
}
bool QtCameraFrameSource::isActive() const
{
    return false;
}
void QtCameraFrameSource::start() { }
void QtCameraFrameSource::stop() { }

#endif
