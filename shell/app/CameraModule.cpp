// The camera, built as a module that the application loads when a camera screen first asks, so
// Qt Multimedia and the sound libraries it brings cost nothing at start-up. It exports whether
// the machine has a camera and a function that makes the default camera as an object with
// frameAvailable(QImage), activeChanged(bool) and errorOccurred(QString) signals, start() and
// stop() slots and the available, active and description properties.
#include <QCamera>
#include <QCameraDevice>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
class Camera : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable)
    Q_PROPERTY(bool active READ isActive)
    Q_PROPERTY(QString description READ description)
public:
    explicit Camera(QObject *parent) : QObject(parent)
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return;
        m_camera = new QCamera(device, this);
        m_session.setCamera(m_camera);
        m_session.setVideoSink(&m_sink);
        connect(m_camera, &QCamera::activeChanged, this, &Camera::activeChanged);
        connect(m_camera, &QCamera::errorOccurred, this,
                [this](QCamera::Error, const QString &message) { Q_EMIT errorOccurred(message); });
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            if (!m_camera->isActive())
                return;
            const QImage image = frame.toImage();
            if (!image.isNull())
                Q_EMIT frameAvailable(image);
        });
    }
    ~Camera() override
    {
        if (m_camera)
            m_camera->stop();
    }

    bool isAvailable() const { return m_camera && m_camera->isAvailable(); }
    bool isActive() const { return m_camera && m_camera->isActive(); }
    QString description() const { return m_camera ? m_camera->cameraDevice().description() : QString(); }

public Q_SLOTS:
    void start()
    {
        if (m_camera)
            m_camera->start();
    }
    void stop()
    {
        if (m_camera)
            m_camera->stop();
    }

Q_SIGNALS:
    void frameAvailable(const QImage &frame);
    void activeChanged(bool active);
    void errorOccurred(const QString &message);

private:
    QCamera *m_camera = nullptr;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
};
} // namespace

extern "C" Q_DECL_EXPORT bool morvalineCameraHasDevice()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

extern "C" Q_DECL_EXPORT QObject *morvalineCreateCamera(QObject *parent)
{
    return new Camera(parent);
}

#include "CameraModule.moc"
