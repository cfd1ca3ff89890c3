#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG encoding and decoding through QImage (safe on any thread).
class Jpeg
{
public:
    // quality 0.0 .. 1.0; an empty QByteArray when the image is null or cannot be encoded.
    static QByteArray encode(const QImage &image, double quality);
    // A null image for bytes that do not decode.
    static QImage decode(const QByteArray &bytes);
    static QImage readFile(const QString &path);
    // The 0..100 quality QImageWriter is given for a 0.0..1.0 quality.
    static int writerQuality(double quality);
};
