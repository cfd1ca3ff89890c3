/*
 * Checks the platform layer's basic services against a temporary home folder. It covers private
 * folder paths, deferred main-thread calls, id text, JPEG encode and decode, quality clamping, a
 * fixed clock and wrapped text size. Each test gets its own TempHome from init, and cleanup
 * deletes it. The main-queue tests depend on posted work running only when the event loop turns,
 * which the QTRY macros and mainQueueTurn bring about.
 */
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Jpeg.h"
#include "platform/MainQueue.h"
#include "platform/TextMeasure.h"
#include "platform/Uuid.h"
#include "tests/support/MainQueueTurn.h"
#include "tests/support/TempHome.h"
#include "tests/support/Waits.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>

class tst_PlatformBasics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before and cleanup after every test function, so each test sees a fresh
    // home and the folder checks compare against that test's own path.
    void init() { m_home = new TempHome; }
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
    }
    void foldersArePrivate();
    void mainQueueRunsOnALaterTurn();
    void mainQueueFromAWorkerThread();
    void mainQueueGuard();
    void uuidText();
    void jpegRoundTrip();
    void jpegQualityMapping_data();
    void jpegQualityMapping();
    void clockCanBeFixed();
    void textMeasure();

private:
    // Owned by the test object: created in init, deleted and reset to null in cleanup.
    TempHome *m_home = nullptr;
};

void tst_PlatformBasics::foldersArePrivate()
{
    // Each folder must exist, lie under the temporary home and carry no group or other permission
    // bits, so the masked value must equal an empty set.
    const QStringList folders{Folders::dataRoot(), Folders::documentsPath(), Folders::cachesPath(),
                              Folders::preferencesPath()};
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        QVERIFY2(info.isDir(), qPrintable(folder));
        QVERIFY2(folder.startsWith(m_home->path()), qPrintable(folder));
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }
    QVERIFY(Folders::documentsPath().endsWith(QStringLiteral("/Documents")));
    QVERIFY(Folders::cachesPath().endsWith(QStringLiteral("/Library/Caches")));
}

void tst_PlatformBasics::mainQueueRunsOnALaterTurn()
{
    QStringList order;
    // post defers rather than calls: both lambdas run only when the event loop turns, which the
    // polling QTRY macro brings about, so "caller" comes first and the posts keep their order.
    MainQueue::post([&] { order << QStringLiteral("first"); });
    MainQueue::post([&] { order << QStringLiteral("second"); });
    order << QStringLiteral("caller");
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, LongWaitMs);
    QCOMPARE(order,
             (QStringList{QStringLiteral("caller"), QStringLiteral("first"), QStringLiteral("second")}));
}

void tst_PlatformBasics::mainQueueFromAWorkerThread()
{
    QThread *ranOn = nullptr;
    // The worker only posts and exits, and it is joined and deleted before the callback can run.
    // The check below therefore shows the callback ran on the application's thread, not the
    // poster's.
    QThread *worker = QThread::create([&] { MainQueue::post([&] { ranOn = QThread::currentThread(); }); });
    worker->start();
    QVERIFY(worker->wait(LongWaitMs));
    delete worker;
    QTRY_VERIFY_WITH_TIMEOUT(ranOn != nullptr, LongWaitMs);
    QCOMPARE(ranOn, QCoreApplication::instance()->thread());
    QVERIFY(MainQueue::isMainThread());
}

void tst_PlatformBasics::mainQueueGuard()
{
    auto *guard = new QObject;
    bool ran = false;
    // The callback is tied to guard, so deleting guard before the next turn must drop it and leave
    // ran false.
    MainQueue::post(guard, [&] { ran = true; });
    delete guard;
    QVERIFY(mainQueueTurn()); // its turn has come and gone
    QVERIFY(!ran);
}

void tst_PlatformBasics::uuidText()
{
    // Ids must be exactly 32 uppercase hex digits, and 100 draws must all differ.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString id = Uuid::genUUID();
        QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        seen.insert(id);
    }
    QCOMPARE(seen.size(), 100);
}

void tst_PlatformBasics::jpegRoundTrip()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30, 128)); // alpha is flattened onto white
    const QByteArray bytes = Jpeg::encode(image, 0.8);
    // Encoded output must begin with the JPEG start-of-image marker FF D8.
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    const QImage decoded = Jpeg::decode(bytes);
    QCOMPARE(decoded.size(), image.size());
    const QColor c = decoded.pixelColor(10, 10);
    // At half alpha over white, red is 200*128/255 + 255*127/255 ≈ 228 and green is 30*128/255 +
    // 127 ≈ 143; a margin of 12 absorbs JPEG loss.
    QVERIFY2(qAbs(c.red() - 228) < 12 && qAbs(c.green() - 143) < 12, qPrintable(c.name()));

    // Failures give empty or null results: an empty image encodes to nothing, and junk bytes or a
    // missing file decode to a null image.
    QVERIFY(Jpeg::encode(QImage(), 1.0).isEmpty());
    QVERIFY(Jpeg::decode(QByteArray("not a jpeg")).isNull());
    QVERIFY(Jpeg::readFile(m_home->path() + QStringLiteral("/missing.jpg")).isNull());
}

void tst_PlatformBasics::jpegQualityMapping_data()
{
    QTest::addColumn<double>("quality");
    QTest::addColumn<int>("writer");
    // Quality from 0 to 1 is scaled to the writer's 0 to 100 and clamped, so 0.3125 gives 31.25,
    // read as 31; 1.7 clamps to 100 and -0.2 to 0.
    QTest::newRow("full") << 1.0 << 100;
    QTest::newRow("half") << 0.5 << 50;
    QTest::newRow("640 wide") << 0.3125 << 31;
    QTest::newRow("above one") << 1.7 << 100;
    QTest::newRow("negative") << -0.2 << 0;
}

void tst_PlatformBasics::jpegQualityMapping()
{
    QFETCH(double, quality);
    QFETCH(int, writer);
    QCOMPARE(Jpeg::writerQuality(quality), writer);
}

void tst_PlatformBasics::clockCanBeFixed()
{
    const QTimeZone shanghai("Asia/Shanghai");
    QVERIFY(shanghai.isValid());
    // 23:30 UTC on 5 March is 07:30 on 6 March at UTC+8, so the UTC and local readings differ in
    // date.
    auto *clock = new FixedClock(QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC), shanghai);
    Clock::setInstance(clock);
    QCOMPARE(Clock::currentDateTimeUtc(), QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC));
    QCOMPARE(Clock::currentDate(), QDate(2024, 3, 6)); // already the next day in Shanghai
    QCOMPARE(Clock::currentDateTime().time(), QTime(7, 30));
    QCOMPARE(Clock::timeZone(), shanghai);
    // The fixed clock moves only when told: 90 seconds on from 07:30 is 07:31:30.
    clock->advanceSecs(90);
    QCOMPARE(Clock::currentDateTime().time(), QTime(7, 31, 30));
    Clock::resetInstance();
    // After reset the real clock is back, so it must agree with the system time to within a
    // minute.
    QVERIFY(qAbs(Clock::currentMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 60000);
}

void tst_PlatformBasics::textMeasure()
{
    QFont font;
    font.setPixelSize(14);
    // The QSizeF is a bound, with width forcing wraps and height capping the result; empty text
    // measures 0 by 0.
    QCOMPARE(TextMeasure::size(QString(), font, QSizeF(200, 1000)), QSizeF(0, 0));
    const QSizeF one = TextMeasure::size(QStringLiteral("Hello"), font, QSizeF(200, 1000));
    QVERIFY(one.width() > 0 && one.width() <= 200);
    QVERIFY(one.height() > 0);
    const QString longText = QStringLiteral("word ").repeated(60);
    const QSizeF wrapped = TextMeasure::size(longText, font, QSizeF(100, 1000));
    QVERIFY(wrapped.width() <= 100);
    // Sixty words in 100 px must wrap past three lines, and with the height limit at 2.5 lines the
    // result is cut to fit.
    QVERIFY(wrapped.height() > 3 * one.height()); // several lines
    const QSizeF limited = TextMeasure::size(longText, font, QSizeF(100, one.height() * 2.5));
    QVERIFY(limited.height() <= one.height() * 2.5);
}

QTEST_MAIN(tst_PlatformBasics)
#include "tst_PlatformBasics.moc"
