#include "Jpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <cmath>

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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(writerQuality(quality));
    // JPEG has no alpha: flatten onto white as the phone does.
    QImage source = image;
    if (source.hasAlphaChannel()) {
        QImage flat(source.size(), QImage::Format_RGB32);
        flat.setDevicePixelRatio(source.devicePixelRatio());
        flat.fill(Qt::white);
        QImage argb = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < flat.height(); ++y) {
            auto *dst = reinterpret_cast<QRgb *>(flat.scanLine(y));
            const auto *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < flat.width(); ++x) {
                const QRgb s = src[x];
                const int a = qAlpha(s);
                dst[x] = qRgb(qRed(s) + 255 - a, qGreen(s) + 255 - a, qBlue(s) + 255 - a);
            }
        }
        source = flat;
    }
    if (!writer.write(source))
        return QByteArray();
    return bytes;
}

QImage Jpeg::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QImage();
    QImage image;
    image.loadFromData(bytes);
    return image;
}

QImage Jpeg::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return decode(file.readAll());
}
