/*
 * Image work shared by the camera and the photo editor, written as free functions that take and
 * return QImage values. readImage loads and orients a file within a pixel limit, and resizeImage
 * turns a camera frame into a landscape photo. buildImageByRotateArg, lighten, darken and
 * brightness each return a new image. fittedSize gives the on-screen size. renderShown composes
 * the shown photo, the strokes from paintStrokes and the stamp from paintStamp into one picture.
 */
#include "PhotoOperations.h"

#include "platform/Jpeg.h"
#include "ui/Fonts.h"
#include "ui/Images.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTextOption>
#include <QTransform>

namespace PhotoOperations {

QImage readImage(const QString &path, QString *error, qint64 maxPixels)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    QImageReader reader(path);
    // The orientation is taken from the reader and applied to the decoded image at the end.
    const int orientation = Jpeg::orientReading(reader);
    if (!QFileInfo(path).isFile() || !reader.canRead())
        return fail(QStringLiteral("照片无法读取：%1").arg(QFileInfo(path).fileName()));
    const QSize size = reader.size();
    // The header's size is checked before decoding, with the product in 64 bits. A 8000 × 6000
    // photo is 48 million pixels and is refused without being decoded.
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels)
        return fail(
            QStringLiteral("照片太大（%1 × %2 像素），无法打开").arg(size.width()).arg(size.height()));
    QImage image = reader.read();
    if (image.isNull())
        return fail(QStringLiteral("照片无法读取：%1").arg(reader.errorString()));
    // Some headers give no size, so the decoded image is checked again.
    if (qint64(image.width()) * image.height() > maxPixels) // a header that gave no size
        return fail(
            QStringLiteral("照片太大（%1 × %2 像素），无法打开").arg(image.width()).arg(image.height()));
    return Jpeg::oriented(image, orientation);
}

QImage buildImageByRotateArg(const QImage &image, qreal degrees)
{
    if (image.isNull())
        return {};
    QImage turned;
    // The angle is brought into the range 0 to 360. For example, -90 gives fmod(-90, 360) = -90,
    // then 270, then 270.
    const qreal quarter = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    if (quarter == 0)
        turned = image.copy();
    else
        turned = image.transformed(QTransform().rotate(quarter), std::fmod(quarter, 90.0) == 0
                                                                     ? Qt::FastTransformation
                                                                     : Qt::SmoothTransformation);
    turned.setDevicePixelRatio(1);
    return turned;
}

static QImage paintedOver(const QImage &image, const QColor &colour, qreal level)
{
    if (image.isNull())
        return {};
    // A premultiplied ARGB copy lets the painter honour the photo's alpha.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    level = std::clamp(level, 0.0, 1.0);
    if (level > 0) {
        QPainter p(&out);
        // SourceAtop paints only where the photo already has coverage and leaves its alpha as it
        // was.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.setOpacity(level);
        // The painter works in device-independent units, so the fill covers the logical size.
        p.fillRect(QRectF(QPointF(0, 0), out.deviceIndependentSize()), colour);
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

QImage lighten(const QImage &image, qreal level)
{
    return paintedOver(image, Qt::white, level);
}

QImage darken(const QImage &image, qreal level)
{
    return paintedOver(image, Qt::black, level);
}

QImage brightness(const QImage &image, qreal value)
{
    // A value of 0 takes the darken path with level 0 and so returns the same pixels.
    return value > 0 ? lighten(image, value) : darken(image, -value);
}

QImage resizeImage(const QImage &frame, const QSizeF &screenSize)
{
    if (frame.isNull() || screenSize.isEmpty())
        return {};
    // The surface is twice the screen in points. A 375 × 667 screen gives 750 × 1334 pixels,
    // filled with black first.
    const QSize pixels = (screenSize * 2).toSize();
    QImage surface(pixels, QImage::Format_RGB32);
    surface.fill(Qt::black);
    {
        // Aspect fill: a 3 : 4 frame is drawn 0.75 x height wide and loses equal parts left and right.
        const QSizeF fill = QSizeF(frame.size()).scaled(QSizeF(pixels), Qt::KeepAspectRatioByExpanding);
        const QRectF target((pixels.width() - fill.width()) / 2, (pixels.height() - fill.height()) / 2,
                            fill.width(), fill.height());
        QPainter p(&surface);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, frame);
    }
    // A turn of -90 is normalised to 270, a quarter counter-clockwise, giving a landscape photo.
    return buildImageByRotateArg(surface, -90);
}

QSizeF fittedSize(const QSizeF &image, qreal longSide)
{
    if (image.isEmpty())
        return {};
    const qreal w = image.width(), h = image.height();
    // The photo is 320 high if its width at that height fits the screen. For 4000 × 3000 on 568,
    // this gives 426.7 × 320. For 1920 × 1080 on 480, 568.9 is too wide, so the result is 480 ×
    // 270.
    if (w / h * 320 <= longSide)
        return {w / h * 320, 320};
    return {longSide, longSide * h / w};
}

QString plainLogoName(int style)
{
    // Styles 0 to 2 are named with suffixes 1 to 3.
    return QStringLiteral("show_logo_%1").arg(style + 1);
}

QString titledLogoName(int style)
{
    return QStringLiteral("logo_%1").arg(style + 1);
}

QRectF titleFrame(int style)
{
    // The rectangles are in the stamp's own points; paintStamp shifts them by the stamp's top-left
    // corner.
    switch (style) {
    case 1:
        return {31, 3, 65.5, 11};
    case 2:
        return {12.5, 9, 30.5, 28};
    default:
        return {31, 9, 65, 14.5};
    }
}

QColor titleColor(int style)
{
    // Style 0 uses its own fixed colour; the other styles use white.
    return style == 0 ? QColor::fromRgba(0xFF6CC9F9) : QColor(Qt::white);
}

void paintStamp(QPainter &p, const LogoStamp &stamp)
{
    // The largest variant of the artwork is used because the stamp may be rendered at a scale
    // above 1.
    const QPixmap art =
        ui::Images::largest(stamp.titled() ? titledLogoName(stamp.style) : plainLogoName(stamp.style));
    // Saving and restoring the painter leaves the caller's hints, pen and font unchanged.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(stamp.frame, art, art.rect());
    if (stamp.titled()) {
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(ui::Fonts::system(10));
        p.setPen(titleColor(stamp.style));
        const QRectF at = titleFrame(stamp.style).translated(stamp.frame.topLeft());
        QTextOption option(Qt::AlignCenter);
        // Style 0 keeps one line; the others wrap.
        option.setWrapMode(stamp.style == 0 ? QTextOption::NoWrap : QTextOption::WrapAnywhere);
        p.drawText(at, stamp.title, option);
    }
    p.restore();
}

void paintStrokes(QPainter &p, const QList<QPolygonF> &strokes)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (const QPolygonF &stroke : strokes) {
        // A stroke needs at least two points to draw a line; a single touch point is skipped.
        if (stroke.size() < 2)
            continue;
        p.drawPolyline(stroke);
    }
    p.restore();
}

QImage renderShown(const QImage &image, const QSizeF &shown, qreal scale, const QList<QPolygonF> &strokes,
                   const LogoStamp *stamp)
{
    if (image.isNull() || shown.isEmpty())
        return {};
    // The output has shown × scale pixels. The painter's scale lets the photo, the strokes and the
    // stamp all be drawn in shown points, in that order, so the stamp ends up on top.
    QImage out((shown * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(scale, scale);
        p.drawImage(QRectF(QPointF(0, 0), shown), image);
        paintStrokes(p, strokes);
        if (stamp)
            paintStamp(p, *stamp);
    }
    // A pixel ratio of 1 makes the result's size read as plain pixels.
    out.setDevicePixelRatio(1);
    return out;
}

} // namespace PhotoOperations
