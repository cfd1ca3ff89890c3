#include "Jpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <cmath>
#include <cstring>

#include <turbojpeg.h>

namespace {

// One compressor and one decompressor per thread, made on first use.
struct Handles
{
    tjhandle compressor = nullptr;
    tjhandle decompressor = nullptr;
    ~Handles()
    {
        if (compressor)
            tjDestroy(compressor);
        if (decompressor)
            tjDestroy(decompressor);
    }
    tjhandle compress()
    {
        if (!compressor)
            compressor = tjInitCompress();
        return compressor;
    }
    tjhandle decompress()
    {
        if (!decompressor)
            decompressor = tjInitDecompress();
        return decompressor;
    }
};

Handles &handles()
{
    thread_local Handles h;
    return h;
}

// JPEG has no alpha: flatten onto white as the phone does.
QImage flattened(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(image.devicePixelRatio());
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < flat.height(); ++y) {
        auto *dst = reinterpret_cast<QRgb *>(flat.scanLine(y));
        const auto *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < flat.width(); ++x) {
            const QRgb s = src[x];
            const int a = qAlpha(s);
            dst[x] = qRgb(qRed(s) + 255 - a, qGreen(s) + 255 - a, qBlue(s) + 255 - a);
        }
    }
    return flat;
}

bool isGray(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        for (const QRgb c : image.colorTable()) {
            if (!qIsGray(c))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// The pixels TurboJPEG reads: the image itself when its layout is one TurboJPEG knows.
struct Pixels
{
    QImage image;
    int format = TJPF_BGRX;
    int subsampling = TJSAMP_420;
};

Pixels pixelsOf(const QImage &source)
{
    if (isGray(source)) {
        const QImage gray = source.format() == QImage::Format_Grayscale8
                                ? source
                                : source.convertToFormat(QImage::Format_Grayscale8);
        return {gray, TJPF_GRAY, TJSAMP_GRAY};
    }
    switch (source.format()) {
    case QImage::Format_RGB32:
        return {source, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB, TJSAMP_420};
    case QImage::Format_RGB888:
        return {source, TJPF_RGB, TJSAMP_420};
    case QImage::Format_BGR888:
        return {source, TJPF_BGR, TJSAMP_420};
    case QImage::Format_RGBX8888:
        return {source, TJPF_RGBX, TJSAMP_420};
    default:
        return {source.convertToFormat(QImage::Format_RGB32),
                Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB, TJSAMP_420};
    }
}

QImage decodeJpeg(const QByteArray &bytes, const QSize &atLeast)
{
    tjhandle tj = handles().decompress();
    if (!tj)
        return QImage();
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, data, size, &width, &height, &subsampling, &colorspace) != 0 || width <= 0 ||
        height <= 0)
        return QImage();
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK)
        return QImage(); // the caller's fallback decodes these
    int outWidth = width, outHeight = height;
    if (atLeast.isValid()) {
        for (const int denominator : {8, 4, 2}) {
            const int w = TJSCALED(width, (tjscalingfactor{1, denominator}));
            const int h = TJSCALED(height, (tjscalingfactor{1, denominator}));
            if (w >= atLeast.width() && h >= atLeast.height()) {
                outWidth = w;
                outHeight = h;
                break;
            }
        }
    }
    const bool gray = colorspace == TJCS_GRAY;
    QImage image(outWidth, outHeight, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    // The alpha formats: TurboJPEG sets their alpha byte to 0xFF (it leaves the X byte of the
    // others as it finds it), so every pixel comes out opaque without a pass of our own over them.
    const int format = gray ? TJPF_GRAY : (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA : TJPF_ARGB);
    if (tjDecompress2(tj, data, size, image.bits(), outWidth, int(image.bytesPerLine()), outHeight, format,
                      0) != 0) {
        // A warning (a truncated file, say) still gives the pixels that were read, as Qt's reader does.
        if (tjGetErrorCode(tj) != TJERR_WARNING)
            return QImage();
    }
    return image;
}

bool looksLikeJpeg(const QByteArray &bytes)
{
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

// The orientation the Exif segment of a JPEG gives its pixels (1 to 8, as Exif numbers them),
// wherever it stands among the segments before the picture data: cameras and editors put JFIF
// (APP0), XMP (APP1), ICC (APP2) and others before it as they please. 1 (as stored) when there is
// none or it cannot be read; `cut` tells whether the bytes ended before the picture data.
int exifOrientation(QByteArrayView bytes, bool *cut)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    if (size < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return 1;
    qsizetype pos = 2; // past SOI
    while (pos + 4 <= size) {
        if (b[pos] != 0xFF)
            return 1;
        const unsigned char marker = b[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the picture data, or its end: no Exif before it
            return 1;
        const qsizetype length = (qsizetype(b[pos + 2]) << 8) | b[pos + 3];
        if (length < 2)
            return 1;
        if (pos + 2 + length > size) {
            if (cut)
                *cut = true;
            return 1;
        }
        const unsigned char *segment = b + pos + 4;
        const qsizetype segmentSize = length - 2;
        if (marker == 0xE1 && segmentSize >= 14 && std::memcmp(segment, "Exif\0\0", 6) == 0) {
            const unsigned char *tiff = segment + 6;
            const qsizetype tiffSize = segmentSize - 6;
            const bool little = tiff[0] == 'I' && tiff[1] == 'I';
            if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
                return 1;
            const auto u16 = [&](qsizetype at) -> quint32 {
                return little ? quint32(tiff[at] | (tiff[at + 1] << 8))
                              : quint32((tiff[at] << 8) | tiff[at + 1]);
            };
            const auto u32 = [&](qsizetype at) -> quint32 {
                return little ? (u16(at) | (u16(at + 2) << 16)) : ((u16(at) << 16) | u16(at + 2));
            };
            if (u16(2) != 42)
                return 1;
            const qsizetype ifd = qsizetype(u32(4));
            if (ifd < 8 || ifd + 2 > tiffSize)
                return 1;
            const qsizetype entries = qsizetype(u16(ifd));
            for (qsizetype i = 0; i < entries; ++i) {
                const qsizetype entry = ifd + 2 + 12 * i;
                if (entry + 12 > tiffSize)
                    return 1;
                if (u16(entry) == 0x0112) {
                    const quint32 value = u16(entry + 2) == 3 ? u16(entry + 8) : 1; // a SHORT
                    return value >= 1 && value <= 8 ? int(value) : 1;
                }
            }
            return 1;
        }
        pos += 2 + length;
    }
    if (cut)
        *cut = true;
    return 1;
}

// Reads the whole picture, turned as its metadata says.
QImage readWhole(QIODevice *device)
{
    const std::unique_ptr<QImageReader> reader = Jpeg::readerFor(device);
    const int orientation = Jpeg::orientReading(*reader);
    return Jpeg::oriented(reader->read(), orientation);
}

} // namespace

int Jpeg::orientation(QByteArrayView bytes)
{
    return exifOrientation(bytes, nullptr);
}

bool Jpeg::swapsSides(int orientation)
{
    return orientation >= 5;
}

QImage Jpeg::oriented(const QImage &image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5: // mirrored along the diagonal from the top left
        return image.mirrored(false, true).transformed(QTransform().rotate(90));
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: // mirrored along the other diagonal
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

int Jpeg::orientReading(QImageReader &reader)
{
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "jpg") {
        reader.setAutoTransform(true);
        return 1;
    }
    reader.setAutoTransform(false);
    QIODevice *device = reader.device();
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return 1;
    // The segments before the picture data, read ahead without moving the reader: most files
    // have them in their first kilobytes, a few carry larger ones.
    for (qint64 head = 64 * 1024;; head *= 4) {
        bool cut = false;
        const QByteArray bytes = device->peek(head);
        const int found = exifOrientation(bytes, &cut);
        if (!cut || bytes.size() < head || head >= MetadataReadLimit)
            return found;
    }
}

int Jpeg::writerQuality(double quality)
{
    if (!std::isfinite(quality))
        return 100;
    const int q = int(std::lround(quality * 100.0));
    return q < 0 ? 0 : (q > 100 ? 100 : q);
}

QByteArray Jpeg::encode(const QImage &image, double quality)
{
    if (image.isNull())
        return QByteArray();
    tjhandle tj = handles().compress();
    if (!tj)
        return QByteArray();
    const Pixels pixels = pixelsOf(flattened(image));
    if (pixels.image.isNull())
        return QByteArray();
    unsigned char *jpeg = nullptr;
    unsigned long jpegSize = 0;
    // The quality scale starts at 1: 0 writes as 1 (the lowest), as libjpeg does.
    const int q = qMax(1, writerQuality(quality));
    const int rc =
        tjCompress2(tj, pixels.image.constBits(), pixels.image.width(), int(pixels.image.bytesPerLine()),
                    pixels.image.height(), pixels.format, &jpeg, &jpegSize, pixels.subsampling, q, 0);
    QByteArray out;
    if (rc == 0 && jpeg)
        out = QByteArray(reinterpret_cast<const char *>(jpeg), qsizetype(jpegSize));
    tjFree(jpeg);
    return out;
}

QByteArray Jpeg::formatOf(QByteArrayView head)
{
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (head.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    return {};
}

std::unique_ptr<QImageReader> Jpeg::readerFor(QIODevice *device)
{
    const QByteArray format = device ? formatOf(device->peek(8)) : QByteArray();
    auto reader = std::make_unique<QImageReader>(device, format);
    if (!format.isEmpty())
        reader->setAutoDetectImageFormat(false);
    return reader;
}

QImage Jpeg::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    return readWhole(&buffer);
}

QImage Jpeg::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return readWhole(&file);
}

QImage Jpeg::decodeScaled(const QByteArray &bytes, const QSize &atLeast)
{
    if (bytes.isEmpty())
        return QImage();
    if (looksLikeJpeg(bytes)) {
        // The size asked for is the picture's as it is seen: a quarter turn swaps the stored sides.
        const int orientation = Jpeg::orientation(bytes);
        const QSize stored = swapsSides(orientation) && atLeast.isValid() ? atLeast.transposed() : atLeast;
        const QImage image = decodeJpeg(bytes, stored);
        if (!image.isNull())
            return oriented(image, orientation);
    }
    return decode(bytes);
}

QSize Jpeg::jpegSize(const QByteArray &bytes)
{
    if (!looksLikeJpeg(bytes))
        return QSize();
    tjhandle tj = handles().decompress();
    if (!tj)
        return QSize();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, reinterpret_cast<const unsigned char *>(bytes.constData()),
                            static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                            &colorspace) != 0 ||
        width <= 0 || height <= 0 || colorspace == TJCS_CMYK || colorspace == TJCS_YCCK)
        return QSize();
    return QSize(width, height);
}

QImage Jpeg::readFileScaled(const QString &path, const QSize &atLeast)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return decodeScaled(file.readAll(), atLeast);
}
