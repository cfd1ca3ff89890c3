// The gallery of scan-to-sign-in: the scanner with a camera and without one, and the scan
// result for each kind of text, the sign-in panel in its three states.
#include "shell/scan/SaoMiaoLoginViewController.h"
#include "shell/scan/SaoMiaoZhuShouViewController.h"

#include "platform/FolderFrameSource.h"
#include "platform/Settings.h"
#include "tests/support/AppFixture.h"
#include "tests/support/CodeImages.h"
#include "tests/support/HitTargets.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"
#include "tests/support/Waits.h"
#include "ui/FakeWebView.h"
#include "ui/ManualScheduler.h"
#include "ui/NavigationController.h"
#include "ui/Snapshot.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

// Each test pushes one scan screen onto a fresh navigation stack, moves the manual clock to a
// fixed moment and saves a snapshot of the phone window.
class tst_gallery_Scan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One simulated service serves the whole run. Tests take the web-desk code and the sign-in
    // from it.
    void initTestCase()
    {
        m_harness = std::make_unique<SimHarness>();
        QVERIFY2(m_harness->start(), qPrintable(m_harness->errorString()));
    }
    void cleanupTestCase() { m_harness.reset(); }
    // Every test gets a new home folder, manual clock and phone window. A titled home screen is
    // the root that scan screens are pushed onto.
    void init()
    {
        m_home = std::make_unique<FreshHome>();
        m_clock = std::make_unique<ui::ManualScheduler>();
        m_phone = std::make_unique<PhoneFixture>();
        auto *home = new ui::ViewController;
        home->setTitle(QStringLiteral("Morvaline"));
        m_nav = new ui::NavigationController(home);
        m_phone->window->setRootViewController(m_nav);
    }
    // The phone is dropped before the clock. The camera-frames override is cleared so that a later
    // test starts without this test's frame folder.
    void cleanup()
    {
        m_phone.reset();
        m_clock.reset();
        Settings::setOverride(Settings::CameraFrames, QString());
        m_home.reset();
    }

    void scannerWithACamera()
    {
        const QString folder = m_home->path() + QStringLiteral("/frames");
        QVERIFY(QDir().mkpath(folder));
        // Writes one PNG, the service's web-desk code as a QR at scale 4 placed in a 640×480
        // camera frame, into the folder the frame source reads.
        QVERIFY(
            CodeImages::save(CodeImages::cameraFrame(
                                 CodeImages::qr(m_harness->sim().webDeskCode().toUtf8(), 4), QSize(640, 480)),
                             folder + QStringLiteral("/frame.png")));
        auto *source = new FolderFrameSource(folder, 0);
        auto *scanner = new SaoMiaoZhuShouViewController(source);
        m_nav->pushViewController(scanner, false);
        m_clock->advance(100);
        // The frame as the camera shows it, before it is read.
        scanner->readerView()->stop();
        // With the reader stopped, the frame is pushed by hand and the test waits for
        // frameAvailable, so the shot shows a frame that has been delivered.
        QSignalSpy frames(source, &CameraFrameSource::frameAvailable);
        QVERIFY(source->deliverNextFrame());
        QVERIFY(frames.wait(LongWaitMs));
        m_clock->advance(1400); // the line half way down
        shoot(QStringLiteral("scan_scanner_camera"));
    }

    void scannerWithoutACamera()
    {
        // The no-camera look can only be produced on a machine without a camera device, so the
        // test is skipped otherwise.
        if (CameraFrameSource::hasCameraDevice())
            QSKIP("this machine has a camera");
        auto *scanner = new SaoMiaoZhuShouViewController;
        m_nav->pushViewController(scanner, false);
        m_clock->advance(1000);
        shoot(QStringLiteral("scan_scanner_no_camera"));
    }

    // Signs in first, then shoots the panel holding the service's own code in its ready state. It
    // taps sign-in and waits for webDeskSignInFinished before the authorised shot.
    void panelStates()
    {
        QVERIFY(m_harness->signIn());
        auto *result = new SaoMiaoLoginViewController;
        result->setWebUrl(m_harness->sim().webDeskCode());
        m_nav->pushViewController(result, false);
        shoot(QStringLiteral("scan_panel_ready"));

        QSignalSpy finished(result, &SaoMiaoLoginViewController::webDeskSignInFinished);
        result->loginClick();
        QVERIFY(finished.wait(LongWaitMs));
        shoot(QStringLiteral("scan_panel_authorised"));
    }

    // Uses a code whose loginurl is not the service's and whose equipment number is empty, with no
    // sign-in beforehand. The snapshot is taken directly, so it skips shoot's 400 ms advance and
    // size check.
    void panelFailed()
    {
        auto *result = new SaoMiaoLoginViewController;
        result->setWebUrl(QStringLiteral(
            R"({"type":"login","loginurl":"desk.unlisted.test/webdesk/login","clientid":"c-9","equipmentnumber":""})"));
        m_nav->pushViewController(result, false);
        QSignalSpy finished(result, &SaoMiaoLoginViewController::webDeskSignInFinished);
        result->loginClick();
        QVERIFY(finished.wait(LongWaitMs));
        m_clock->advance(300); // the toast in full
        const QString path = ui::Snapshot::save(m_phone->window, QStringLiteral("scan_panel_failed"));
        QVERIFY(!path.isEmpty());
        QVERIFY_NOTHING_COVERED(m_phone->window);
    }

    // The long text exercises wrapping on the text result. The first screen is popped before the
    // page result is pushed, so only one result is on the stack.
    void textAndPage()
    {
        auto *text = new SaoMiaoLoginViewController;
        text->setWebUrl(
            QStringLiteral("京A·12345 大众 帕萨特 2013款 1.8TSI DSG 尊荣版，黑色，4.2万公里，"
                           "首次上牌 2013-06，年检至 2025-06，交强险至 2025-03，一手车，4S 店保养，"
                           "无事故无泡水，车况精品，欢迎到店看车。联系人：王经理 13800138000"));
        m_nav->pushViewController(text, false);
        shoot(QStringLiteral("scan_result_text"));
        m_nav->popViewController(false);

        auto *page = new SaoMiaoLoginViewController;
        page->setWebUrl(QStringLiteral("https://m.example.com/car/12.html?id=12&src=qzvmobile"));
        m_nav->pushViewController(page, false);
        // A title and a finished load are faked only when the web view is the fake one. Otherwise
        // the page is shot as it stands.
        if (auto *web = qobject_cast<FakeWebView *>(page->showWebView())) {
            Q_EMIT web->titleChanged(QStringLiteral("帕萨特 16.8万"));
            web->finishLoad(true);
        }
        shoot(QStringLiteral("scan_result_page"));
    }

private:
    // Moves the manual clock on 400 ms, saves the window, and checks that the image has the
    // window's size and that nothing in the window is covered.
    void shoot(const QString &name)
    {
        m_clock->advance(400);
        const QString path = ui::Snapshot::save(m_phone->window, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QCOMPARE(QImage(path).size(), m_phone->window->size());
        QVERIFY_NOTHING_COVERED(m_phone->window);
    }

    std::unique_ptr<SimHarness> m_harness;
    std::unique_ptr<FreshHome> m_home;
    std::unique_ptr<ui::ManualScheduler> m_clock;
    std::unique_ptr<PhoneFixture> m_phone;
    // Not owned by this class: init hands it to the phone's window as the root view controller.
    ui::NavigationController *m_nav = nullptr;
};

QTEST_MAIN(tst_gallery_Scan)
#include "tst_gallery_Scan.moc"
