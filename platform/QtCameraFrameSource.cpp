/*
 * Wraps a camera object that a shared library creates at run time. It forwards the camera's
 * signals and reads its state through named properties. module() loads the library once per
 * process and resolves its two entry points. Each constructor asks the library for a new camera
 * parented to this object. Every query or call then gives a default answer, or does nothing, when
 * no camera was made.
 */
#include "QtCameraFrameSource.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>

namespace {
using HasDevice = bool (*)();
using CreateCamera = QObject *(*)(QObject *parent);

struct Module
{
    HasDevice hasDevice = nullptr;
    CreateCamera create = nullptr;
    bool tried = false;
};

// tried is set before loading, so a missing or broken module is looked for only once per process.
const Module &module()
{
    static Module m;
    if (!m.tried) {
        m.tried = true;
        const QString path = QtCameraFrameSource::modulePath();
        if (!QFileInfo::exists(path))
            return m;
        QLibrary library(path);
        // This hint keeps the library loaded after the local QLibrary goes out of scope, so the
        // resolved function pointers stay callable.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        m.hasDevice = reinterpret_cast<HasDevice>(library.resolve("morvalineCameraHasDevice"));
        m.create = reinterpret_cast<CreateCamera>(library.resolve("morvalineCreateCamera"));
        // If either entry point is missing, both pointers are cleared, so hasDevice() and the
        // constructor treat a half-resolved module as no module at all.
        if (!m.hasDevice || !m.create) {
            qWarning().noquote() << "the camera module could not be loaded:" << library.errorString();
            m = Module{nullptr, nullptr, true};
        }
    }
    return m;
}
} // namespace

struct QtCameraFrameSource::Private
{
    QPointer<QObject> camera;
};

QtCameraFrameSource::QtCameraFrameSource(QObject *parent)
    : CameraFrameSource(parent), d(std::make_unique<Private>())
{
    const Module &m = module();
    if (!m.create)
        return;
    d->camera = m.create(this);
    if (!d->camera)
        return;
    // The connections are string-based because the camera's class is known here only through its
    // signal signatures; each signal is forwarded as this object's signal of the same name.
    connect(d->camera, SIGNAL(frameAvailable(QImage)), this, SIGNAL(frameAvailable(QImage)));
    connect(d->camera, SIGNAL(activeChanged(bool)), this, SIGNAL(activeChanged(bool)));
    connect(d->camera, SIGNAL(errorOccurred(QString)), this, SIGNAL(errorOccurred(QString)));
}

QtCameraFrameSource::~QtCameraFrameSource()
{
    stop();
}

QString QtCameraFrameSource::modulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/morvaline_camera.so");
}

bool QtCameraFrameSource::hasDevice()
{
    const Module &m = module();
    return m.hasDevice && m.hasDevice();
}

bool QtCameraFrameSource::isAvailable() const
{
    // A property the camera lacks reads as an invalid QVariant, which converts to false.
    return d->camera && d->camera->property("available").toBool();
}

QString QtCameraFrameSource::description() const
{
    return d->camera ? d->camera->property("description").toString() : QString();
}

bool QtCameraFrameSource::isActive() const
{
    return d->camera && d->camera->property("active").toBool();
}

void QtCameraFrameSource::start()
{
    if (d->camera)
        QMetaObject::invokeMethod(d->camera, "start");
}

void QtCameraFrameSource::stop()
{
    if (d->camera)
        QMetaObject::invokeMethod(d->camera, "stop");
}
