// The photo assistant end to end: a dealer signed in against the local service presses the
// home screen's photo-assistant entry, opens the Wi-Fi share, a desktop stores a photo with
// curl over loopback, and the album shows it once the share is closed.
#include "AlbumFixture.h"
#include "tests/support/WiredService.h"

#include "editor/FTPServerController.h"
#include "editor/ImageCell.h"
#include "editor/ImageHelperController.h"
#include "editor/ImageThumbView.h"
#include "platform/FtpServer.h"
#include "platform/Settings.h"
#include "shell/HPNavigationController.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "tests/support/AppFixture.h"
#include "tests/support/HomeTip.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Waits.h"
#include "ui/AlertView.h"
#include "ui/PhoneWindow.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_AlbumEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The wired service is started once for the whole program, and its errorString becomes the
    // failure message if it cannot start, so a broken service fails this one step instead of every
    // later tap.
    void initTestCase()
    {
        QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString())); // as main() does
        // Loopback is made to stand in for the Wi-Fi interface, so the share serves on 127.0.0.1.
        // Port 0 lets the system pick any free port, which is why the address is read back from
        // the label rather than assumed.
        Settings::setOverride(Settings::WifiInterface, QStringLiteral("lo"));
        FTPServerController::setServerPort(0);
    }
    void cleanupTestCase()
    {
        // Clears the overrides before the service stops, undoing initTestCase in the reverse
        // order.
        Settings::clearOverrides();
        m_harness.stop();
    }

    void aPhotoStoredFromTheDesktopShowsInTheAlbum()
    {
        FreshHome home;
        QVERIFY(m_harness->signIn());
        ui::PhoneWindow window;
        auto *homePage = new HomePageViewController;
        auto *nav = new HPNavigationController(homePage);
        window.setRootViewController(nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, LongWaitMs));

        // The home screen's photo-assistant entry.
        HomePageButton *entry = nullptr;
        // buttonWithTag can return null until the home page has built its entries, so the
        // assignment sits inside the retried condition and entry keeps the button once it
        // succeeds.
        QTRY_VERIFY_WITH_TIMEOUT((entry = homePage->buttonWithTag(HomePageViewController::PhotoAssistantTag)),
                                 LongWaitMs);
        QVERIFY(tapAwayFirstVisitTip(homePage));
        QVERIFY(PhoneFixture::tap(entry));
        ImageHelperController *album = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((album = qobject_cast<ImageHelperController *>(nav->topViewController())),
                                 LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(album->ListTableView()->isVisible(), LongWaitMs);
        // With no photos the table has exactly one row, the camera row, and sharing stays disabled
        // until a photo exists.
        QCOMPARE(album->ListTableView()->numberOfRows(0), 1); // empty: the camera row
        QVERIFY(!album->shareButton()->isEnabled());

        // A first photo, so that "共享" opens.
        albumfixture::writePhotos(1);
        // The album sees a file written behind its back only after this reload. The enabled check
        // right after it, with no wait, relies on the reload finishing before it returns.
        album->reloadImageTableView();
        QVERIFY(album->shareButton()->isEnabled());
        QVERIFY(PhoneFixture::tap(album->shareButton()));
        FTPServerController *share = nullptr;
        // shareScreen stays null until the share screen is the first screen of the window's top
        // navigation controller, so it is polled.
        QTRY_VERIFY_WITH_TIMEOUT((share = shareScreen(&window)), LongWaitMs);
        // aServer() may still be null while the share starts, so the pointer is checked before
        // isServing().
        QTRY_VERIFY_WITH_TIMEOUT(share->aServer() && share->aServer()->isServing(), LongWaitMs);
        // The label text is padded with leading spaces, so it is trimmed. Only the prefix is
        // compared because the port is chosen at run time.
        const QString address = share->addressLabel()->text().trimmed();
        QVERIFY2(address.startsWith(QStringLiteral("ftp://127.0.0.1:")), qPrintable(address));

        // The desktop stores a photo by the shown address alone.
        QTemporaryDir desk;
        const QString local = desk.filePath(QStringLiteral("desk.jpg"));
        QVERIFY(albumfixture::photo(42, 1200, 900).save(local, "JPG"));
        QProcess curl;
        // curl -T uploads the local file to the shown URL. -sS hides progress but keeps errors,
        // and those errors become the failure message. The target file name travels
        // percent-encoded in the URL.
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-T"), local,
                                            address + QStringLiteral("/%E6%A1%8C%E9%9D%A2.jpg")});
        // QTRY keeps this process's event loop turning while curl runs, for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(curl.state() == QProcess::NotRunning, 30000);
        QVERIFY2(curl.exitCode() == 0, curl.readAllStandardError().constData());

        // Closing asks, then the album lists the folder anew.
        QSignalSpy reloaded(album, &ImageHelperController::reloaded);
        share->closeStep();
        QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
        QVERIFY(PhoneFixture::tap(ui::AlertView::visibleAlerts().first()->button(1))); // 退出
        QTRY_VERIFY_WITH_TIMEOUT(!shareScreen(&window), LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(reloaded.size() >= 1, LongWaitMs);
        // Two photos: the one written before sharing plus the uploaded one.
        QCOMPARE(ImageHelperManager::photoCount(album->groups()), 2);
        // Row 0 is the camera row, so the first day's cell is row 1.
        auto *cell = qobject_cast<ImageCell *>(album->ListTableView()->cellForRow(ui::IndexPath(0, 1)));
        QVERIFY(cell);
        QStringList names;
        for (ImageThumbView *thumb : cell->thumbnails())
            names << QFileInfo(thumb->path()).fileName();
        QVERIFY2(names.contains(QStringLiteral("桌面.jpg")), qPrintable(names.join(QLatin1Char(','))));
        // Each thumbnail must reach Shown, which proves the uploaded file decodes and is not only
        // listed.
        for (ImageThumbView *thumb : cell->thumbnails())
            QTRY_COMPARE_WITH_TIMEOUT(thumb->state(), ImageThumbView::Shown, LongWaitMs);
    }

private:
    // The share screen is shown inside its own navigation controller on top of the window. This
    // returns null when the top is no navigation controller or its first screen is not the share
    // screen.
    static FTPServerController *shareScreen(ui::PhoneWindow *window)
    {
        auto *nav = qobject_cast<ui::NavigationController *>(window->topViewController());
        return nav ? qobject_cast<FTPServerController *>(nav->viewControllers().value(0)) : nullptr;
    }

    WiredService m_harness;
};

QTEST_MAIN(tst_AlbumEndToEnd)
#include "tst_AlbumEndToEnd.moc"
