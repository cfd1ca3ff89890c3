// The image download cache against the local service: memory, disk folder, network, and the
// cases where nothing may be fetched or stored.
#include "platform/ImageCache.h"
#include "tests/support/SimHarness.h"
#include "tests/support/Waits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each test builds its own ImageCache over a fresh QTemporaryDir folder and reads the service's
// request count before and after, so a count of before + 1 shows that exactly one download
// happened, however many loads were made.
class tst_ImageCache : public QObject
{
    Q_OBJECT
private:
    // Started once in initTestCase and shared by every test. Its request counts keep growing
    // across tests, because the same images are fetched by several of them. That is why each test
    // first reads the count into `before`.
    SimHarness m_harness;
    QString base() const { return QStringLiteral("http://") + m_harness.hostText(); }

    // Loads url through cache and waits for the callback.
    static QImage loadAndWait(ImageCache &cache, const QUrl &url, bool *called = nullptr)
    {
        QImage result;
        bool done = false;
        // A null guard leaves the callback tied to no object, so only a late or missing answer can
        // keep `done` false.
        cache.load(url, nullptr, [&](const QImage &image) {
            result = image;
            done = true;
        });
        // On timeout the result stays a null image and `called` reports false, so callers that
        // check it can tell "no answer" from "a null answer".
        if (!QTest::qWaitFor([&] { return done; }, LongWaitMs))
            qWarning("no answer within 10 s");
        if (called)
            *called = done;
        return result;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString())); }

    void downloadsOnceThenServesFromMemoryAndDisk()
    {
        QTemporaryDir dir;
        const QUrl url(base() + QStringLiteral("/images/ad_320x568.bmp"));
        // Counting from here lets the last check prove that three loads over two cache objects
        // cost one request.
        const int before = m_harness.sim().requestCount(QStringLiteral("images/ad_320x568.bmp"));
        {
            ImageCache cache(dir.filePath(QStringLiteral("ImageCache")));
            const QImage image = loadAndWait(cache, url);
            QCOMPARE(image.size(), QSize(320, 568));
            QVERIFY(QFile::exists(cache.filePathFor(url)));
            // More than 545,280 bytes, that is 3 bytes for each of the 320 × 568 pixels, must be
            // on disk.
            QVERIFY(cache.diskSize() > 320 * 568 * 3);
            QCOMPARE(cache.memoryImage(url).size(), QSize(320, 568));
            // Served from memory: the request count at the end is still only before + 1.
            QCOMPARE(loadAndWait(cache, url).size(), QSize(320, 568));
        }
        // A new cache over the same folder (the next launch) finds it on disk.
        ImageCache next(dir.filePath(QStringLiteral("ImageCache")));
        // Memory starts empty for each cache object; only the folder is shared, so this load must
        // come from disk.
        QVERIFY(next.memoryImage(url).isNull());
        QCOMPARE(loadAndWait(next, url).size(), QSize(320, 568));
        QCOMPARE(m_harness.sim().requestCount(QStringLiteral("images/ad_320x568.bmp")), before + 1);
    }

    void prefetchStoresTheFileWithoutKeepingThePicture()
    {
        QTemporaryDir dir;
        ImageCache cache(dir.filePath(QStringLiteral("ImageCache")));
        const QUrl url(base() + QStringLiteral("/images/ad_320x480.bmp"));
        const int before = m_harness.sim().requestCount(QStringLiteral("images/ad_320x480.bmp"));
        QSignalSpy ready(&cache, &ImageCache::imageReady);
        cache.prefetch(url);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, LongWaitMs);
        // The second argument of imageReady is true when the file was stored and false for the
        // page at the end of this test.
        QCOMPARE(ready.at(0).at(1).toBool(), true);
        QVERIFY(QFile::exists(cache.filePathFor(url)));
        QVERIFY(cache.diskSize() > 320 * 480 * 3);
        // A prefetch fills the disk only, so a later load has to decode the picture from the file.
        QVERIFY(cache.memoryImage(url).isNull()); // for a later launch: not held in memory

        // Prefetched again, it is found on disk; a caller gets the picture decoded from there.
        cache.prefetch(url);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 2, LongWaitMs);
        QCOMPARE(ready.at(1).at(1).toBool(), true);
        QCOMPARE(loadAndWait(cache, url).size(), QSize(320, 480));
        QCOMPARE(m_harness.sim().requestCount(QStringLiteral("images/ad_320x480.bmp")), before + 1);

        // The next launch: a caller that comes while a prefetch reads the disk gets the picture.
        {
            ImageCache relaunched(dir.filePath(QStringLiteral("ImageCache")));
            // The load below is made in the same turn as the prefetch, while the disk read it
            // started is still pending. Both must be answered from that one read.
            relaunched.prefetch(url);
            QCOMPARE(loadAndWait(relaunched, url).size(), QSize(320, 480));
            QCOMPARE(m_harness.sim().requestCount(QStringLiteral("images/ad_320x480.bmp")), before + 1);
        }

        // A caller that comes while a prefetch is under way gets the picture too.
        ImageCache next(dir.filePath(QStringLiteral("next")));
        const QUrl other(base() + QStringLiteral("/images/ad_200x200.bmp"));
        next.prefetch(other);
        QCOMPARE(loadAndWait(next, other).size(), QSize(200, 200));

        // What is not a picture is not stored.
        QSignalSpy failed(&next, &ImageCache::imageReady);
        const QUrl page(base() + QStringLiteral("/pages/ad"));
        next.prefetch(page);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, LongWaitMs);
        QCOMPARE(failed.at(0).at(1).toBool(), false);
        QVERIFY(!QFile::exists(next.filePathFor(page)));
    }

    void concurrentLoadsShareOneDownload()
    {
        QTemporaryDir dir;
        ImageCache cache(dir.path());
        const QUrl url(base() + QStringLiteral("/images/ad_320x480.bmp"));
        const int before = m_harness.sim().requestCount(QStringLiteral("images/ad_320x480.bmp"));
        int calls = 0;
        // All five loads are made before any answer can arrive, so they must join one download.
        // Each callback adds 1 only for a non-null image.
        for (int i = 0; i < 5; ++i)
            cache.load(url, nullptr, [&](const QImage &image) { calls += image.isNull() ? 0 : 1; });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 5, LongWaitMs);
        QCOMPARE(m_harness.sim().requestCount(QStringLiteral("images/ad_320x480.bmp")), before + 1);
    }

    void failuresGiveANullImageAndStoreNothing_data()
    {
        QTest::addColumn<QString>("address");
        // `{base}` is replaced in the test with the running service's address. The other rows are
        // used as written.
        QTest::newRow("not found") << "{base}/images/missing.bmp";
        QTest::newRow("not an image") << "{base}/pages/ad";
        QTest::newRow("a file address") << "file:///etc/hostname";
        QTest::newRow("no scheme") << "127.0.0.1/images/ad_320x480.bmp";
        QTest::newRow("empty") << "";
        // Nothing listens on port 1, so the connection itself fails.
        QTest::newRow("closed port") << "http://127.0.0.1:1/a.png";
    }
    void failuresGiveANullImageAndStoreNothing()
    {
        QFETCH(QString, address);
        QTemporaryDir dir;
        // The folder "c" does not exist beforehand, so the last check accepts either a missing
        // folder or an empty one.
        ImageCache cache(dir.filePath(QStringLiteral("c")));
        bool called = false;
        const QImage image =
            loadAndWait(cache, QUrl(address.replace(QStringLiteral("{base}"), base())), &called);
        QVERIFY(called);
        QVERIFY(image.isNull());
        QCOMPARE(cache.diskSize(), 0);
        QVERIFY(!QDir(cache.diskFolder()).exists() || QDir(cache.diskFolder()).isEmpty());
    }

    void noCallbackForAGoneGuard()
    {
        QTemporaryDir dir;
        ImageCache cache(dir.path());
        QSignalSpy ready(&cache, &ImageCache::imageReady);
        // The guard is deleted before the answer can arrive. The download still completes, emits
        // imageReady and fills memory, but the callback must not run.
        auto *screen = new QObject;
        bool called = false;
        cache.load(QUrl(base() + QStringLiteral("/images/ad_100x100.bmp")), screen,
                   [&](const QImage &) { called = true; });
        delete screen;
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, LongWaitMs);
        QVERIFY(!called);
        // The image was still cached for the next caller.
        QVERIFY(!cache.memoryImage(QUrl(base() + QStringLiteral("/images/ad_100x100.bmp"))).isNull());
    }

    void clearRemovesTheFolder()
    {
        QTemporaryDir dir;
        ImageCache cache(dir.filePath(QStringLiteral("ImageCache")));
        const QUrl url(base() + QStringLiteral("/images/ad_200x200.bmp"));
        QVERIFY(!loadAndWait(cache, url).isNull());
        QVERIFY(cache.diskSize() > 0);
        // clear() empties memory as well as removing the folder, as the last check shows.
        cache.clear();
        QCOMPARE(cache.diskSize(), 0);
        QVERIFY(!QDir(cache.diskFolder()).exists());
        QVERIFY(cache.memoryImage(url).isNull());
    }

    // A small copy first, stored on disk before it is handed over; the whole image then comes
    // from the disk copy without a second download. Other formats come whole and stay in memory.
    void previewThenWholeFromDisk()
    {
        QTemporaryDir dir;
        ImageCache cache(dir.filePath(QStringLiteral("ImageCache")));
        // A 640 × 480 JPEG lets the preview be decoded reduced. For 104 × 104 the expected 160 ×
        // 120 is a quarter scale, because an eighth, 80 × 60, would not cover the wish.
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 160));
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, "JPG", 85));
        }
        const QString name = m_harness.sim().store().addPhoto(jpeg).name;
        const QUrl url(base() + QStringLiteral("/photos/") + name);
        const QString route = QStringLiteral("photos/") + name;
        const int before = m_harness.sim().requestCount(route);

        QImage preview;
        bool done = false;
        cache.loadPreview(url, QSize(104, 104), nullptr, [&](const QImage &image) {
            preview = image;
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return done; }, LongWaitMs));
        QCOMPARE(preview.size(), QSize(160, 120));
        QVERIFY(QFile::exists(cache.filePathFor(url)));
        // The reduced preview is not kept in memory. The whole image below is decoded from the
        // stored file, and the request count shows no second download.
        QVERIFY(cache.memoryImage(url).isNull());
        QCOMPARE(loadAndWait(cache, url).size(), QSize(640, 480));
        QCOMPARE(m_harness.sim().requestCount(route), before + 1);
        // A second preview of a known image is the whole one from memory.
        done = false;
        cache.loadPreview(url, QSize(104, 104), nullptr, [&](const QImage &image) {
            preview = image;
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return done; }, LongWaitMs));
        QCOMPARE(preview.size(), QSize(640, 480));

        // A BMP is not reduced: the 10 × 10 wish still yields the whole 320 × 480, which is kept
        // in memory.
        const QUrl bitmap(base() + QStringLiteral("/images/ad_320x480.bmp"));
        done = false;
        cache.loadPreview(bitmap, QSize(10, 10), nullptr, [&](const QImage &image) {
            preview = image;
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return done; }, LongWaitMs));
        QCOMPARE(preview.size(), QSize(320, 480));
        QCOMPARE(cache.memoryImage(bitmap).size(), QSize(320, 480));
    }

    // Reuses the failure rows, so loadPreview is held to the same addresses as load.
    void previewFailuresGiveANullImageAndStoreNothing_data() { failuresGiveANullImageAndStoreNothing_data(); }
    void previewFailuresGiveANullImageAndStoreNothing()
    {
        QFETCH(QString, address);
        QTemporaryDir dir;
        ImageCache cache(dir.filePath(QStringLiteral("c")));
        // Parented to the test object, so it is still freed if a check fails before the delete
        // below.
        auto *screen = new QObject(this);
        bool done = false;
        QImage result;
        cache.loadPreview(QUrl(address.replace(QStringLiteral("{base}"), base())), QSize(50, 50), screen,
                          [&](const QImage &image) {
                              result = image;
                              done = true;
                          });
        QVERIFY(QTest::qWaitFor([&] { return done; }, LongWaitMs));
        QVERIFY(result.isNull());
        QCOMPARE(cache.diskSize(), 0);
        // And nothing for a screen that is gone.
        done = false;
        cache.loadPreview(QUrl(base() + QStringLiteral("/images/ad_100x100.bmp")), QSize(50, 50), screen,
                          [&](const QImage &) { done = true; });
        delete screen;
        // Waits for the cache to receive its answer; `done` staying false then shows the answer
        // was dropped for the deleted guard.
        QVERIFY(SimHarness::waitUntilAnswered({&cache})); // the answer came, and was dropped
        QVERIFY(!done);
    }

    void defaultFolderIsInTheCaches()
    {
        // The shared instance keeps its files in the user's caches directory, not in a folder the
        // caller chooses.
        QVERIFY(ImageCache::instance()->diskFolder().contains(QStringLiteral("/Library/Caches/")));
    }
};

QTEST_MAIN(tst_ImageCache)
#include "tst_ImageCache.moc"
