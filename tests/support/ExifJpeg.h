#pragma once

// JPEG files as cameras write portrait photos: the pixels stored sideways and an Exif
// orientation tag saying how to turn them to be seen upright.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>

#include <climits>
#include <cstdlib>

namespace exifjpeg {

// A picture whose four quadrants have four colours (red, green / blue, yellow), so that a turn
// or a mirror shows where its top-left corner went.
inline QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, Qt::red);
    p.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    p.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

// A marker segment: its marker, its length, its payload.
inline QByteArray markerSegment(unsigned char marker, const QByteArray &payload)
{
    const int length = int(payload.size()) + 2;
    QByteArray out;
    out.append(char(0xFF));
    out.append(char(marker));
    out.append(char((length >> 8) & 0xFF));
    out.append(char(length & 0xFF));
    return out + payload;
}

// Segments that photo applications write before Exif's.
inline QByteArray jfifSegment()
{
    return markerSegment(0xE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
}
inline QByteArray xmpSegment()
{
    return markerSegment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
                                   QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                              "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>"
                                              "</x:xmpmeta>"));
}
inline QByteArray iccSegment()
{
    return markerSegment(0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(128, '\0'));
}

// The JPEG of `stored` with an Exif segment (big-endian, one IFD entry) carrying `orientation`
// (1 to 8) spliced in right after the start of the file, after the segments `before` when given
// (the encoder's own segments follow them all).
inline QByteArray withOrientation(const QImage &stored, int orientation, const QByteArray &before = {})
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPG", 95);
    const auto u16 = [](QByteArray &out, int v) {
        out.append(char((v >> 8) & 0xFF));
        out.append(char(v & 0xFF));
    };
    QByteArray tiff("MM\0\x2A\0\0\0\x08", 8); // big-endian, IFD0 right after the header
    u16(tiff, 1); // one entry
    u16(tiff, 0x0112); // Orientation
    u16(tiff, 3); // SHORT
    tiff.append(QByteArray("\0\0\0\x01", 4)); // one value
    u16(tiff, orientation);
    u16(tiff, 0); // padding of the value field
    tiff.append(QByteArray(4, '\0')); // no next IFD
    QByteArray segment("Exif\0\0", 6);
    segment += tiff;
    QByteArray app1("\xFF\xE1", 2);
    u16(app1, int(segment.size()) + 2);
    app1 += segment;
    return jpeg.left(2) + before + app1 + jpeg.mid(2);
}

// The colour at the middle of each quadrant of a picture, top left first, clockwise.
inline QList<QColor> quadrantColours(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    return {QColor(image.pixel(w / 4, h / 4)), QColor(image.pixel(3 * w / 4, h / 4)),
            QColor(image.pixel(3 * w / 4, 3 * h / 4)), QColor(image.pixel(w / 4, 3 * h / 4))};
}

// The nearest of the four quadrant colours.
inline QColor nearestQuadrantColour(const QColor &c)
{
    QColor best;
    int bestDistance = INT_MAX;
    for (const QColor candidate :
         {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)}) {
        const int d = std::abs(c.red() - candidate.red()) + std::abs(c.green() - candidate.green()) +
                      std::abs(c.blue() - candidate.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

// The quadrants' colours, each snapped to the nearest of the four (JPEG shifts them a little).
inline QList<QColor> quadrantsSeen(const QImage &image)
{
    QList<QColor> out;
    for (const QColor &c : quadrantColours(image))
        out << nearestQuadrantColour(c);
    return out;
}

} // namespace exifjpeg
