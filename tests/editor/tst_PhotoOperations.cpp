// The image work of the camera and the photo editor, pixel by pixel: the turn, brightness, the
// camera's cut, the shown size, the confirm render, and reading files that are too large or
// unreadable.
#include "editor/PhotoOperations.h"
#include "tests/support/ExifJpeg.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace PhotoOperations;

namespace {
// Four coloured quadrants, so a turn shows where each corner went.
QImage quadrants(int w, int h)
{
    // The shared four-colour picture, converted to ARGB32 so that the equality checks below
    // compare pixels in one format. As rotate_data's rows show, red sits top-left, green
    // top-right, blue bottom-left and yellow bottom-right.
    return exifjpeg::quadrants(w, h).convertToFormat(QImage::Format_ARGB32);
}

QRgb at(const QImage &image, qreal fx, qreal fy)
{
    // Maps the fractions 0..1 to pixel indices, so 1 is the last column or row. On a 40-wide
    // image, fx = 0.5 gives int(0.5 * 39) = 19. Alpha is forced opaque so the QColor comparisons
    // ignore transparency.
    return image.pixel(int(fx * (image.width() - 1)), int(fy * (image.height() - 1))) | 0xFF000000u;
}

quint32 crc32(const QByteArray &data)
{
    // Starts from all ones and is complemented at the end, as the standard reflected CRC-32 that
    // PNG chunks carry requires.
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    char be[4];
    // The length field counts only the data, not the four type bytes or the trailing CRC.
    qToBigEndian(quint32(data.size()), be);
    QByteArray out(be, 4);
    const QByteArray body = type + data;
    out.append(body);
    // The CRC covers the type and the data but not the length.
    qToBigEndian(crc32(body), be);
    out.append(be, 4);
    return out;
}

// A small PNG file whose header claims width x height pixels (a decoder that believed it would
// ask for width x height x 4 bytes).
QByteArray forgedPng(quint32 width, quint32 height)
{
    char be[8];
    // IHDR begins with the width and then the height, each four bytes big-endian.
    qToBigEndian(width, be);
    qToBigEndian(height, be + 4);
    QByteArray header(be, 8);
    // The remaining fixed-size header fields follow the two dimensions.
    header.append("\x08\x06\x00\x00\x00", 5);
    // Every PNG starts with this fixed eight-byte signature.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    // A tiny IDAT keeps the whole file to a few dozen bytes. With the 30000 x 30000 header used
    // below, it still claims 900,000,000 pixels, about 3.6 GB at four bytes each.
    png += chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    png += chunk("IEND", QByteArray());
    return png;
}
} // namespace

// Qt Test runs each private slot once per row of its matching _data slot, and QFETCH reads that
// row's columns.
class tst_PhotoOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rotate_data()
    {
        QTest::addColumn<qreal>("degrees");
        QTest::addColumn<QSize>("size");
        // The colour found at the turned image's top-left and top-right corners.
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("topRight");
        QTest::newRow("0: an upright copy") << 0.0 << QSize(40, 20) << QColor(Qt::red) << QColor(Qt::green);
        // Quarter turns swap the sides, so 40 x 20 becomes 20 x 40. A clockwise turn brings the
        // bottom-left blue to the top-left and the top-left red to the top-right.
        QTest::newRow("90 clockwise") << 90.0 << QSize(20, 40) << QColor(Qt::blue) << QColor(Qt::red);
        QTest::newRow("180") << 180.0 << QSize(40, 20) << QColor(Qt::yellow) << QColor(Qt::blue);
        QTest::newRow("270") << 270.0 << QSize(20, 40) << QColor(Qt::green) << QColor(Qt::yellow);
        // Angles are taken modulo 360, so -90 and 450 give the same results as the 270 and 90
        // rows.
        QTest::newRow("-90 is 270") << -90.0 << QSize(20, 40) << QColor(Qt::green) << QColor(Qt::yellow);
        QTest::newRow("360 is upright") << 360.0 << QSize(40, 20) << QColor(Qt::red) << QColor(Qt::green);
        QTest::newRow("450 is 90") << 450.0 << QSize(20, 40) << QColor(Qt::blue) << QColor(Qt::red);
    }
    void rotate()
    {
        QFETCH(qreal, degrees);
        QFETCH(QSize, size);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, topRight);
        QImage source = quadrants(40, 20);
        // The source's device pixel ratio of 2 checks that the turned image is reset to 1.0
        // instead of inheriting it.
        source.setDevicePixelRatio(2);
        const QImage turned = buildImageByRotateArg(source, degrees);
        QCOMPARE(turned.size(), size);
        QCOMPARE(turned.devicePixelRatio(), 1.0);
        QCOMPARE(QColor(at(turned, 0, 0)), topLeft);
        QCOMPARE(QColor(at(turned, 1, 0)), topRight);
    }

    void quarterTurnsKeepEveryPixel()
    {
        // With unequal odd sides, any off-by-one in a quarter turn would shift or drop pixels.
        // Exact equality after four turns therefore shows that none were lost.
        const QImage source = quadrants(37, 23);
        QImage back = source;
        for (int i = 0; i < 4; ++i)
            back = buildImageByRotateArg(back, 90);
        QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), source);
        // Two quarter turns must give the same pixels as one half turn.
        QCOMPARE(buildImageByRotateArg(buildImageByRotateArg(source, 90), 90)
                     .convertToFormat(QImage::Format_ARGB32),
                 buildImageByRotateArg(source, 180).convertToFormat(QImage::Format_ARGB32));
    }

    void brightness_data()
    {
        QTest::addColumn<qreal>("value");
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("expected");
        QTest::newRow("0 leaves the pixels") << 0.0 << 100 << 100;
        // Positive values move each channel toward white by that fraction of the gap, and negative
        // ones scale it toward black. For example, 100 + 0.5 * (255 - 100) = 177.5, 100 * 0.5 =
        // 50, 0.2 * 255 = 51 and 255 * 0.8 = 204.
        QTest::newRow("+0.5 halfway to white") << 0.5 << 100 << 178;
        QTest::newRow("-0.5 halfway to black") << -0.5 << 100 << 50;
        QTest::newRow("+0.2") << 0.2 << 0 << 51;
        QTest::newRow("-0.2 of white") << -0.2 << 255 << 204;
    }
    void brightness()
    {
        QFETCH(qreal, value);
        QFETCH(int, grey);
        QFETCH(int, expected);
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(QColor(grey, grey, grey));
        const QImage out = PhotoOperations::brightness(image, value);
        QCOMPARE(out.size(), image.size());
        // A tolerance of one accepts either rounding of a half value such as 177.5.
        QVERIFY2(std::abs(qRed(out.pixel(3, 3)) - expected) <= 1,
                 qPrintable(QString::number(qRed(out.pixel(3, 3)))));
        // At zero the whole picture must come back unchanged, not just the sampled pixel.
        if (value == 0)
            QCOMPARE(out.convertToFormat(QImage::Format_RGB32), image);
    }

    void brightnessPaintsOnlyWhereThePhotoIsOpaque()
    {
        QImage image(4, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixel(0, 0, qRgba(0, 0, 0, 255));
        // There is one opaque black pixel among transparent ones. Lightening by 0.5 must raise it
        // to about 127.5 and still leave the transparent pixels at alpha 0.
        const QImage out = lighten(image, 0.5).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(out.pixel(3, 0)), 0);
        QVERIFY(qRed(out.pixel(0, 0)) >= 127);
    }

    void cameraCut_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<qreal>("screenHeight");
        QTest::addColumn<QSize>("photo");
        // The result is twice the screen height by twice its 320-point width, laid landscape. A
        // height of 568 gives 1136 x 640 and 480 gives 960 x 640, whatever the frame's size or
        // shape.
        QTest::newRow("3:4 on a 4-inch screen") << QSize(960, 1280) << 568.0 << QSize(1136, 640);
        QTest::newRow("3:4 on a 3.5-inch screen") << QSize(960, 1280) << 480.0 << QSize(960, 640);
        QTest::newRow("a large 3:4 frame") << QSize(2448, 3264) << 568.0 << QSize(1136, 640);
        QTest::newRow("a landscape frame") << QSize(1280, 720) << 568.0 << QSize(1136, 640);
    }
    void cameraCut()
    {
        QFETCH(QSize, frame);
        QFETCH(qreal, screenHeight);
        QFETCH(QSize, photo);
        // Thirds: red, green, blue from left to right.
        QImage image(frame, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, frame.width() / 3, frame.height(), Qt::red);
        p.fillRect(frame.width() / 3, 0, frame.width() / 3, frame.height(), Qt::green);
        // The last band's width is whatever remains after 2 * width / 3, so the band reaches the
        // right edge.
        p.fillRect(2 * frame.width() / 3, 0, frame.width() - 2 * frame.width() / 3, frame.height(), Qt::blue);
        p.end();
        const QImage out = resizeImage(image, QSizeF(320, screenHeight));
        QCOMPARE(out.size(), photo);
        QCOMPARE(out.devicePixelRatio(), 1.0);
        // Turned a quarter counter-clockwise: the frame's left comes out at the bottom.
        QCOMPARE(QColor(at(out, 0.5, 0.5)), QColor(Qt::green));
        // Only 3:4 frames check the edges (960 * 4 == 1280 * 3, and likewise 2448 x 3264). The
        // landscape row checks the centre alone.
        if (frame.width() * 4 == frame.height() * 3) {
            // A 3:4 frame loses equal parts on both sides: its outer thirds are partly kept.
            QCOMPARE(QColor(at(out, 0.5, 1)), QColor(Qt::red));
            QCOMPARE(QColor(at(out, 0.5, 0)), QColor(Qt::blue));
        }
    }

    void fittedSize_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<qreal>("longSide");
        QTest::addColumn<QSizeF>("shown");
        // Each expected size keeps the image's aspect and is the largest that fits a box longSide
        // wide and 320 high. For 1280 x 960 the scale is min(568 / 1280, 320 / 960) = 1/3, giving
        // 426.67 x 320. For the panorama it is 568 / 4000 = 0.142.
        QTest::newRow("camera photo, 4-inch") << QSizeF(1136, 640) << 568.0 << QSizeF(568, 320);
        QTest::newRow("camera photo, 3.5-inch") << QSizeF(960, 640) << 480.0 << QSizeF(480, 320);
        QTest::newRow("4:3 fits by height") << QSizeF(1280, 960) << 568.0 << QSizeF(426.6666, 320);
        QTest::newRow("portrait") << QSizeF(960, 1280) << 568.0 << QSizeF(240, 320);
        QTest::newRow("panorama fits by width") << QSizeF(4000, 1000) << 568.0 << QSizeF(568, 142);
    }
    void fittedSize()
    {
        QFETCH(QSizeF, image);
        QFETCH(qreal, longSide);
        QFETCH(QSizeF, shown);
        const QSizeF got = PhotoOperations::fittedSize(image, longSide);
        // The comparison allows 0.01 because 426.6666 is itself rounded.
        QVERIFY2(std::abs(got.width() - shown.width()) < 0.01 &&
                     std::abs(got.height() - shown.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
    }

    void renderTakesTheShownSizeTimesTheScale()
    {
        QImage photo(960, 1280, QImage::Format_RGB32);
        photo.fill(QColor(10, 20, 30));
        // The shown size times the scale sets the output, so 240 x 320 at scale 2 gives 480 x 640.
        const QImage plain = renderShown(photo, QSizeF(240, 320), 2, {}, nullptr);
        QCOMPARE(plain.size(), QSize(480, 640));
        QCOMPARE(QColor(plain.pixel(240, 320)), QColor(10, 20, 30));

        // A stroke leaves white where it runs; a stroke of one point leaves nothing.
        const QImage painted = renderShown(
            photo, QSizeF(240, 320), 2,
            {QPolygonF({QPointF(20, 100), QPointF(200, 100)}), QPolygonF({QPointF(50, 250)})}, nullptr);
        // Stroke points are in shown units. The line at y = 100 from x = 20 to 200 lands on pixel
        // row 200, from x 40 to 400.
        QCOMPARE(QColor(painted.pixel(200, 200)), QColor(Qt::white));
        // (100, 500) is the single point (50, 250) doubled, and it must stay unpainted.
        QCOMPARE(QColor(painted.pixel(100, 500)), QColor(10, 20, 30));

        // The stamp is drawn where it stands.
        LogoStamp stamp;
        // Doubled, the frame covers pixels 200..400 by 400..450. So (320, 425) lies inside it and
        // (20, 20) outside.
        stamp.frame = QRectF(100, 200, 100, 25);
        stamp.style = 0;
        const QImage stamped = renderShown(photo, QSizeF(240, 320), 2, {}, &stamp);
        QVERIFY(QColor(stamped.pixel(320, 425)) != QColor(10, 20, 30));
        QCOMPARE(QColor(stamped.pixel(20, 20)), QColor(10, 20, 30));
    }

    void readImage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<QString>("errorStart"); // empty: read
        QByteArray png;
        {
            // The valid 100 x 80 PNG is encoded into memory once and reused by the later rows.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            quadrants(100, 80).save(&buffer, "PNG");
        }
        QTest::newRow("a photo") << png << qint64(MaxPixels) << QString();
        // 100 x 80 = 8000 pixels exceed a limit of 5000, so even a readable photo must get the
        // size message.
        QTest::newRow("over the limit") << png << qint64(5000) << QStringLiteral("照片太大");
        // The size message is expected rather than the read message, although the file holds
        // almost no pixel data.
        QTest::newRow("a header claiming 30000 x 30000")
            << forgedPng(30000, 30000) << qint64(MaxPixels) << QStringLiteral("照片太大");
        QTest::newRow("not a picture") << QByteArray("just some text, not a photo") << qint64(MaxPixels)
                                       << QStringLiteral("照片无法读取");
        // Keeping only the first 60 bytes cuts the valid PNG short.
        QTest::newRow("a cut-off PNG") << png.left(60) << qint64(MaxPixels) << QStringLiteral("照片无法读取");
        QTest::newRow("an empty file") << QByteArray() << qint64(MaxPixels) << QStringLiteral("照片无法读取");
    }
    void readImage()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, maxPixels);
        QFETCH(QString, errorStart);
        QTemporaryDir dir;
        // Every row is written under the same .png name, so only the content tells the rows apart.
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QString error;
        // Both the image and the error text are checked. Success leaves the error empty, while
        // failure gives a null image and a message starting with the row's prefix.
        const QImage image = PhotoOperations::readImage(path, &error, maxPixels);
        if (errorStart.isEmpty()) {
            QCOMPARE(image.size(), QSize(100, 80));
            QVERIFY(error.isEmpty());
        } else {
            QVERIFY(image.isNull());
            QVERIFY2(error.startsWith(errorStart), qPrintable(error));
        }
    }

    void aMissingFileIsRefused()
    {
        QString error;
        // Uses readImage's default pixel limit. A path that cannot be opened gets the same message
        // as unreadable content.
        QVERIFY(PhotoOperations::readImage(QStringLiteral("/nonexistent/photo.png"), &error).isNull());
        QVERIFY2(error.startsWith(QStringLiteral("照片无法读取")), qPrintable(error));
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_PhotoOperations)
#include "tst_PhotoOperations.moc"
