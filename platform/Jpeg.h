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
    // The orientation (1 to 8, as Exif numbers them) the Exif segment of a JPEG gives its pixels,
    // wherever that segment stands among the ones before the picture data (after JFIF, XMP,
    // ICC...); 1 (as stored) for none, one that cannot be read, or bytes that are no JPEG. The
    // one orientation reader of every decoder here and of every reader orientReading() sets up.
    static int orientation(QByteArrayView bytes);
    // Whether an orientation turns the picture a quarter (its width and height change places).
    static bool swapsSides(int orientation);
    // The picture as it is meant to be seen: `stored` mirrored and turned as `orientation` says.
    static QImage oriented(const QImage &stored, int orientation);
    // Sets up reader to give the picture as it is meant to be seen once turned by the orientation
    // returned: a JPEG is read as stored and its orientation read by orientation() (Qt's own
    // reader misses an Exif segment that follows another APP1 segment); a picture of another
    // format is turned by the reader itself, and 1 is returned. Sizes the reader reports are the
    // stored ones: swapsSides() tells whether the picture seen has them the other way round.
    static int orientReading(QImageReader &reader);
    // The 0..100 quality the encoder is given for a 0.0..1.0 quality.
    static int writerQuality(double quality);

private:
    // The most of a file read ahead for the segments before its picture data.
    static constexpr qint64 MetadataReadLimit = 4 * 1024 * 1024;
};
