/*
 * Keeps photos as JPEG files in one folder under the documents folder, addressed by bare file
 * names. Every read, write and delete goes through getPathByFile, which turns a name that is not a
 * plain file name into a null path, so such names fail before touching the disk. New photos get a
 * generated UUID name, are encoded with a quality that falls as the photo gets wider, and are
 * written through FileManger.
 */
#include "ImageDBControl.h"

#include "FileManger.h"
#include "platform/Folders.h"
#include "platform/Jpeg.h"

#include <QDebug>
#include <QFile>
#include <QStringList>

namespace {
const QString kFolderName = QStringLiteral("image");
}

ImageDBControl *ImageDBControl::sharedImageDBControl()
{
    static ImageDBControl shared;
    return &shared;
}

QString ImageDBControl::imageFolder()
{
    const QString folder = Folders::documentsPath() + QLatin1Char('/') + kFolderName;
    Folders::ensureDir(folder);
    return folder;
}

double ImageDBControl::jpegQualityForWidth(double widthInPoints)
{
    if (widthInPoints <= 200.0)
        return 1.0;
    // Example: 400 points gives 0.5 and 800 points gives 0.25, so wider photos get smaller files.
    return 200.0 / widthInPoints;
}

double ImageDBControl::jpegQualityFor(const QImage &image)
{
    // Uses the size divided by the device pixel ratio: an 800-pixel image at ratio 2 is 400
    // points, quality 0.5.
    return jpegQualityForWidth(image.deviceIndependentSize().width());
}

bool ImageDBControl::isPlainFileName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return false;
    // The NUL check refuses names that could cut the path short when handed to the file system.
    return !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')) &&
           !fileName.contains(QChar(0));
}

QString ImageDBControl::getPathByFile(const QString &fileName)
{
    if (!isPlainFileName(fileName))
        return QString();
    return imageFolder() + QLatin1Char('/') + fileName;
}

bool ImageDBControl::saveImage(const QString &fileName, const QImage &image)
{
    const QString path = getPathByFile(fileName);
    if (path.isEmpty() || image.isNull())
        return false;
    const QByteArray bytes = Jpeg::encode(image, jpegQualityFor(image));
    if (bytes.isEmpty())
        return false;
    return FileManger::writeFile(path, bytes);
}

QString ImageDBControl::storeImageToLocal(const QImage &image)
{
    const QString name = FileManger::genUUID() + QStringLiteral(".jpg");
    if (!saveImage(name, image)) {
        qWarning("ImageDBControl: the photo could not be stored");
        return QString();
    }
    return name;
}

QString ImageDBControl::storeImageToLocalByArray(const QList<QImage> &images)
{
    QStringList names;
    for (const QImage &image : images) {
        const QString name = storeImageToLocal(image);
        // A failed photo keeps its position as an empty entry: three images whose middle one fails
        // give "a||c".
        names << (name.isNull() ? QString(QLatin1String("")) : name);
    }
    return names.join(QLatin1Char('|'));
}

QImage ImageDBControl::getPicByFileName(const QString &fileName)
{
    const QString path = getPathByFile(fileName);
    if (path.isEmpty())
        return QImage();
    return Jpeg::readFile(path);
}

bool ImageDBControl::deletePicByFileName(const QString &fileName)
{
    // An empty name fails quietly; a non-plain name below fails with a log line.
    if (fileName.isEmpty())
        return false;
    const QString path = getPathByFile(fileName);
    if (path.isEmpty()) {
        qWarning("error=%s", qPrintable(QStringLiteral("\"%1\" is not a photo file name").arg(fileName)));
        return false;
    }
    QFile file(path);
    if (!file.remove()) {
        qWarning("error=%s", qPrintable(file.errorString() + QStringLiteral(" (") + path + QLatin1Char(')')));
        return false;
    }
    return true;
}
