/*
 * Chooses the frame source. A configured frames folder comes first and is replayed at the default
 * interval; otherwise a real camera is used when one is present; otherwise a source that stands
 * for no camera is returned.
 */
#include "CameraFrameSource.h"

#include "FolderFrameSource.h"
#include "QtCameraFrameSource.h"
#include "Settings.h"

CameraFrameSource::CameraFrameSource(QObject *parent) : QObject(parent) { }

CameraFrameSource::~CameraFrameSource() = default;

CameraFrameSource *CameraFrameSource::create(QObject *parent)
{
    const QString folder = Settings::cameraFrames();
    if (!folder.isEmpty())
        return new FolderFrameSource(folder, FolderFrameSource::DefaultIntervalMs, parent);
    if (hasCameraDevice())
        return new QtCameraFrameSource(parent);
    return new UnavailableFrameSource(parent);
}

bool CameraFrameSource::hasCameraDevice()
{
    return QtCameraFrameSource::hasDevice();
}

UnavailableFrameSource::UnavailableFrameSource(QObject *parent) : CameraFrameSource(parent) { }
