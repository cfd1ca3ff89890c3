// Gallery of the start-up screens: renders the launch advertisement, the sign-in screen (empty,
// signing in, refused), the home screen (first visit, counts with dots) and the advertisement
// page to PNG files in <build>/gallery/, with the local service's data.
#include "tests/support/AppFixture.h"

#include "screens/KXNavigationController.h"
#include "shell/ADInfoViewController.h"
#include "shell/AdWebViewController.h"
#include "shell/AppDelegate.h"
#include "shell/HPNavigationController.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"

#include "tests/support/HitTargets.h"
#include "tests/support/SimHarness.h"
#include "tests/support/Stillness.h"
#include "tests/support/Waits.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/PhoneWindow.h"
#include "ui/Snapshot.h"
#include "ui/TextField.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
SimHarness *s_harness = nullptr;

// Gets its result in three steps. It waits for the window to stop changing, writes the PNG, then
// asks HitTargets for controls that a finger cannot reach. It returns true only when the window
// came to rest, the file was written and no control is covered.
bool saved(QWidget *window, const QString &name)
{
    // Queued layout and show events are handled first, so the stillness check starts from the
    // screen the caller just built.
    QCoreApplication::processEvents();
    if (!waitUntilStill(window)) { // past fades and cross-dissolves
        qWarning("%s: the window does not come to rest", qPrintable(name));
        return false;
    }
    // An empty path from Snapshot::save counts as a failed write.
    if (ui::Snapshot::save(window, name).isEmpty())
        return false;
    // Every control of the screen can be reached by a finger.
    const QStringList covered = HitTargets::coveredControls(window);
    // Each covered control gets its own warning, so a failed shot names the control that is
    // blocked.
    for (const QString &c : covered)
        qWarning("%s: %s", qPrintable(name), qPrintable(c));
    return covered.isEmpty();
}
} // namespace

class tst_AppGallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // One simulated service serves the whole run; if it cannot start, its error text becomes
        // the failure message.
        s_harness = new SimHarness;
        QVERIFY2(s_harness->start(), qPrintable(s_harness->errorString()));
    }
    void cleanupTestCase() { delete s_harness; }

    void launchAdvertisement()
    {
        FreshHome home;
        const QString base = QStringLiteral("http://") + s_harness->hostText();
        // The stored "adinfo" record points its page and both image sizes at the local service's
        // host. Its end date is three days from now, so the launch screen has an advertisement to
        // show.
        UserDefaults::standardUserDefaults().setObject(
            QJsonObject{{QStringLiteral("PicUrl"), base + QStringLiteral("/pages/ad")},
                        {QStringLiteral("adTitle"), QStringLiteral("五一车源推广季")},
                        {QStringLiteral("img_iphone_1"), base + QStringLiteral("/images/ad_320x480.bmp")},
                        {QStringLiteral("img_iphone_2"), base + QStringLiteral("/images/ad_320x568.bmp")},
                        {QStringLiteral("endDate"), QDateTime::currentDateTime().addDays(3).toString(
                                                        QStringLiteral("yyyy-MM-dd HH:mm"))}},
            QStringLiteral("adinfo"));
        ui::PhoneWindow window;
        auto *launch = new ADInfoViewController;
        window.setRootViewController(launch);
        window.show();
        // The shot waits until the image view holds a picture, otherwise the first capture could
        // show an empty frame.
        QTRY_VERIFY_WITH_TIMEOUT(launch->adImageview()->hasImage(), LongWaitMs);
        QVERIFY(saved(&window, QStringLiteral("app_launch_ad")));

        // An empty "adinfo" object and a fresh controller give the second shot, the launch screen
        // without an advertisement.
        UserDefaults::standardUserDefaults().setObject(QJsonObject(), QStringLiteral("adinfo"));
        auto *plain = new ADInfoViewController;
        window.setRootViewController(plain);
        QVERIFY(saved(&window, QStringLiteral("app_launch_plain")));
    }

    void signInScreen()
    {
        FreshHome home;
        AppDelegate app;
        app.didFinishLaunching(QVariantMap());
        // didFinishLaunching sets the root asynchronously; the sign-in screen is only usable once
        // the root is a KXNavigationController.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<KXNavigationController *>(app.window()->rootViewController()),
                                 LongWaitMs);
        LoginViewController *login = app.login();
        QTRY_VERIFY_WITH_TIMEOUT(login->credentialsLoaded(), LongWaitMs);
        QVERIFY(saved(app.window(), QStringLiteral("app_signin_empty")));

        // The next version/get.api request is held unanswered, which keeps the screen in its
        // signing-in state until releaseHeld below.
        s_harness->sim().failNext(QStringLiteral("version/get.api"), sim::SimFault::hold());
        login->userIDTextField()->setText(QStringLiteral("demo"));
        login->passwordTextField()->setText(QStringLiteral("demo1234"));
        login->loginButtonPressed();
        QTRY_COMPARE_WITH_TIMEOUT(s_harness->sim().heldCount(), 1, LongWaitMs); // the service holds the check
        QVERIFY(saved(app.window(), QStringLiteral("app_signin_signing_in")));
        s_harness->sim().releaseHeld();
        QSignalSpy finished(login, &LoginViewController::signInFinished);
        QVERIFY(finished.wait(LongWaitMs));
        QVERIFY(waitUntilStill(app.window())); // the presentation's cross-dissolve ends before the sign-out
        // The screen presented by the successful sign-in is removed without animation, so the same
        // login screen takes the refused attempt.
        login->nav()->dismissViewController(false);

        login->passwordTextField()->setText(QStringLiteral("wrong"));
        // Clearing the spy makes the next wait count only the second, refused attempt.
        finished.clear();
        login->loginButtonPressed();
        QVERIFY(finished.wait(LongWaitMs));
        QVERIFY(saved(app.window(), QStringLiteral("app_signin_refused")));
        // Open alerts are dismissed before the banner shot so they do not lie over it.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismiss();

        login->reminderType(LoginViewController::NetworkBanner, QString());
        QVERIFY(saved(app.window(), QStringLiteral("app_signin_banner")));
    }

    void homeScreen()
    {
        FreshHome home;
        QVERIFY(s_harness->signIn());
        ui::PhoneWindow window;
        auto *screen = new HomePageViewController;
        auto *nav = new HPNavigationController(screen);
        // The spy exists before the window is shown, so a statisticsApplied emitted during the
        // first load is not missed.
        QSignalSpy applied(screen, &HomePageViewController::statisticsApplied);
        window.setRootViewController(nav);
        window.show();
        QVERIFY(applied.wait(LongWaitMs));
        QVERIFY(saved(&window, QStringLiteral("app_home_first_visit")));
        // The first shot still carries the first-visit image; dismissing it gives the plain home
        // screen.
        screen->dismissImage();
        QVERIFY(saved(&window, QStringLiteral("app_home")));
        screen->refreshButtonPressed();
        screen->rotateButton();
        screen->rotateButton();
        screen->rotateButton();
        // While the refresh button spins the window never comes to rest. This shot therefore skips
        // saved() and checks coverage separately.
        QVERIFY(!ui::Snapshot::save(&window, QStringLiteral("app_home_refreshing")).isEmpty());
        QVERIFY_NOTHING_COVERED(&window);
        // The test ends only after spinning stops, so the window is not torn down mid-refresh.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isSpinning(), LongWaitMs);
    }

    void advertisementPage()
    {
        FreshHome home;
        ui::PhoneWindow window;
        auto *page = new AdWebViewController;
        // The page loads from the local service, the same path the launch advertisement uses.
        page->setWebUrl(QStringLiteral("http://") + s_harness->hostText() + QStringLiteral("/pages/ad"));
        page->setADTitle(QStringLiteral("五一车源推广季"));
        page->setBackLoginView(true);
        window.setRootViewController(page);
        window.show();
        QVERIFY(saved(&window, QStringLiteral("app_ad_page")));
    }
};

QTEST_MAIN(tst_AppGallery)
#include "tst_AppGallery.moc"
