// The camera frame source: the frames of a folder in name order and looped, pictures that do
// not read skipped, a missing or empty folder reported, nothing delivered once stopped, and the
// choice of source by the CameraFrames setting.
#include "platform/CameraFrameSource.h"
#include "platform/FolderFrameSource.h"
#include "platform/Settings.h"
#include "tests/support/MainQueueTurn.h"
#include "tests/support/TempHome.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

namespace {
// A picture whose colour says which file it is: red channel = n * 40.
bool writeFrame(const QString &path, int n)
{
    // 64 × 36 RGB32, saved in the format its file extension names.
    QImage image(64, 36, QImage::Format_RGB32);
    // Keeping n between 0 and 6 holds the red channel within 0 to 255.
    image.fill(QColor(n * 40, 10, 10));
    return image.save(path);
}

int frameNumber(const QImage &image)
{
    // Adding 20 rounds to the nearest multiple of 40, so a lossy save still reads back: a red of
    // 78 gives (78 + 20) / 40 = 2.
    return (qRed(image.pixel(0, 0)) + 20) / 40;
}
} // namespace

// Each test runs in a fresh temporary home with an empty frames folder; cleanup drops any setting
// override before removing that home.
class tst_CameraFrames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_folder = m_home->path() + QStringLiteral("/frames");
        QVERIFY(QDir().mkpath(m_folder));
    }
    void cleanup()
    {
        // Overrides from theSettingChoosesTheSource would otherwise reach later tests.
        Settings::clearOverrides();
        m_home.reset();
    }

    void playsTheFolderInNameOrderAndLoops()
    {
        // Numeric order: frame2 before frame10.
        QVERIFY(writeFrame(m_folder + QStringLiteral("/frame10.png"), 3));
        // Files are written out of name order with mixed extensions; their frame numbers 1, 2, 3
        // follow the numeric order frame1, frame2, frame10.
        QVERIFY(writeFrame(m_folder + QStringLiteral("/frame2.jpg"), 2));
        QVERIFY(writeFrame(m_folder + QStringLiteral("/frame1.png"), 1));
        // Not a picture, so it is left out of the source's files: three, not four.
        QFile notes(m_folder + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        notes.close();

        // Frames here come only from deliverNextFrame calls made by the test.
        FolderFrameSource source(m_folder, 0);
        QVERIFY(source.isAvailable());
        QSignalSpy frames(&source, &CameraFrameSource::frameAvailable);
        QList<int> order;
        // Four deliveries over three files: the fourth wraps round to frame1.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(source.deliverNextFrame());
            QVERIFY(!source.deliverNextFrame()); // one read at a time
            QVERIFY(frames.wait(LongWaitMs));
            // takeFirst empties the spy, so each pass reads only the frame it asked for.
            order << frameNumber(frames.takeFirst().at(0).value<QImage>());
        }
        QCOMPARE(order, (QList<int>{1, 2, 3, 1}));
        QCOMPARE(source.files().size(), 3);
    }

    void skipsAPictureThatDoesNotRead()
    {
        QVERIFY(writeFrame(m_folder + QStringLiteral("/a.png"), 1));
        // Begins with the PNG signature bytes but holds no picture, so reading it fails and it is
        // skipped, giving 1, 3, 1.
        QFile broken(m_folder + QStringLiteral("/b.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\x89PNG broken");
        broken.close();
        QVERIFY(writeFrame(m_folder + QStringLiteral("/c.png"), 3));

        FolderFrameSource source(m_folder, 0);
        QSignalSpy frames(&source, &CameraFrameSource::frameAvailable);
        QList<int> order;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(source.deliverNextFrame());
            QVERIFY(frames.wait(LongWaitMs));
            order << frameNumber(frames.takeFirst().at(0).value<QImage>());
        }
        QCOMPARE(order, (QList<int>{1, 3, 1}));
    }

    void reportsAFolderWithoutPictures_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing folder") << false;
        QTest::newRow("no picture in it") << true;
    }
    void reportsAFolderWithoutPictures()
    {
        QFETCH(bool, exists);
        // The missing case uses a subfolder that was never made.
        const QString folder = exists ? m_folder : m_folder + QStringLiteral("/nowhere");
        FolderFrameSource source(folder, 20);
        // An existing folder with no pictures still counts as available; only starting it reports
        // the error.
        QCOMPARE(source.isAvailable(), exists);
        QSignalSpy frames(&source, &CameraFrameSource::frameAvailable);
        QSignalSpy errors(&source, &CameraFrameSource::errorOccurred);
        QSignalSpy active(&source, &CameraFrameSource::activeChanged);
        // Starting turns the source on, finds no picture, reports an error naming the folder and
        // turns off again.
        source.start();
        QVERIFY(errors.wait(LongWaitMs));
        QVERIFY(errors.first().at(0).toString().contains(folder));
        QVERIFY(!source.isActive());
        QCOMPARE(active.size(), 2); // on, then off
        QCOMPARE(frames.size(), 0);
    }

    void runsWhileActiveAndDeliversNothingOnceStopped()
    {
        QVERIFY(writeFrame(m_folder + QStringLiteral("/a.png"), 1));
        QVERIFY(writeFrame(m_folder + QStringLiteral("/b.png"), 2));
        FolderFrameSource source(m_folder, 10);
        QSignalSpy frames(&source, &CameraFrameSource::frameAvailable);
        source.start();
        // Three or more frames from two files shows that playback loops.
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 3, LongWaitMs);
        source.stop();
        QVERIFY(!source.isActive());
        // A read that was under way comes back (and is dropped).
        QVERIFY(QThreadPool::globalInstance()->waitForDone(LongWaitMs));
        QVERIFY(mainQueueTurn());
        const qsizetype seen = frames.size();
        // Time passing is what is checked here: ten intervals bring no frame once stopped.
        QTest::qWait(100);
        QCOMPARE(frames.size(), seen);
    }

    void theSettingChoosesTheSource()
    {
        QVERIFY(writeFrame(m_folder + QStringLiteral("/a.png"), 1));
        // A folder path in the CameraFrames setting gives a folder source whose description is
        // that path.
        Settings::setOverride(Settings::CameraFrames, m_folder);
        std::unique_ptr<CameraFrameSource> folder(CameraFrameSource::create());
        QCOMPARE(folder->kind(), CameraFrameSource::Kind::Folder);
        QCOMPARE(folder->description(), m_folder);
        QVERIFY(folder->isAvailable());

        // No folder: the camera when this machine has one, else a source that is not available.
        Settings::setOverride(Settings::CameraFrames, QString());
        std::unique_ptr<CameraFrameSource> other(CameraFrameSource::create());
        // Which source an empty setting gives depends on whether this machine has a camera.
        if (CameraFrameSource::hasCameraDevice()) {
            QCOMPARE(other->kind(), CameraFrameSource::Kind::Camera);
        } else {
            QCOMPARE(other->kind(), CameraFrameSource::Kind::Unavailable);
            QVERIFY(!other->isAvailable());
            QSignalSpy frames(other.get(), &CameraFrameSource::frameAvailable);
            other->start();
            QVERIFY(!other->isActive());
            // Lets anything start posted to the main queue arrive before the frames are counted.
            QVERIFY(mainQueueTurn()); // what the start posted has come
            QCOMPARE(frames.size(), 0);
        }
    }

    // The camera module the application loads: the two entry points and the object the camera
    // source drives by name (signals, slots, properties).
    void theCameraModuleOffersWhatTheSourceDrives()
    {
        // The module is looked for under the build directory named by MORVALINE_BINARY_DIR.
        const QString path =
            qEnvironmentVariable("MORVALINE_BINARY_DIR") + QStringLiteral("/shell/morvaline_camera.so");
        if (!QFileInfo::exists(path))
            QSKIP("built without Qt Multimedia: no camera module");
        QLibrary library(path);
        using HasDevice = bool (*)();
        using CreateCamera = QObject *(*)(QObject *);
        // resolve gives a null pointer for a missing symbol; the check then shows the library's
        // error text.
        auto hasDevice = reinterpret_cast<HasDevice>(library.resolve("morvalineCameraHasDevice"));
        auto create = reinterpret_cast<CreateCamera>(library.resolve("morvalineCreateCamera"));
        QVERIFY2(hasDevice && create, qPrintable(library.errorString()));
        QObject owner;
        QObject *camera = create(&owner);
        QVERIFY(camera);
        // Parented to owner, the camera is deleted when owner goes out of scope at the end of the
        // test.
        QCOMPARE(camera->parent(), &owner);
        const QMetaObject *meta = camera->metaObject();
        // The members are checked by signature string, because the camera source reaches them by
        // name only.
        for (const char *signal : {"frameAvailable(QImage)", "activeChanged(bool)", "errorOccurred(QString)"})
            QVERIFY2(meta->indexOfSignal(signal) >= 0, signal);
        for (const char *slot : {"start()", "stop()"})
            QVERIFY2(meta->indexOfSlot(slot) >= 0, slot);
        for (const char *property : {"available", "active", "description"})
            QVERIFY2(meta->indexOfProperty(property) >= 0, property);
        // Without a device the object is neither available nor active, and invoking start leaves
        // it inactive.
        if (!hasDevice()) {
            QVERIFY(!camera->property("available").toBool());
            QVERIFY(!camera->property("active").toBool());
            QVERIFY(QMetaObject::invokeMethod(camera, "start"));
            QVERIFY(!camera->property("active").toBool());
        }
    }

private:
    std::unique_ptr<TempHome> m_home;
    QString m_folder;
};

QTEST_MAIN(tst_CameraFrames)
#include "tst_CameraFrames.moc"
