#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The listing photo store: JPEG files named "<genUUID>.jpg" in the folder "image" of the
// documents folder. Records keep bare file names. Safe on any thread (it holds no state).
// Only plain file names are accepted: a name with a path separator or "." / ".." names no file.
class ImageDBControl
{
public:
    static ImageDBControl *sharedImageDBControl();

    // Writes the image as a new photo file; its file name, or a null text when nothing could be
    // written (no image, not encodable, disk full).
    QString storeImageToLocal(const QImage &image);
    // Names joined by "|" (an empty text for an empty list); a photo that could not be written
    // leaves its entry empty.
    QString storeImageToLocalByArray(const QList<QImage> &images);
    // The photo, or a null image for an empty name or a missing / unreadable file.
    QImage getPicByFileName(const QString &fileName);
    // Removes the file; false for an empty name or when it could not be removed (logged as "error=...").
    bool deletePicByFileName(const QString &fileName);
    // Full path of a name in the photo folder (the folder made when missing); null for a name
    // that is not a plain file name.
    QString getPathByFile(const QString &fileName);
    // Encodes by the JPEG rule and writes under the name, replacing an earlier file safely.
    bool saveImage(const QString &fileName, const QImage &image);

    // The photo folder.
    static QString imageFolder();
    // JPEG quality by the photo's width in points: 1.0 up to 200, else 200 / width.
    static double jpegQualityForWidth(double widthInPoints);
    static double jpegQualityFor(const QImage &image);
    static bool isPlainFileName(const QString &fileName);
};
