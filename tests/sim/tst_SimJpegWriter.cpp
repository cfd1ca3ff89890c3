// The service's own JPEG encoder (its demo photos): what it writes must decode, with the
// size and the colours it was given, in any decoder.

#include "sim/SimJpegWriter.h"
#include "sim/SimPhotoPainter.h"

#include <QImage>
#include <QtTest>

class tst_SimJpegWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesToTheSamePicture_data();
    void decodesToTheSamePicture();
    void refusesASizeThatDoesNotMatch_data();
    void refusesASizeThatDoesNotMatch();
    void paintedViewsDiffer();
};

namespace {
// Gives every pixel a colour computed from its position, so the decoded image can be checked pixel
// by pixel without keeping the input. qMax keeps each divisor at least 1, so for a one-pixel image
// r and g are 0 instead of dividing by zero.
QRgb pattern(int x, int y, int width, int height)
{
    // Smooth gradients with a sharp edge in the middle: both the DC and the AC paths matter.
    const int r = x * 255 / qMax(1, width - 1);
    const int g = y * 255 / qMax(1, height - 1);
    // Blue jumps from 40 to 220 at the middle column. With width 1, width / 2 is 0, so the single
    // pixel gets 220.
    const int b = x < width / 2 ? 40 : 220;
    return qRgb(r, g, b);
}
} // namespace

void tst_SimJpegWriter::decodesToTheSamePicture_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("tolerance"); // mean absolute error per channel

    // Tolerances are looser at low quality and for sizes that leave partial 8x8 blocks; the
    // one-pixel image still fills a whole block around its one sample.
    QTest::newRow("one block") << 8 << 8 << 90 << 6;
    QTest::newRow("edges not on a block") << 17 << 9 << 90 << 8;
    QTest::newRow("one pixel") << 1 << 1 << 90 << 4;
    QTest::newRow("photo size, high quality") << 480 << 360 << 95 << 3;
    QTest::newRow("photo size, low quality") << 480 << 360 << 30 << 8;
}

void tst_SimJpegWriter::decodesToTheSamePicture()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, quality);
    QFETCH(int, tolerance);

    // Packs the pixels row by row, three bytes each in R, G, B order with no row padding; encode
    // insists on exactly width * height * 3 bytes.
    QByteArray rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = pattern(x, y, width, height);
            rgb.append(char(qRed(c)));
            rgb.append(char(qGreen(c)));
            rgb.append(char(qBlue(c)));
        }
    }
    const QByteArray jpeg = sim::SimJpegWriter::encode(rgb, width, height, quality);
    // The output must start with the JPEG start-of-image marker followed by an APP0 segment, and
    // end with the end-of-image marker.
    QVERIFY(jpeg.startsWith("\xFF\xD8\xFF\xE0"));
    QVERIFY(jpeg.endsWith("\xFF\xD9"));

    // Qt's own JPEG plugin decodes the output, so the stream has to be valid for a decoder other
    // than the writer.
    const QImage image = QImage::fromData(jpeg, "JPEG");
    QCOMPARE(image.size(), QSize(width, height));
    qint64 error = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb want = pattern(x, y, width, height);
            const QRgb got = image.pixel(x, y);
            error += qAbs(qRed(want) - qRed(got)) + qAbs(qGreen(want) - qGreen(got)) +
                     qAbs(qBlue(want) - qBlue(got));
        }
    }
    // Averages the absolute difference over every channel of every pixel; for 8x8 the error sum is
    // divided by 192.
    const double mean = double(error) / (3.0 * width * height);
    QVERIFY2(mean <= tolerance, qPrintable(QString::number(mean)));
}

void tst_SimJpegWriter::refusesASizeThatDoesNotMatch_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // The byte count must equal width * height * 3 exactly, so 191 and 195 bytes for 8x8 both give
    // an empty result.
    QTest::newRow("too few bytes") << 8 * 8 * 3 - 1 << 8 << 8;
    QTest::newRow("too many bytes") << 8 * 8 * 3 + 3 << 8 << 8;
    QTest::newRow("no width") << 0 << 0 << 8;
    // Zero or negative sizes are refused even when bytes are given.
    QTest::newRow("negative height") << 24 << 8 << -1;
    // JPEG stores width and height in 16 bits, so 70000 is over the 65535 limit even though the
    // byte count matches.
    QTest::newRow("wider than JPEG allows") << 70000 * 3 << 70000 << 1;
}

void tst_SimJpegWriter::refusesASizeThatDoesNotMatch()
{
    QFETCH(int, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QVERIFY(sim::SimJpegWriter::encode(QByteArray(bytes, '\x7F'), width, height).isEmpty());
}

void tst_SimJpegWriter::paintedViewsDiffer()
{
    using sim::SimPhotoPainter;
    QList<QImage> views;
    // Four views painted with the same two colours must decode at the painter's fixed size, and
    // QImage's equality, which compares pixels, must tell each one from the rest.
    for (const auto view : {SimPhotoPainter::LeftFront, SimPhotoPainter::RightRear, SimPhotoPainter::Front,
                            SimPhotoPainter::Interior}) {
        const QImage image = QImage::fromData(SimPhotoPainter::paint(view, 0xAA191E, 0xD7C8AF), "JPEG");
        QCOMPARE(image.size(), QSize(SimPhotoPainter::kWidth, SimPhotoPainter::kHeight));
        QVERIFY(!views.contains(image));
        views.append(image);
    }
    // The body colour is where the car is: the middle of the side view is red.
    const QRgb body = views.first().pixel(240, 225);
    QVERIFY2(qRed(body) > 140 && qGreen(body) < 60 && qBlue(body) < 60,
             qPrintable(QString::number(body, 16)));
}

QTEST_GUILESS_MAIN(tst_SimJpegWriter)
#include "tst_SimJpegWriter.moc"
