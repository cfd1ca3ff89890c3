// Scan-to-sign-in end to end: the application signs in by itself against the local service,
// the dealer presses the home screen's scan button, the camera (a frame folder holding the web
// desk's code for a listed host) reads the code, and the dealer confirms on the panel; the
// service records the web desk signed in and the app returns to the home screen.
#include "shell/AppDelegate.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageViewController.h"
#include "shell/scan/SaoMiaoLoginViewController.h"
#include "shell/scan/SaoMiaoZhuShouViewController.h"
#include "tests/support/WiredService.h"

#include "platform/Settings.h"
#include "tests/support/AppFixture.h"
#include "tests/support/CodeImages.h"
#include "tests/support/HomeTip.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Waits.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

#include <QDir>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

class tst_ScanEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString())); // as main() does
    }
    void cleanupTestCase() { m_harness.stop(); }

    void aDealerScansTheWebDeskCodeAndConfirms()
    {
        FreshHome home;
        QVERIFY(FreshHome::storeCredentials(QStringLiteral("demo"), QStringLiteral("demo1234")));
        const QString code = m_harness->sim().webDeskCode();
        const QString clientId =
            QJsonDocument::fromJson(code.toUtf8()).object().value(QStringLiteral("clientid")).toString();
        const QString frames = home.path() + QStringLiteral("/camera");
        QVERIFY(QDir().mkpath(frames));
        QString error;
        const QImage qr = CodeImages::qr(code.toUtf8(), 5, &error);
        QVERIFY2(!qr.isNull(), qPrintable(error));
        QVERIFY(CodeImages::save(CodeImages::cameraFrame(qr), frames + QStringLiteral("/frame-001.png")));
        Settings::setOverride(Settings::CameraFrames, frames);

        auto app = std::make_unique<AppDelegate>();
        app->didFinishLaunching(QVariantMap());
        QTRY_VERIFY_WITH_TIMEOUT(app->login() && app->homePage() &&
                                     app->window()->topViewController() == app->login()->nav(),
                                 LongWaitMs);
        HomePageViewController *homePage = app->homePage();
        ui::NavigationController *nav = app->login()->nav();

        // The scan button, as a finger presses it.
        ui::BarButtonItem *scanItem = homePage->navigationItem()->leftBarButtonItem();
        QVERIFY(scanItem);
        auto *scanButton = qobject_cast<ui::Button *>(scanItem->customView());
        QVERIFY(scanButton && scanButton->isVisible());
        QVERIFY(tapAwayFirstVisitTip(homePage));
        QVERIFY(PhoneFixture::tap(scanButton));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SaoMiaoZhuShouViewController *>(nav->topViewController()),
                                 LongWaitMs);

        // The camera reads the code; 1.0 s later the panel shows, ready.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SaoMiaoLoginViewController *>(nav->topViewController()),
                                 LongWaitMs);
        auto *panel = qobject_cast<SaoMiaoLoginViewController *>(nav->topViewController());
        QTRY_VERIFY_WITH_TIMEOUT(panel->loginButton() && panel->loginButton()->isVisible(), LongWaitMs);
        QCOMPARE(panel->loginButton()->title(), SaoMiaoLoginViewController::readyTitle());

        const int posts = m_harness->sim().requestCount(QStringLiteral("webdesk/login"));
        QSignalSpy finished(panel, &SaoMiaoLoginViewController::webDeskSignInFinished);
        QVERIFY(PhoneFixture::tap(panel->loginButton()));
        QVERIFY(finished.wait(LongWaitMs));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(panel->stateLabel()->text(), SaoMiaoLoginViewController::authorisedText());
        QCOMPARE(m_harness->sim().requestCount(QStringLiteral("webdesk/login")), posts + 1);
        QVERIFY(m_harness->sim().authorizedWebDeskClients().contains(clientId));

        // Back on the home screen by itself.
        QTRY_COMPARE_WITH_TIMEOUT(nav->viewControllers(), QList<ui::ViewController *>{homePage}, LongWaitMs);
        Settings::setOverride(Settings::CameraFrames, QString());
    }

    // MORVALINE_CAMERA_FRAMES naming a folder with no picture in it: the scanner says it cannot
    // use the camera instead of staying dark, and reads the code once a picture of it is put
    // in the folder.
    void anEmptyFramesFolderSaysSoAndReadsPicturesPutThereLater()
    {
        FreshHome home;
        QVERIFY(FreshHome::storeCredentials(QStringLiteral("demo"), QStringLiteral("demo1234")));
        const QString frames = home.path() + QStringLiteral("/empty-camera");
        QVERIFY(QDir().mkpath(frames));
        Settings::setOverride(Settings::CameraFrames, frames);
        auto restore = qScopeGuard([] { Settings::setOverride(Settings::CameraFrames, QString()); });

        auto app = std::make_unique<AppDelegate>();
        app->didFinishLaunching(QVariantMap());
        QTRY_VERIFY_WITH_TIMEOUT(app->login() && app->homePage() &&
                                     app->window()->topViewController() == app->login()->nav(),
                                 LongWaitMs);
        HomePageViewController *homePage = app->homePage();
        ui::NavigationController *nav = app->login()->nav();
        auto *scanButton =
            qobject_cast<ui::Button *>(homePage->navigationItem()->leftBarButtonItem()->customView());
        QVERIFY(scanButton);
        QVERIFY(tapAwayFirstVisitTip(homePage));
        QVERIFY(PhoneFixture::tap(scanButton));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SaoMiaoZhuShouViewController *>(nav->topViewController()),
                                 LongWaitMs);
        auto *scanner = qobject_cast<SaoMiaoZhuShouViewController *>(nav->topViewController());
        CodeReaderView *reader = scanner->readerView();
        QVERIFY(reader && reader->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(reader->shownText(), CodeReaderView::unavailableText(), LongWaitMs);

        // A picture of the web desk's code is put in the folder: the scanner shows and reads it.
        QString error;
        const QImage qr = CodeImages::qr(m_harness->sim().webDeskCode().toUtf8(), 5, &error);
        QVERIFY2(!qr.isNull(), qPrintable(error));
        QVERIFY(CodeImages::save(CodeImages::cameraFrame(qr), frames + QStringLiteral("/frame-001.png")));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SaoMiaoLoginViewController *>(nav->topViewController()),
                                 LongWaitMs);
        QCOMPARE(reader->shownText(), QString());
        QVERIFY(!reader->lastFrame().isNull());
    }

private:
    WiredService m_harness;
};

QTEST_MAIN(tst_ScanEndToEnd)
#include "tst_ScanEndToEnd.moc"
