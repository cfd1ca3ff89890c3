#include "Jpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cmath>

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
    const int format = gray ? TJPF_GRAY : (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB);
    if (tjDecompress2(tj, data, size, image.bits(), outWidth, int(image.bytesPerLine()), outHeight, format,
                      0) != 0) {
        // A warning (a truncated file, say) still gives the pixels that were read, as Qt's reader does.
        if (tjGetErrorCode(tj) != TJERR_WARNING)
            return QImage();
    }
    if (!gray) {
        // TurboJPEG leaves the X byte as it was: make every pixel opaque.
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xff000000u;
        }
    }
    return image;
}

bool looksLikeJpeg(const QByteArray &bytes)
{
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

} // namespace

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
    return readerFor(&buffer)->read();
}

QImage Jpeg::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return readerFor(&file)->read();
}

QImage Jpeg::decodeScaled(const QByteArray &bytes, const QSize &atLeast)
{
    if (bytes.isEmpty())
        return QImage();
    if (looksLikeJpeg(bytes)) {
        const QImage image = decodeJpeg(bytes, atLeast);
        if (!image.isNull())
            return image;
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
