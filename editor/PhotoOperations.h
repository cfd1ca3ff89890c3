#pragma once

#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The image work of the camera and the photo editor, kept apart from their screens so that it
// can run on any thread and be checked pixel by pixel.
namespace PhotoOperations {

// The largest photo a screen opens: 40 million pixels (a 160 MB picture once decoded). Larger
// or unreadable files are refused with a text the dealer can read.
constexpr qint64 MaxPixels = 40'000'000;

// Reads a photo file, refusing one larger than `maxPixels` before decoding it; on refusal a
// null image and the reason in `error` ("照片太大..." or "照片无法读取...").
QImage readImage(const QString &path, QString *error = nullptr, qint64 maxPixels = MaxPixels);

// The image turned clockwise (as seen) by `degrees` about its centre; the whole turned extent
// is kept (corners that no pixel covers are transparent), one pixel per point. 0 gives an
// upright copy; quarter turns are exact.
QImage buildImageByRotateArg(const QImage &image, qreal degrees);

// White (lighten) or black (darken) painted over the photo with opacity `level` (0 to 1), only
// where the photo is opaque. A level of 0 gives the same pixels.
QImage lighten(const QImage &image, qreal level);
QImage darken(const QImage &image, qreal level);
// The brightness tool: v above 0 lightens by v, below darkens by -v.
QImage brightness(const QImage &image, qreal value);

// The camera's cut: the frame filling a portrait picture of `screenSize` points at scale 2
// (proportions kept, equal parts lost on both sides, as the full-screen preview shows it),
// then turned a quarter counter-clockwise into a landscape photo.
QImage resizeImage(const QImage &frame, const QSizeF &screenSize);

// The size (in points) at which the photo view shows a W x H photo on a landscape screen
// `longSide` points wide and 320 high: 320 high when that fits, else as wide as the screen.
QSizeF fittedSize(const QSizeF &image, qreal longSide);

// The logo stamp: its place in the shown photo's points, its style (0, 1 or 2), and the title
// when the titled artwork shows.
struct LogoStamp
{
    QRectF frame;
    int style = 0;
    QString title; // empty: the plain artwork
    bool titled() const { return !title.isEmpty(); }
};
// Artwork names of a style: the plain and the titled one.
QString plainLogoName(int style);
QString titledLogoName(int style);
// The title's place in the stamp, its colour and whether it may wrap.
QRectF titleFrame(int style);
QColor titleColor(int style);
void paintStamp(QPainter &p, const LogoStamp &stamp);

// White strokes 5 points wide with round joins and caps; a stroke of one point leaves no mark.
void paintStrokes(QPainter &p, const QList<QPolygonF> &strokes);

// The paint and logo confirm: the photo as shown (`shown` points) with the strokes and the
// stamp above it, rendered at `scale` pixels a point.
QImage renderShown(const QImage &image, const QSizeF &shown, qreal scale, const QList<QPolygonF> &strokes,
                   const LogoStamp *stamp);

} // namespace PhotoOperations
