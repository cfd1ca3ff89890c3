/*
 * Tests the image store's JPEG quality rule and its naming, storing, reading and deleting of
 * photos in the image subfolder of the documents folder. Each test function gets a fresh TempHome,
 * made in init and deleted in cleanup, so the folder starts empty and file counts such as
 * photoFiles().size() are exact. Photos go in through the shared ImageDBControl instance. A
 * returned name is turned into a path by getPathByFile and read or deleted by that name. Failure
 * paths announce the warnings they expect through QTest::ignoreMessage.
 */
#include "core/ImageDBControl.h"
#include "platform/Folders.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {
// Fills the image with a pattern that changes from pixel to pixel, so JPEG quality affects the
// file size. dpr sets the device pixel ratio, and the width in points is width / dpr.
QImage photo(int width, int height, qreal dpr = 1.0)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Some detail, so the JPEG quality shows in the file size.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x ^ y) % 256));
    image.setDevicePixelRatio(dpr);
    return image;
}

// Lists only the regular files in the image folder, so a test can count exactly what the store
// wrote into the empty home.
QStringList photoFiles()
{
    return QDir(ImageDBControl::imageFolder()).entryList(QDir::Files);
}
} // namespace

class tst_ImageDBControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function gets a new temporary home, so no photo or folder left by one test is seen
    // by the next.
    void init() { m_home = new TempHome; }
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
    }
    void quality_data();
    void quality();
    void qualityShowsInTheFile();
    void storeAndRead();
    void namesAreFreshAndWellFormed();
    void nothingWrittenGivesNoName();
    void fullDiskGivesNoName();
    void readByEmptyOrDeletedName();
    void readMakesTheFolder();
    void deleteWithEmptyName();
    void deleteTwice();
    void namesCannotLeaveTheFolder_data();
    void namesCannotLeaveTheFolder();
    void storeByArray();

private:
    TempHome *m_home = nullptr;
};

// Quality is 1.0 up to a width of 200 and 200 / width beyond it. A width of 201 gives 200/201, 400
// gives 0.5 and 640 gives 0.3125.
void tst_ImageDBControl::quality_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("quality");
    QTest::newRow("narrow") << 100.0 << 1.0;
    QTest::newRow("200") << 200.0 << 1.0;
    QTest::newRow("201") << 201.0 << 200.0 / 201.0;
    QTest::newRow("400") << 400.0 << 0.5;
    QTest::newRow("640") << 640.0 << 0.3125;
}

void tst_ImageDBControl::quality()
{
    QFETCH(double, width);
    QFETCH(double, quality);
    // QCOMPARE on doubles compares fuzzily, so 200.0 / 201.0 matches even when it is computed
    // another way.
    QCOMPARE(ImageDBControl::jpegQualityForWidth(width), quality);
}

void tst_ImageDBControl::qualityShowsInTheFile()
{
    // Widths are in points: a 400-pixel image at scale 2 is 200 points wide and keeps quality 1.0.
    QCOMPARE(ImageDBControl::jpegQualityFor(photo(400, 100, 2.0)), 1.0);
    QCOMPARE(ImageDBControl::jpegQualityFor(photo(640, 100)), 0.3125);

    ImageDBControl *store = ImageDBControl::sharedImageDBControl();
    const QString small = store->storeImageToLocal(photo(640, 480, 3.2)); // 200 points: quality 1.0
    const QString large = store->storeImageToLocal(photo(640, 480)); // 640 points: quality 0.3125
    const qint64 smallSize = QFileInfo(store->getPathByFile(small)).size();
    const qint64 largeSize = QFileInfo(store->getPathByFile(large)).size();
    // The low-quality file must be under half the size of the full-quality one. When it is not,
    // the message shows both sizes.
    QVERIFY2(largeSize * 2 < smallSize, qPrintable(QStringLiteral("%1 vs %2").arg(largeSize).arg(smallSize)));
    // Never scaled.
    QCOMPARE(store->getPicByFileName(large).size(), QSize(640, 480));
    QCOMPARE(store->getPicByFileName(small).size(), QSize(640, 480));
}

void tst_ImageDBControl::storeAndRead()
{
    ImageDBControl *store = ImageDBControl::sharedImageDBControl();
    const QString name = store->storeImageToLocal(photo(120, 90));
    QVERIFY(!name.isEmpty());
    const QString path = store->getPathByFile(name);
    // The path is the documents path plus "/image/" plus the bare name.
    QCOMPARE(path, Folders::documentsPath() + QStringLiteral("/image/") + name);
    QVERIFY(QFile::exists(path));
    const QImage read = store->getPicByFileName(name);
    QCOMPARE(read.size(), QSize(120, 90));
    // Deleting reports true, and the file is gone afterwards.
    QVERIFY(store->deletePicByFileName(name));
    QVERIFY(!QFile::exists(path));
}

void tst_ImageDBControl::namesAreFreshAndWellFormed()
{
    ImageDBControl *store = ImageDBControl::sharedImageDBControl();
    const QString a = store->storeImageToLocal(photo(10, 10));
    const QString b = store->storeImageToLocal(photo(10, 10));
    // A name is 32 uppercase hex digits plus ".jpg", 36 characters in all. Two stores of identical
    // images still get different names and leave exactly two files.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}\\.jpg$"));
    QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
    QVERIFY2(form.match(b).hasMatch(), qPrintable(b));
    QCOMPARE(a.size(), 36);
    QVERIFY(a != b);
    QCOMPARE(photoFiles().size(), 2);
}

void tst_ImageDBControl::nothingWrittenGivesNoName()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be stored")));
    // A null image writes nothing and gives a null name, and the store must log its "could not be
    // stored" warning.
    QVERIFY(ImageDBControl::sharedImageDBControl()->storeImageToLocal(QImage()).isNull());
    QVERIFY(photoFiles().isEmpty());
}

void tst_ImageDBControl::fullDiskGivesNoName()
{
    // The photo folder cannot take files (a file stands where it should be).
    const QString folder = Folders::documentsPath() + QStringLiteral("/image");
    // The folder is removed and a plain file is created at its path, so every write into the
    // folder fails and both the write warning and the store warning are expected.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be written")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be stored")));
    QVERIFY(ImageDBControl::sharedImageDBControl()->storeImageToLocal(photo(10, 10)).isNull());
    // Removes the blocking file again after the check.
    QFile::remove(folder);
}

void tst_ImageDBControl::readByEmptyOrDeletedName()
{
    ImageDBControl *store = ImageDBControl::sharedImageDBControl();
    // A null name and an empty name both read as a null image.
    QVERIFY(store->getPicByFileName(QString()).isNull());
    QVERIFY(store->getPicByFileName(QString(QLatin1String(""))).isNull());
    const QString name = store->storeImageToLocal(photo(10, 10));
    QVERIFY(store->deletePicByFileName(name));
    QVERIFY(store->getPicByFileName(name).isNull());
    // A file that is not a JPEG reads as none too.
    QFile junk(store->getPathByFile(QStringLiteral("junk.jpg")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();
    QVERIFY(store->getPicByFileName(QStringLiteral("junk.jpg")).isNull());
}

void tst_ImageDBControl::readMakesTheFolder()
{
    const QString folder = Folders::documentsPath() + QStringLiteral("/image");
    QDir(folder).removeRecursively();
    QVERIFY(!QFileInfo::exists(folder));
    // Even a read of a name that does not exist leaves the image folder in place as a directory.
    QVERIFY(ImageDBControl::sharedImageDBControl()->getPicByFileName(QStringLiteral("ABC.jpg")).isNull());
    QVERIFY(QFileInfo(folder).isDir());
}

void tst_ImageDBControl::deleteWithEmptyName()
{
    ImageDBControl *store = ImageDBControl::sharedImageDBControl();
    store->storeImageToLocal(photo(10, 10));
    const QStringList before = photoFiles();
    // Empty names are refused without touching any file, and the folder itself is not removed.
    QVERIFY(!store->deletePicByFileName(QString()));
    QVERIFY(!store->deletePicByFileName(QString(QLatin1String(""))));
    QCOMPARE(photoFiles(), before);
    QVERIFY(QFileInfo(ImageDBControl::imageFolder()).isDir());
}

void tst_ImageDBControl::deleteTwice()
{
    ImageDBControl *store = ImageDBControl::sharedImageDBControl();
    const QString name = store->storeImageToLocal(photo(10, 10));
    QVERIFY(store->deletePicByFileName(name));
    // The second delete of the same name fails and logs a warning that starts with "error=".
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^error=")));
    QVERIFY(!store->deletePicByFileName(name));
}

void tst_ImageDBControl::namesCannotLeaveTheFolder_data()
{
    QTest::addColumn<QString>("name");
    // Each row is a name that would point outside the photo folder: a parent path, the parent
    // itself, an absolute path and a subfolder.
    QTest::newRow("parent") << "../Morvaline.sqlite";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("absolute") << "/etc/passwd";
    QTest::newRow("sub folder") << "sub/x.jpg";
}

void tst_ImageDBControl::namesCannotLeaveTheFolder()
{
    QFETCH(QString, name);
    ImageDBControl *store = ImageDBControl::sharedImageDBControl();
    // A file next to the photo folder that a crafted name would reach.
    QFile victim(Folders::documentsPath() + QStringLiteral("/Morvaline.sqlite"));
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.write("db");
    victim.close();

    // Every entry point refuses the name: no path, no image, no save, and a failed delete with its
    // "error=" warning. The file above must keep its two bytes.
    QVERIFY(store->getPathByFile(name).isNull());
    QVERIFY(store->getPicByFileName(name).isNull());
    QVERIFY(!store->saveImage(name, photo(10, 10)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^error=")));
    QVERIFY(!store->deletePicByFileName(name));
    QVERIFY(victim.exists());
    QCOMPARE(victim.size(), qint64(2));
}

void tst_ImageDBControl::storeByArray()
{
    ImageDBControl *store = ImageDBControl::sharedImageDBControl();
    // An empty list gives an empty string that is not null.
    QCOMPARE(store->storeImageToLocalByArray({}), QString(QLatin1String("")));
    const QStringList names =
        store->storeImageToLocalByArray({photo(10, 10), photo(20, 20)}).split(QLatin1Char('|'));
    QCOMPARE(names.size(), 2);
    QCOMPARE(store->getPicByFileName(names.at(1)).size(), QSize(20, 20));
}

QTEST_GUILESS_MAIN(tst_ImageDBControl)
#include "tst_ImageDBControl.moc"
