/*
 * Tests the album folder store reached through the shared ImageHelperManager. Grouping is checked
 * as a static function on (path, time) pairs: days come newest first, photos are newest first
 * within a day, and ties keep the input order. The other tests act on real files. They cover which
 * names count as photos, saving single PNGs, a batch whose callback runs on the main thread,
 * failing when a file holds the folder's name, and deleting only inside the folder. init gives
 * each test a new TempHome and cleanup drops it, and the missing-folder test relies on starting
 * without an album.
 */
#include "editor/ImageHelperManager.h"
#include "platform/Folders.h"
#include "tests/support/TempHome.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using Photos = QList<QPair<QString, QDateTime>>;

namespace {
QDateTime at(const QString &text)
{
    // Text that does not match the format gives an invalid QDateTime.
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// True only when the file opens and every byte of data is written. The default content is one
// byte, so the file is never empty.
bool touch(const QString &path, const QByteArray &data = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
} // namespace

// The album folder store: which files are photos, how they group by day and in which order,
// and what happens when saving or deleting cannot be done.
class tst_ImageHelperManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void groupsByDayNewestFirst_data();
    void groupsByDayNewestFirst();
    void listsOnlyLowerCasePhotoFiles();
    void missingFolderListsEmpty();
    void folderNameTakenByAFile();
    void savesPngPhotos();
    void savesSeveralOffTheMainThread();
    void deletesOnlyAlbumFiles();

private:
    // Every test uses the same singleton, so what changes from test to test is only the files
    // under the temporary home.
    ImageHelperManager &album() { return ImageHelperManager::sharedImageHelperManager(); }
    std::unique_ptr<TempHome> m_home;
};

void tst_ImageHelperManager::groupsByDayNewestFirst_data()
{
    // The listing order matters because photos taken at the same time keep this order.
    QTest::addColumn<Photos>("photos"); // in the folder listing's order
    QTest::addColumn<ImageDayGroups>("expected");

    QTest::newRow("empty") << Photos{} << ImageDayGroups{};
    QTest::newRow("one day, newest first")
        << Photos{{QStringLiteral("a"), at(QStringLiteral("2026-12-14 10:00:00"))},
                  {QStringLiteral("b"), at(QStringLiteral("2026-12-14 12:00:00"))},
                  {QStringLiteral("c"), at(QStringLiteral("2026-12-14 11:00:00"))}}
        << ImageDayGroups{{QStringLiteral("2026-12-14"),
                           {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}}};
    // n at 11:00 comes first, then a, b and c, which share 10:00, in the order given.
    QTest::newRow("equal times keep the folder's order")
        << Photos{{QStringLiteral("a"), at(QStringLiteral("2026-12-14 10:00:00"))},
                  {QStringLiteral("b"), at(QStringLiteral("2026-12-14 10:00:00"))},
                  {QStringLiteral("n"), at(QStringLiteral("2026-12-14 11:00:00"))},
                  {QStringLiteral("c"), at(QStringLiteral("2026-12-14 10:00:00"))}}
        << ImageDayGroups{
               {QStringLiteral("2026-12-14"),
                {QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}};
    // One second before and one second after midnight fall on two days, and the later day comes
    // first.
    QTest::newRow("midnight splits the days, the later first")
        << Photos{{QStringLiteral("before"), at(QStringLiteral("2026-12-14 23:59:59"))},
                  {QStringLiteral("after"), at(QStringLiteral("2026-12-15 00:00:01"))}}
        << ImageDayGroups{{QStringLiteral("2026-12-15"), {QStringLiteral("after")}},
                          {QStringLiteral("2026-12-14"), {QStringLiteral("before")}}};
    // The days are sorted newest first whatever order the input has, and each day's photos are
    // newest first: d2 at 08:30 before d1 at 08:00.
    QTest::newRow("days newest first whatever the folder order")
        << Photos{{QStringLiteral("m1"), at(QStringLiteral("2026-03-01 09:00:00"))},
                  {QStringLiteral("y1"), at(QStringLiteral("2025-12-31 23:00:00"))},
                  {QStringLiteral("d1"), at(QStringLiteral("2026-12-14 08:00:00"))},
                  {QStringLiteral("m2"), at(QStringLiteral("2026-03-01 18:00:00"))},
                  {QStringLiteral("d2"), at(QStringLiteral("2026-12-14 08:30:00"))}}
        << ImageDayGroups{{QStringLiteral("2026-12-14"), {QStringLiteral("d2"), QStringLiteral("d1")}},
                          {QStringLiteral("2026-03-01"), {QStringLiteral("m2"), QStringLiteral("m1")}},
                          {QStringLiteral("2025-12-31"), {QStringLiteral("y1")}}};
}

void tst_ImageHelperManager::groupsByDayNewestFirst()
{
    QFETCH(Photos, photos);
    QFETCH(ImageDayGroups, expected);
    const ImageDayGroups groups = ImageHelperManager::groupByDay(photos);
    QCOMPARE(groups.size(), expected.size());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        QCOMPARE(groups.at(i).day, expected.at(i).day);
        QCOMPARE(groups.at(i).paths, expected.at(i).paths);
    }
    // The count over all groups equals the input count, so no photo is dropped or duplicated.
    QCOMPARE(ImageHelperManager::photoCount(groups), int(photos.size()));
}

void tst_ImageHelperManager::listsOnlyLowerCasePhotoFiles()
{
    QVERIFY(album().createHelperPath());
    const QString folder = album().helperPath();
    QCOMPARE(folder, Folders::documentsPath() + QStringLiteral("/拍照助手"));
    // Only a.png, b.jpg and the non-ASCII .jpg name may be listed. Upper-case extensions, .jpeg,
    // .txt, a trailing .part and a bare name equal to jpg are all rejected.
    for (const QString &name :
         {QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("车.jpg"), QStringLiteral("C.JPG"),
          QStringLiteral("d.PNG"), QStringLiteral("e.jpeg"), QStringLiteral("notes.txt"),
          QStringLiteral("f.png.part"), QStringLiteral("jpg")})
        QVERIFY(touch(folder + QLatin1Char('/') + name));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/folder.png"))); // a folder is no photo
    const ImageDayGroups groups = album().imgHelperImageArray();
    QCOMPARE(groups.size(), 1);
    // Every file was just written, so they all fall into one group dated today.
    QCOMPARE(groups.first().day, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")));
    QStringList names;
    for (const QString &path : groups.first().paths)
        names << QFileInfo(path).fileName();
    // Sorted because the order among files written within the same moment is not under test.
    names.sort();
    QCOMPARE(names,
             (QStringList{QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("车.jpg")}));
    // The paths are full paths inside the album folder, not bare names.
    QVERIFY(groups.first().paths.first().startsWith(folder + QLatin1Char('/')));
}

void tst_ImageHelperManager::missingFolderListsEmpty()
{
    // No folder has been made in this home yet, and listing does not make one.
    QVERIFY(!album().HasFilePath());
    QVERIFY(album().imgHelperImageArray().isEmpty());
}

void tst_ImageHelperManager::folderNameTakenByAFile()
{
    // "拍照助手" is an ordinary file: no album, and a save says why instead of losing the photo
    // silently.
    QVERIFY(touch(album().helperPath(), "not a folder"));
    QVERIFY(!album().HasFilePath());
    QVERIFY(!album().createHelperPath());
    QVERIFY(album().imgHelperImageArray().isEmpty());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QString error;
    // The save gives an empty path and an error text, and the file in the way keeps its content.
    QVERIFY(album().saveImageToHelperPath(image, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    QFile file(album().helperPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a folder"));
}

void tst_ImageHelperManager::savesPngPhotos()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QString error;
    // Saving makes the album folder when it does not exist yet.
    const QString path = album().saveImageToHelperPath(image, &error); // makes the folder
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QVERIFY(album().HasFilePath());
    // A name must be 32 upper-case hex digits followed by .png.
    static const QRegularExpression name(QStringLiteral("^[0-9A-F]{32}\\.png$"));
    QVERIFY(name.match(QFileInfo(path).fileName()).hasMatch());
    // The image is converted back to ARGB32 because loading the PNG may return another pixel
    // format.
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_ARGB32), image);
    QCOMPARE(album().imgHelperImageArray().first().paths, QStringList{path});
    // A null image is refused with an empty path and an error text.
    QVERIFY(album().saveImageToHelperPath(QImage(), &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void tst_ImageHelperManager::savesSeveralOffTheMainThread()
{
    QList<QImage> images;
    for (int i = 0; i < 3; ++i) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(QColor(i * 60, 0, 0));
        images << image;
    }
    // The inputs become colours 0, null, 60 and 120. Three files are written and the error text
    // reports the null image.
    images.insert(1, QImage()); // one that cannot be saved
    QObject guard;
    QStringList written;
    QString failure;
    bool called = false;
    album().saveImagesToHelperPath(images, &guard, [&](const QStringList &paths, const QString &error) {
        // The callback must run on the main thread, although the saving happens elsewhere.
        QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
        written = paths;
        failure = error;
        called = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(called, LongWaitMs);
    QCOMPARE(written.size(), 3);
    QVERIFY(!failure.isEmpty());
    // The third written path holds the last input, colour 120 (2 x 60). Written paths keep the
    // input order and leave out the failed image.
    QCOMPARE(QImage(written.at(2)).pixelColor(0, 0), QColor(120, 0, 0));
    QCOMPARE(ImageHelperManager::photoCount(album().imgHelperImageArray()), 3);
}

void tst_ImageHelperManager::deletesOnlyAlbumFiles()
{
    QVERIFY(album().createHelperPath());
    const QString photo = album().helperPath() + QStringLiteral("/a.jpg");
    const QString beside = Folders::documentsPath() + QStringLiteral("/Morvaline.sqlite");
    QVERIFY(touch(photo));
    QVERIFY(touch(beside));
    // A file next to the album folder is refused both by its direct path and through a path that
    // goes into the folder and back out with "..".
    QVERIFY(!album().deleteImageFromHelperPath(beside));
    QVERIFY(
        !album().deleteImageFromHelperPath(album().helperPath() + QStringLiteral("/../Morvaline.sqlite")));
    QVERIFY(QFile::exists(beside));
    QVERIFY(album().deleteImageFromHelperPath(photo));
    QVERIFY(!QFile::exists(photo));
    // Deleting a file that is already gone reports false.
    QVERIFY(!album().deleteImageFromHelperPath(photo)); // already gone
}

// No widgets are involved, so a core application is enough for the image files and the main-thread
// check.
QTEST_GUILESS_MAIN(tst_ImageHelperManager)
#include "tst_ImageHelperManager.moc"
