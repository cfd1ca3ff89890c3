/*
 * Grabs a widget into a pixmap and writes it as a PNG into a gallery folder under the
 * binary-folder setting, creating the folder first when needed.
 */
#include "Snapshot.h"

#include "platform/Settings.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace ui {

QString Snapshot::galleryFolder()
{
    const QString base = Settings::binaryFolder();
    return QDir(base).filePath(QStringLiteral("gallery"));
}

QString Snapshot::save(QWidget *view, const QString &name)
{
    if (!view)
        return {};
    QDir().mkpath(galleryFolder());
    const QString path = QDir(galleryFolder()).filePath(name + QStringLiteral(".png"));
    const QPixmap pm = view->grab();
    // A failed write returns an empty string rather than the intended path.
    return pm.save(path, "PNG") ? path : QString();
}

} // namespace ui
