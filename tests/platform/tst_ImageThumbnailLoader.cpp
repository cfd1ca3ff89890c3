/*
 * Drives ImageThumbnailLoader both through its static decode() and through asynchronous request()
 * calls whose answers go to a callback tied to a guard object. The helpers in the unnamed
 * namespace build the input files in memory: gradients encoded with Qt's writers, and a PNG whose
 * header is rewritten to claim a huge size. write() stores them in a temporary folder that init()
 * replaces before each test. The request tests check when callbacks run (never inside request(),
 * at once for a cached thumbnail), on which thread, and that a deleted guard or a rewritten file
 * changes the outcome.
 */
#include "platform/ImageThumbnailLoader.h"
#include "tests/support/MainQueueTurn.h"
#include "tests/support/Waits.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Encodes at quality 90. The result is empty when the format cannot be written, which then reaches
// decode() as an empty file.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return data;
}

// Channels run from 0 toward 254 across and down, so the picture is neither uniform nor symmetric.
// That lets proportions and orientation be checked after scaling.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    return image;
}

// The bitwise CRC-32 that PNG uses for its chunks. `0u - (crc & 1u)` is all ones when the low bit
// is set and zero otherwise, so the polynomial is applied only on odd values.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header announces width × height: a decoder that believed it would
// allocate width × height × 4 bytes.
QByteArray pngAnnouncing(quint32 width, quint32 height)
{
    // After the 8-byte signature and the 4-byte chunk length, the chunk type starts at offset 12,
    // and type plus the 13 data bytes span 17 bytes. Width is at 4–7 and height at 8–11 of that
    // span, each written big-endian: 60000 becomes 00 00 EA 60.
    QByteArray png = encoded(gradient(8, 8), "PNG");
    QByteArray ihdr = png.mid(12, 17); // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) {
        ihdr[4 + i] = char(width >> (24 - 8 * i));
        ihdr[8 + i] = char(height >> (24 - 8 * i));
    }
    // The chunk CRC covers type and data, so it is recomputed over the edited span and written
    // big-endian at offset 29, straight after it. Without it a decoder would reject the file for
    // its checksum rather than for its size.
    const quint32 crc = crc32(ihdr);
    png.replace(12, 17, ihdr);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}
} // namespace

// Album thumbnails: scaled while decoded, never from a file that would need too much memory,
// null for what cannot be decoded, delivered on the main thread, and decoded anew once the
// file changed.
class tst_ImageThumbnailLoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh folder for each test, so files from one run cannot serve as cached input for the
    // next.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void decodesScaledToCover_data();
    void decodesScaledToCover();
    void undecodableFilesGiveNull_data();
    void undecodableFilesGiveNull();
    void deliversOnTheMainThreadAndCaches();
    void changedFileIsDecodedAgain();
    void goneGuardGetsNothing();

private:
    // Returns an empty path when the file cannot be fully written. changedFileIsDecodedAgain
    // checks this for its rewrite.
    QString write(const QString &name, const QByteArray &data)
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return QString();
        return path;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ImageThumbnailLoader::decodesScaledToCover_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("photo");
    QTest::newRow("landscape jpeg") << QByteArray("JPG") << QSize(1600, 1200);
    QTest::newRow("portrait jpeg") << QByteArray("JPG") << QSize(900, 1600);
    QTest::newRow("png") << QByteArray("PNG") << QSize(1000, 700);
    QTest::newRow("smaller than the thumbnail") << QByteArray("PNG") << QSize(120, 90);
}

void tst_ImageThumbnailLoader::decodesScaledToCover()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, photo);
    const QString path = write(QStringLiteral("photo.") + QString::fromLatin1(format).toLower(),
                               encoded(gradient(photo.width(), photo.height()), format.constData()));
    // For 1600 × 1200, the result must be at least 192 on both sides, at most 384 on its shorter
    // side, and keep the 4:3 ratio within 0.02.
    const QSize thumb(192, 192);
    const QImage image = ImageThumbnailLoader::decode(path, thumb);
    QVERIFY(!image.isNull());
    if (photo.width() >= thumb.width() && photo.height() >= thumb.height()) {
        // Covers the square, keeps the proportions, and is not much larger than needed.
        QVERIFY(image.width() >= thumb.width() && image.height() >= thumb.height());
        QVERIFY(std::min(image.width(), image.height()) <= 2 * thumb.width());
        QVERIFY(qAbs(double(image.width()) / image.height() - double(photo.width()) / photo.height()) < 0.02);
    } else {
        QCOMPARE(image.size(), photo); // never scaled up
    }
}

void tst_ImageThumbnailLoader::undecodableFilesGiveNull_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not an image") << QByteArray("this is the outbox, not a photo");
    QTest::newRow("jpeg header only") << encoded(gradient(64, 64), "JPG").left(20);
    // Each would need 14.4 GB (60000 × 60000 × 4) or 320 MB (20000 × 4000 × 4) if decoded as
    // announced. The real pixel data is only 8 × 8.
    QTest::newRow("announces 60000 x 60000") << pngAnnouncing(60000, 60000);
    QTest::newRow("announces 20000 x 4000") << pngAnnouncing(20000, 4000);
}

void tst_ImageThumbnailLoader::undecodableFilesGiveNull()
{
    QFETCH(QByteArray, data);
    const QString path = write(QStringLiteral("broken.jpg"), data);
    QVERIFY(ImageThumbnailLoader::decode(path, QSize(192, 192)).isNull());
}

void tst_ImageThumbnailLoader::deliversOnTheMainThreadAndCaches()
{
    ImageThumbnailLoader loader;
    const QString path = write(QStringLiteral("a.jpg"), encoded(gradient(800, 600), "JPG"));
    const QString broken = write(QStringLiteral("b.jpg"), "broken");
    QObject guard;
    QList<QImage> got;
    int calls = 0;
    // Both requests are made before any answer, one decodable and one not, so both answers arrive
    // later.
    for (const QString &p : {path, broken}) {
        loader.request(p, QSize(96, 96), &guard, [&](const QImage &image) {
            QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
            got << image;
            ++calls;
        });
    }
    QCOMPARE(calls, 0); // never inside the call
    QTRY_COMPARE_WITH_TIMEOUT(calls, 2, LongWaitMs);
    // Exactly one answer is null: the one for the broken file.
    QCOMPARE(got.count(QImage()), 1);
    // A second request is answered from memory, at once.
    QVERIFY(!loader.cached(path, QSize(96, 96)).isNull());
    // Unlike the first two requests, this one is answered inside the call, so calls is already 3
    // on the next line.
    loader.request(path, QSize(96, 96), &guard, [&](const QImage &image) {
        got << image;
        ++calls;
    });
    QCOMPARE(calls, 3);
    QVERIFY(!got.last().isNull());
}

void tst_ImageThumbnailLoader::changedFileIsDecodedAgain()
{
    ImageThumbnailLoader loader;
    const QString path = write(QStringLiteral("a.png"), encoded(gradient(300, 200), "PNG"));
    QObject guard;
    QImage first;
    loader.request(path, QSize(96, 96), &guard, [&](const QImage &image) { first = image; });
    QTRY_VERIFY_WITH_TIMEOUT(!first.isNull(), LongWaitMs);
    // A desktop replaces the photo under the same name.
    QVERIFY(!write(QStringLiteral("a.png"), encoded(gradient(200, 400), "PNG")).isEmpty());
    QVERIFY(loader.cached(path, QSize(96, 96)).isNull());
    QImage second;
    loader.request(path, QSize(96, 96), &guard, [&](const QImage &image) { second = image; });
    QTRY_VERIFY_WITH_TIMEOUT(!second.isNull(), LongWaitMs);
    QVERIFY(second.height() > second.width());
}

void tst_ImageThumbnailLoader::goneGuardGetsNothing()
{
    ImageThumbnailLoader loader;
    const QString path = write(QStringLiteral("a.jpg"), encoded(gradient(2000, 1500), "JPG"));
    bool called = false;
    {
        // Destroyed at the end of this block, before the decode can finish.
        QObject guard;
        loader.request(path, QSize(96, 96), &guard, [&](const QImage &) { called = true; });
    }
    // waitForDone() lets the background decode finish, and mainQueueTurn() then runs what it
    // posted to the main thread. Only after both can `called` show that the answer was dropped.
    loader.waitForDone();
    QVERIFY(mainQueueTurn()); // what the read posted has come, and was dropped
    QVERIFY(!called);
}

QTEST_MAIN(tst_ImageThumbnailLoader)
#include "tst_ImageThumbnailLoader.moc"
