// JPEG through libjpeg-turbo: what the encoder writes next to what Qt's image writer wrote for the
// same pixels, and decoding at a reduced scale for thumbnails.

#include "platform/Jpeg.h"
#include "tests/support/ExifJpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <turbojpeg.h>

namespace {

// A photo-like picture: gradients with noise, which JPEG has to work to keep.
QImage photo(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(quint32(width * 31 + height));
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24));
            line[x] = qRgb((x * 255 / qMax(1, width - 1) + noise) % 256,
                           (y * 255 / qMax(1, height - 1)) % 256, (x + y + noise) % 256);
        }
    }
    return image.convertToFormat(format);
}

QByteArray qtWriter(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// Peak signal-to-noise ratio of b against a (same size), in dB.
double psnr(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const double dr = qRed(p[col]) - qRed(q[col]);
            const double dg = qGreen(p[col]) - qGreen(q[col]);
            const double db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Whether the stored alpha byte of every pixel is 0xFF (QImage::pixel() would make it so itself
// for an RGB32 image): what draws the picture may take the stored byte as it is.
bool everyPixelOpaque(const QImage &image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return !image.hasAlphaChannel();
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

int subsamplingOf(const QByteArray &jpeg)
{
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, subsampling = -1, colorspace = -1;
    tjDecompressHeader3(tj, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                        static_cast<unsigned long>(jpeg.size()), &w, &h, &subsampling, &colorspace);
    tjDestroy(tj);
    return subsampling;
}

} // namespace

class tst_Jpeg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesAsQtWrote_data();
    void encodesAsQtWrote();
    void qualityRule_data();
    void qualityRule();
    void alphaFlattenedOntoWhite();
    void nothingToEncode();
    void scaledDecoding_data();
    void scaledDecoding();
    void cutPhotoDecodesOpaque();
    void scaledDecodingOfOtherBytes();
    void exifOrientation_data();
    void exifOrientation();
    void sizeFromTheHeader();
    void formatFromTheFirstBytes_data();
    void formatFromTheFirstBytes();
};

void tst_Jpeg::encodesAsQtWrote_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("quality");
    QTest::addColumn<int>("format");
    for (const int width : {1, 17, 320, 640, 1024}) {
        for (const double quality : {0.0, 0.3, 0.75, 0.9, 1.0}) {
            const int height = width == 1 ? 1 : width * 3 / 4;
            QTest::addRow("%dx%d q%.2f", width, height, quality)
                << width << height << quality << int(QImage::Format_RGB32);
        }
    }
    QTest::newRow("RGB888") << 320 << 240 << 0.75 << int(QImage::Format_RGB888);
    QTest::newRow("grayscale") << 320 << 240 << 0.75 << int(QImage::Format_Grayscale8);
    QTest::newRow("RGB16") << 320 << 240 << 0.75 << int(QImage::Format_RGB16);
}

// The file decodes to the same size, and its size, chroma subsampling and fidelity are those of
// the file Qt's writer made of the same pixels at the same quality.
void tst_Jpeg::encodesAsQtWrote()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, quality);
    QFETCH(int, format);
    const QImage source = photo(width, height, QImage::Format(format));
    const QByteArray ours = Jpeg::encode(source, quality);
    const QByteArray qts = qtWriter(source, Jpeg::writerQuality(quality));
    QVERIFY(!ours.isEmpty());
    QVERIFY(!qts.isEmpty());
    QImage decoded;
    QVERIFY(decoded.loadFromData(ours, "JPEG"));
    QCOMPARE(decoded.size(), source.size());
    QImage qtDecoded;
    QVERIFY(qtDecoded.loadFromData(qts, "JPEG"));
    QCOMPARE(decoded.format(), qtDecoded.format()); // one component for gray, three for colour
    QCOMPARE(subsamplingOf(ours), subsamplingOf(qts));
    // The same coder under both: the fidelity is the same to a fraction of a dB, the size to a
    // few header bytes (Qt writes its resolution in the header).
    QVERIFY2(std::fabs(psnr(source, decoded) - psnr(source, qtDecoded)) < 0.5,
             qPrintable(QStringLiteral("%1 dB against Qt's %2 dB")
                            .arg(psnr(source, decoded))
                            .arg(psnr(source, qtDecoded))));
    QVERIFY2(std::abs(ours.size() - qts.size()) <= qMax<qsizetype>(64, qts.size() / 50),
             qPrintable(QStringLiteral("%1 bytes against Qt's %2").arg(ours.size()).arg(qts.size())));
}

void tst_Jpeg::qualityRule_data()
{
    QTest::addColumn<double>("quality");
    QTest::addColumn<int>("expected");
    QTest::newRow("lowest") << 0.0 << 0;
    QTest::newRow("rounded down") << 0.514 << 51;
    QTest::newRow("rounded up") << 0.515 << 52;
    QTest::newRow("store") << 0.75 << 75;
    QTest::newRow("highest") << 1.0 << 100;
    QTest::newRow("above") << 1.7 << 100;
    QTest::newRow("below") << -0.2 << 0;
    QTest::newRow("not a number") << std::nan("") << 100;
}

void tst_Jpeg::qualityRule()
{
    QFETCH(double, quality);
    QFETCH(int, expected);
    QCOMPARE(Jpeg::writerQuality(quality), expected);
}

void tst_Jpeg::alphaFlattenedOntoWhite()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    QImage decoded;
    QVERIFY(decoded.loadFromData(Jpeg::encode(image, 1.0), "JPEG"));
    QVERIFY(qRed(decoded.pixel(8, 8)) > 250 && qGreen(decoded.pixel(8, 8)) > 250);
}

void tst_Jpeg::nothingToEncode()
{
    QVERIFY(Jpeg::encode(QImage(), 1.0).isEmpty());
    QVERIFY(Jpeg::decodeScaled(QByteArray(), QSize(10, 10)).isNull());
    QVERIFY(Jpeg::decodeScaled(QByteArray("\xFF\xD8 not a JPEG"), QSize(10, 10)).isNull());
}

void tst_Jpeg::scaledDecoding_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("1/8") << QSize(640, 480) << QSize(80, 60) << QSize(80, 60);
    QTest::newRow("1/4") << QSize(640, 480) << QSize(100, 60) << QSize(160, 120);
    QTest::newRow("1/2") << QSize(640, 480) << QSize(300, 100) << QSize(320, 240);
    QTest::newRow("whole") << QSize(640, 480) << QSize(400, 100) << QSize(640, 480);
    QTest::newRow("larger than the image") << QSize(640, 480) << QSize(2000, 2000) << QSize(640, 480);
    QTest::newRow("odd sides round up") << QSize(641, 479) << QSize(80, 59) << QSize(81, 60);
    QTest::newRow("no wish: whole") << QSize(64, 48) << QSize() << QSize(64, 48);
}

// The smallest reduced size that covers the wish, and the same picture as decoding it whole.
void tst_Jpeg::scaledDecoding()
{
    QFETCH(QSize, source);
    QFETCH(QSize, atLeast);
    QFETCH(QSize, expected);
    const QImage original = photo(source.width(), source.height());
    const QByteArray jpeg = Jpeg::encode(original, 0.9);
    const QImage scaled = Jpeg::decodeScaled(jpeg, atLeast);
    QCOMPARE(scaled.size(), expected);
    QVERIFY(!scaled.hasAlphaChannel());
    QVERIFY(everyPixelOpaque(scaled));
    const QImage whole = Jpeg::decode(jpeg).scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(psnr(whole, scaled) > 24.0, qPrintable(QString::number(psnr(whole, scaled))));
}

// A photo whose bytes end early still comes out whole in size and opaque in every pixel, the
// rows that were not sent too.
void tst_Jpeg::cutPhotoDecodesOpaque()
{
    const QByteArray jpeg = Jpeg::encode(photo(640, 480), 0.9);
    for (const QSize &atLeast : {QSize(100, 60), QSize(400, 100)}) {
        const QImage scaled = Jpeg::decodeScaled(jpeg.left(jpeg.size() * 6 / 10), atLeast);
        QVERIFY(!scaled.isNull());
        QVERIFY(scaled.width() >= atLeast.width() && scaled.height() >= atLeast.height());
        QVERIFY(everyPixelOpaque(scaled));
    }
}

void tst_Jpeg::scaledDecodingOfOtherBytes()
{
    // Other formats decode whole; a grayscale JPEG stays grayscale.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    photo(64, 48).save(&buffer, "PNG");
    QCOMPARE(Jpeg::decodeScaled(png, QSize(8, 6)).size(), QSize(64, 48));
    const QImage gray =
        Jpeg::decodeScaled(Jpeg::encode(photo(64, 48, QImage::Format_Grayscale8), 0.8), QSize(8, 6));
    QCOMPARE(gray.size(), QSize(8, 6));
    QCOMPARE(gray.format(), QImage::Format_Grayscale8);
}

// The size read from the header alone; none for other bytes and a cut header.
void tst_Jpeg::sizeFromTheHeader()
{
    const QByteArray jpeg = Jpeg::encode(photo(641, 479), 0.8);
    QCOMPARE(Jpeg::jpegSize(jpeg), QSize(641, 479));
    QCOMPARE(Jpeg::jpegSize(Jpeg::encode(photo(64, 48, QImage::Format_Grayscale8), 0.8)), QSize(64, 48));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    photo(64, 48).save(&buffer, "PNG");
    QVERIFY(!Jpeg::jpegSize(png).isValid());
    QVERIFY(!Jpeg::jpegSize(jpeg.left(20)).isValid());
    QVERIFY(!Jpeg::jpegSize(QByteArray()).isValid());
}

void tst_Jpeg::formatFromTheFirstBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");
    const auto written = [](const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo(40, 30).save(&buffer, format);
        return bytes;
    };
    // The smallest GIF: one transparent pixel.
    const QByteArray gif =
        QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c0000000001"
                            "0001000002024401003b");
    QTest::newRow("png") << written("PNG") << QByteArrayLiteral("png");
    QTest::newRow("jpeg") << written("JPEG") << QByteArrayLiteral("jpeg");
    QTest::newRow("bmp") << written("BMP") << QByteArrayLiteral("bmp");
    QTest::newRow("gif") << gif << QByteArrayLiteral("gif");
    QTest::newRow("ppm, guessed") << written("PPM") << QByteArray();
    QTest::newRow("text") << QByteArrayLiteral("<html>not a picture</html>") << QByteArray();
    QTest::newRow("one byte") << QByteArrayLiteral("B") << QByteArray();
}

// A named format's decoder is taken at once; the picture is the one Qt's guessing reader reads.
void tst_Jpeg::formatFromTheFirstBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    QCOMPARE(Jpeg::formatOf(bytes), format);
    const QImage guessed = QImage::fromData(bytes);
    const QImage decoded = Jpeg::decode(bytes);
    QCOMPARE(decoded.isNull(), guessed.isNull());
    QCOMPARE(decoded, guessed);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const std::unique_ptr<QImageReader> reader = Jpeg::readerFor(&buffer);
    QCOMPARE(reader->canRead(), !guessed.isNull());
    if (!format.isEmpty())
        QCOMPARE(reader->format(), format);
}

void tst_Jpeg::exifOrientation_data()
{
    // A 400 x 300 picture stored red, green / blue, yellow; the quadrants as seen once it is
    // turned as its tag says, top left first, clockwise.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("seen");
    QTest::addColumn<QList<QColor>>("quadrants");
    const QColor r(Qt::red), g(Qt::green), b(Qt::blue), y(Qt::yellow);
    const QSize wide(400, 300), tall(300, 400);
    QTest::newRow("1 as stored") << 1 << wide << QList<QColor>{r, g, y, b};
    QTest::newRow("2 mirrored") << 2 << wide << QList<QColor>{g, r, b, y};
    QTest::newRow("3 half a turn") << 3 << wide << QList<QColor>{y, b, r, g};
    QTest::newRow("4 upside down mirrored") << 4 << wide << QList<QColor>{b, y, g, r};
    QTest::newRow("5 mirrored on the diagonal") << 5 << tall << QList<QColor>{r, b, y, g};
    QTest::newRow("6 a portrait shot: a quarter clockwise") << 6 << tall << QList<QColor>{b, r, g, y};
    QTest::newRow("7 mirrored on the other diagonal") << 7 << tall << QList<QColor>{y, g, r, b};
    QTest::newRow("8 a quarter anticlockwise") << 8 << tall << QList<QColor>{g, y, b, r};
}

// Every decoder turns a photo as its Exif tag says, once: whole, from a file, and reduced.
void tst_Jpeg::exifOrientation()
{
    QFETCH(int, orientation);
    QFETCH(QSize, seen);
    QFETCH(QList<QColor>, quadrants);
    const QByteArray jpeg = exifjpeg::withOrientation(exifjpeg::quadrants(400, 300), orientation);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("portrait.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    // The stored size stays what the header says.
    QCOMPARE(Jpeg::jpegSize(jpeg), QSize(400, 300));

    const QSize quarter = seen / 4;
    struct Decoded
    {
        const char *how;
        QImage image;
        QSize size;
    };
    const QList<Decoded> decoded{
        {"decode", Jpeg::decode(jpeg), seen},
        {"readFile", Jpeg::readFile(file.fileName()), seen},
        {"decodeScaled, whole", Jpeg::decodeScaled(jpeg, QSize()), seen},
        {"decodeScaled, a quarter", Jpeg::decodeScaled(jpeg, quarter), quarter},
        {"readFileScaled, a quarter", Jpeg::readFileScaled(file.fileName(), quarter), quarter},
    };
    for (const Decoded &d : decoded) {
        QVERIFY2(d.image.size() == d.size, d.how);
        QVERIFY2(exifjpeg::quadrantsSeen(d.image) == quadrants, d.how);
    }
}

QTEST_GUILESS_MAIN(tst_Jpeg)
#include "tst_Jpeg.moc"
