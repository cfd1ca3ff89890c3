#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
class QImageReader;

// JPEG encoding and decoding through libjpeg-turbo's TurboJPEG interface (safe on any thread).
class Jpeg
{
public:
    // quality 0.0 .. 1.0; an empty QByteArray when the image is null or cannot be encoded.
    // Colour images are written as YCbCr with 2x2 chroma subsampling, grayscale ones (a
    // grayscale format, or a colour table of grays only) with one component; an image with
    // alpha is flattened onto white.
    static QByteArray encode(const QImage &image, double quality);
    // A null image for bytes that do not decode. Every decoder here gives the picture as it is
    // meant to be seen: a photo whose Exif orientation says it was taken upright (a portrait shot
    // stored sideways, as cameras store them) comes out upright, turned once.
    static QImage decode(const QByteArray &bytes);
    static QImage readFile(const QString &path);
    // The smallest of the JPEG's sizes at 1/8, 1/4, 1/2 and 1/1 that still covers `atLeast`
    // (both sides, as the picture is seen; the whole image when none smaller does), decoded at
    // that scale, which costs a fraction of decoding it whole. Bytes of another image format are
    // decoded whole.
    static QImage decodeScaled(const QByteArray &bytes, const QSize &atLeast);
    static QImage readFileScaled(const QString &path, const QSize &atLeast);
    // The size of a JPEG's pixels as stored, read from its header (before any Exif orientation);
    // an invalid size for bytes that are no JPEG decodeScaled can scale (another format, CMYK, a
    // broken header).
    static QSize jpegSize(const QByteArray &bytes);
    // The format the first bytes of a picture name: "png", "jpeg", "gif" or "bmp"; empty for
    // bytes of none of these.
    static QByteArray formatOf(QByteArrayView head);
    // A reader of the picture on device. For a format formatOf() names, the reader goes to its
    // decoder at once: left to guess, it loads every image format plug-in to ask each whether it
    // reads the bytes. Other formats are guessed.
    static std::unique_ptr<QImageReader> readerFor(QIODevice *device);
    // The 0..100 quality the encoder is given for a 0.0..1.0 quality.
    static int writerQuality(double quality);
};
