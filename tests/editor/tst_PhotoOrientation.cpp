// A portrait photo stored sideways comes out upright on every path that decodes it, wherever its
// Exif segment stands among the segments before the picture data: the list's preview and
// thumbnail, the album, the photo editor and the bytes uploaded.
#include "editor/CarInfoEditViewController.h"
#include "editor/PhotoOperations.h"
#include "platform/ImageThumbnailLoader.h"
#include "platform/Jpeg.h"
#include "tests/support/ExifJpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

enum class Path { Preview, Thumbnail, Album, PhotoEditor, Download, Upload };

// The picture a path gives for the photo file at `file` holding `bytes`.
QImage seenThrough(Path path, const QString &file, const QByteArray &bytes)
{
    switch (path) {
    case Path::Preview: // the list's preview of a photo the cache holds
        return Jpeg::decodeScaled(bytes, QSize(60, 80));
    case Path::Thumbnail: // the list's and the album's thumbnails
        return ImageThumbnailLoader::decode(file, QSize(60, 80));
    case Path::Album: // the album's whole picture
        return ImageThumbnailLoader::decode(file, QSize());
    case Path::PhotoEditor:
        return PhotoOperations::readImage(file);
    case Path::Download: // a photo the cache reads whole
        return Jpeg::decode(bytes);
    case Path::Upload: {
        // The bytes the listing uploads, read as they are stored: the service shows them so.
        QBuffer buffer;
        buffer.setData(CarInfoEditViewController::getPicData(Jpeg::readFile(file)));
        if (!buffer.open(QIODevice::ReadOnly))
            return QImage();
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoTransform(false);
        return reader.read();
    }
    }
    return QImage();
}

} // namespace

class tst_PhotoOrientation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPathTurnsThePhotoUpright_data();
    void everyPathTurnsThePhotoUpright();
};

void tst_PhotoOrientation::everyPathTurnsThePhotoUpright_data()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<QByteArray>("before");
    const QList<QPair<const char *, QByteArray>> layouts{
        {"Exif first", QByteArray()},
        {"XMP before Exif", exifjpeg::xmpSegment()},
        {"JFIF, XMP and ICC before Exif",
         exifjpeg::jfifSegment() + exifjpeg::xmpSegment() + exifjpeg::iccSegment()},
    };
    const QList<QPair<const char *, Path>> paths{
        {"list preview", Path::Preview},     {"thumbnail", Path::Thumbnail}, {"album", Path::Album},
        {"photo editor", Path::PhotoEditor}, {"download", Path::Download},   {"upload bytes", Path::Upload},
    };
    for (const auto &[layout, before] : layouts) {
        for (const auto &[name, path] : paths)
            QTest::addRow("%s, %s", layout, name) << int(path) << before;
    }
}

void tst_PhotoOrientation::everyPathTurnsThePhotoUpright()
{
    QFETCH(int, path);
    QFETCH(QByteArray, before);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Stored 400 x 300 with orientation 6: seen 300 x 400, red top right.
    const QByteArray bytes = exifjpeg::withOrientation(exifjpeg::quadrants(400, 300), 6, before);
    QCOMPARE(Jpeg::orientation(bytes), 6);
    const QString file = folder.filePath(QStringLiteral("portrait.jpg"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
    out.close();

    const QImage seen = seenThrough(Path(path), file, bytes);
    QVERIFY(!seen.isNull());
    QVERIFY2(seen.height() > seen.width(),
             qPrintable(QStringLiteral("%1 x %2").arg(seen.width()).arg(seen.height())));
    const QList<QColor> upright{Qt::blue, Qt::red, Qt::green, Qt::yellow};
    QCOMPARE(exifjpeg::quadrantsSeen(seen), upright);
}

QTEST_MAIN(tst_PhotoOrientation)
#include "tst_PhotoOrientation.moc"
