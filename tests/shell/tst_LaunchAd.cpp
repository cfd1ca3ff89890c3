// The launch advertisement and its page: which stored advertisement is current, which image
// a screen class gets, when a tap opens the page, and the page's web view, more menu,
// sharing and back button.
#include "tests/support/AppFixture.h"

#include "screens/DeviceResolution.h"
#include "screens/PQLabel.h"
#include "shell/ADInfoViewController.h"
#include "shell/AdWebViewController.h"
#include "shell/HPNavigationController.h"

#include "platform/AnalyticsClient.h"
#include "platform/Settings.h"
#include "platform/ShareClient.h"
#include "platform/UrlOpener.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/FakeWebView.h"
#include "ui/PhoneWindow.h"
#include "ui/Screen.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
// Minute-precision format for endDate values. A time 60 seconds or one day ahead, written in this
// format, still counts as current when the screen checks it moments later.
const QString Format = QStringLiteral("yyyy-MM-dd HH:mm");
// Records every URL passed to UrlOpener through the handler installed in initTestCase. init
// empties it, so each test row counts only its own opens.
QList<QUrl> s_opened;

// Builds a stored advertisement with the tap target PicUrl, a fixed title and one image address
// for each phone screen class (img_iphone_1, img_iphone_2). endDate is added only when it is not
// Undefined, so passing QJsonValue::Undefined gives an object with no end at all (the "no end"
// row).
QJsonObject ad(const QString &picUrl, const QJsonValue &endDate)
{
    QJsonObject object{{QStringLiteral("PicUrl"), picUrl},
                       {QStringLiteral("adTitle"), QStringLiteral("五一车源推广季")},
                       {QStringLiteral("img_iphone_1"), QStringLiteral("http://127.0.0.1:1/ad_320x480.bmp")},
                       {QStringLiteral("img_iphone_2"), QStringLiteral("http://127.0.0.1:1/ad_320x568.bmp")}};
    // Only Undefined drops the key. A number or any other non-string value is still inserted, and
    // the "end as a number" row relies on that.
    if (!endDate.isUndefined())
        object.insert(QStringLiteral("endDate"), endDate);
    return object;
}
} // namespace

class tst_LaunchAd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Replaces the opener for the whole run and reports success, so tests see opened addresses
        // in s_opened and nothing is launched.
        UrlOpener::setHandler([](const QUrl &url) {
            s_opened.append(url);
            return true;
        });
    }
    // Removes the recording handler installed in initTestCase once every test has run.
    void cleanupTestCase() { UrlOpener::setHandler({}); }
    void init() { s_opened.clear(); }
    // Several tests change the simulated screen height. Restoring 568 after each test keeps later
    // tests on the 568-point layout, even when a check fails partway through.
    void cleanup() { ui::Screen::setHeight(568); }

    // Each row compares a stored advertisement with the fixed time passed in currentAdvertisement.
    // An end after that time or in that same minute is current. An end that is earlier, missing,
    // unparsable or not a string is not current, and a missing object is never current.
    void currentAdvertisement_data()
    {
        QTest::addColumn<QJsonObject>("adinfo");
        QTest::addColumn<bool>("current");
        // Must match the time literal passed to isCurrentAdvertisement below. The "ends this
        // minute" row uses it to show that the end minute itself still counts.
        const QString now = QStringLiteral("2014-05-01 10:00");
        QTest::newRow("nothing stored") << QJsonObject() << false;
        QTest::newRow("ends in a minute") << ad("http://a/", QStringLiteral("2014-05-01 10:01")) << true;
        QTest::newRow("ends this minute") << ad("http://a/", now) << true;
        QTest::newRow("ended a minute ago") << ad("http://a/", QStringLiteral("2014-05-01 09:59")) << false;
        QTest::newRow("no end") << ad("http://a/", QJsonValue(QJsonValue::Undefined)) << false;
        QTest::newRow("unreadable end") << ad("http://a/", QStringLiteral("soon")) << false;
        QTest::newRow("end as a number") << ad("http://a/", 20140502) << false;
        QJsonObject notStarted = ad("http://a/", QStringLiteral("2014-06-01 00:00"));
        notStarted.insert(QStringLiteral("startDate"), QStringLiteral("2014-05-20 00:00"));
        // A startDate later than now still gives true, so only endDate decides whether the
        // advertisement is current.
        QTest::newRow("not started (start not consulted)") << notStarted << true;
    }
    void currentAdvertisement()
    {
        QFETCH(QJsonObject, adinfo);
        QFETCH(bool, current);
        QCOMPARE(ADInfoViewController::isCurrentAdvertisement(adinfo, QStringLiteral("2014-05-01 10:00")),
                 current);
    }

    // Rows map the phone flag, the height in points and the scale to the integer value of the
    // resolution enum. A 480-point phone gives 2 at scale 2 but 1 at scale 0. A 568-point phone at
    // scale 2 gives 3. A 500-point phone gives 4 and a 667-point phone gives 5. A tablet gives 4
    // without scale and 5 with it.
    void screenClass_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("resolution");
        QTest::newRow("phone without scale") << true << 480 << 0 << 1;
        QTest::newRow("960 pixels") << true << 480 << 2 << 2;
        QTest::newRow("1136 pixels") << true << 568 << 2 << 3;
        QTest::newRow("other phone") << true << 500 << 2 << 4;
        QTest::newRow("taller phone") << true << 667 << 2 << 5;
        QTest::newRow("tablet without scale") << false << 1024 << 0 << 4;
        QTest::newRow("tablet with scale") << false << 1024 << 2 << 5;
    }
    void screenClass()
    {
        QFETCH(bool, phone);
        QFETCH(int, height);
        QFETCH(int, scale);
        QFETCH(int, resolution);
        // The enum is cast to int so the data table can hold plain numbers.
        QCOMPARE(int(DeviceResolution::resolutionFor(phone, height, scale)), resolution);
    }

    // The 568-point screen must take img_iphone_2 and the 480-point screen img_iphone_1, the two
    // image keys that ad() writes.
    void launchScreenPicksItsImage_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<QString>("key");
        QTest::newRow("1136-pixel phone") << 568 << "img_iphone_2";
        QTest::newRow("960-pixel phone") << 480 << "img_iphone_1";
    }
    void launchScreenPicksItsImage()
    {
        QFETCH(int, screenHeight);
        QFETCH(QString, key);
        // The height is set before the screen is built, so the screen is created for that height.
        // cleanup puts 568 back afterwards.
        ui::Screen::setHeight(screenHeight);
        // Starts the test on a fresh data folder, so the adinfo written below is the only one
        // present.
        FreshHome home;
        const QJsonObject stored = ad(QStringLiteral("http://127.0.0.1/pages/ad"),
                                      QDateTime::currentDateTime().addSecs(60).toString(Format));
        // Stored before the screen is constructed, because hasAdInfo must already be true right
        // after construction.
        UserDefaults::standardUserDefaults().setObject(stored, QStringLiteral("adinfo"));
        ADInfoViewController screen;
        QVERIFY(screen.hasAdInfo());
        QCOMPARE(screen.imageAddress(), stored.value(key).toString());
        // showMain must succeed and set the presentBool default. launchScreensReportThroughSignals
        // relies on that flag before it calls presentVC.
        QVERIFY(screen.showMain());
        QVERIFY(UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("presentBool")));
    }

    // Only http and https tap targets make the launch image tappable. Empty, javascript and file
    // addresses leave it inert.
    void aTapNeedsAWebPage_data()
    {
        QTest::addColumn<QString>("picUrl");
        QTest::addColumn<bool>("tappable");
        QTest::newRow("web page") << "http://127.0.0.1/pages/ad" << true;
        QTest::newRow("secure web page") << "https://127.0.0.1/pages/ad" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }
    void aTapNeedsAWebPage()
    {
        QFETCH(QString, picUrl);
        QFETCH(bool, tappable);
        FreshHome home;
        // An end one day ahead keeps the advertisement current, so PicUrl alone decides whether a
        // tap is possible.
        UserDefaults::standardUserDefaults().setObject(
            ad(picUrl, QDateTime::currentDateTime().addDays(1).toString(Format)), QStringLiteral("adinfo"));
        ADInfoViewController screen;
        QVERIFY(screen.hasAdInfo());
        QCOMPARE(screen.isTappable(), tappable);
    }

    // The expected web view height is the screen height minus the 65 points above it: 568 gives
    // 503 and 480 gives 415. An address is loaded only when it is http or https with a plain host.
    // A file scheme, user-info, an empty host or a space in the host blocks loading.
    void pageRecordsItsOpeningAndLoadsOnlyWebAddresses_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<QString>("webUrl");
        QTest::addColumn<int>("webHeight");
        QTest::addColumn<bool>("loads");
        QTest::newRow("568") << 568 << "http://127.0.0.1/pages/ad" << 503 << true;
        QTest::newRow("480") << 480 << "https://127.0.0.1/pages/ad" << 415 << true;
        QTest::newRow("not a web address") << 568 << "file:///etc/passwd" << 503 << false;
        QTest::newRow("user-info in the address") << 568 << "http://ad:pw@127.0.0.1/pages/ad" << 503 << false;
        QTest::newRow("no host") << 568 << "http:///pages/ad" << 503 << false;
        QTest::newRow("a blank in the host") << 568 << "http://127.0.0 .1/pages/ad" << 503 << false;
    }
    void pageRecordsItsOpeningAndLoadsOnlyWebAddresses()
    {
        QFETCH(int, screenHeight);
        QFETCH(QString, webUrl);
        QFETCH(int, webHeight);
        QFETCH(bool, loads);
        ui::Screen::setHeight(screenHeight);
        FreshHome home;
        // A fixed clock at 10:07:42 local time lets the recorded lastDate be checked exactly. The
        // seconds are dropped, so the stored value ends in 10:07.
        Clock::setInstance(new FixedClock(QDateTime(QDate(2014, 5, 1), QTime(10, 7, 42)).toUTC()));
        AdWebViewController page;
        page.setWebUrl(webUrl);
        page.setADTitle(QStringLiteral("五一车源推广季"));
        // Loading the view records the opening time under lastDate and creates the web view
        // checked below.
        page.view();
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("lastDate")),
                 QStringLiteral("2014-05-01 10:07"));
        // qobject_cast returns null unless the page's web view is a FakeWebView, which records
        // each URL it was asked to load.
        auto *web = qobject_cast<FakeWebView *>(page.webView111());
        QVERIFY(web);
        QCOMPARE(web->geometry(), QRect(0, 65, 320, webHeight));
        // A rejected address leaves the list empty; nothing else is loaded in its place.
        QCOMPARE(web->loadedUrls(), loads ? QList<QUrl>{QUrl(webUrl)} : QList<QUrl>{});
        // The page shows no waiting popup, so an address it does not load leaves nothing spinning.
        QVERIFY(!page.loadingView() || !page.loadingView()->isShown());
        QCOMPARE(page.titleLabel()->text(), QStringLiteral("五一车源推广季"));
    }

    // Each row gives the action sheet button to tap and how many share requests and URL opens that
    // tap must cause. Button 0 shares, button 1 opens the page address, and button 2 does neither.
    void moreMenu_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("shares");
        QTest::addColumn<int>("opens");
        QTest::newRow("分享") << 0 << 1 << 0;
        QTest::newRow("通过safari打开") << 1 << 0 << 1;
        QTest::newRow("取消") << 2 << 0 << 0;
    }
    void moreMenu()
    {
        QFETCH(int, button);
        QFETCH(int, shares);
        QFETCH(int, opens);
        FreshHome home;
        // The share request must carry this WeChat app id, so it is overridden here and cleared at
        // the end of the test.
        Settings::setOverride(Settings::WeChatAppId, QStringLiteral("wx0123456789abcdef"));
        ui::PhoneWindow window;
        auto *page = new AdWebViewController;
        const QString address = QStringLiteral("http://127.0.0.1/pages/ad");
        page->setWebUrl(address);
        page->setADTitle(QStringLiteral("五一车源推广季"));
        window.setRootViewController(page);
        window.show();
        // Taps are simulated only after the window is exposed and the page is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window, LongWaitMs));
        // Clearing share requests and reading the clickShare count now means the checks below
        // count only what this tap causes, whatever earlier tests recorded.
        ShareClient::instance()->clearRequests();
        const int shareEvents = AnalyticsClient::instance()->events().count(QStringLiteral("clickShare"));

        QVERIFY(PhoneFixture::tap(page->moreBtn()));
        const QList<ui::ActionSheet *> sheets = ui::ActionSheet::visibleSheets();
        // Exactly one sheet must be visible, so a sheet left over from another test fails the
        // check here.
        QCOMPARE(sheets.size(), 1);
        ui::ActionSheet *sheet = sheets.first();
        QCOMPARE(sheet->numberOfButtons(), 3);
        QCOMPARE(sheet->buttonTitle(0), QStringLiteral("分享"));
        QCOMPARE(sheet->buttonTitle(1), QStringLiteral("通过safari打开"));
        QCOMPARE(sheet->buttonTitle(2), QStringLiteral("取消"));
        QVERIFY(PhoneFixture::tap(sheet->button(button)));

        QCOMPARE(ShareClient::instance()->requests().size(), shares);
        QCOMPARE(AnalyticsClient::instance()->events().count(QStringLiteral("clickShare")),
                 shareEvents + shares);
        QCOMPARE(s_opened.size(), opens);
        if (opens)
            QCOMPARE(s_opened.first(), QUrl(address));
        if (shares) {
            const ShareRequest sent = ShareClient::instance()->requests().first();
            // The share is presented from the page itself.
            QCOMPARE(sent.presenter.data(), page);
            QCOMPARE(sent.shareText, QStringLiteral("五一车源推广季"));
            QVERIFY(sent.shareImage.isNull());
            QCOMPARE(sent.targets, QStringList({"sina", "wxsession", "wxtimeline", "sms"}));
            QCOMPARE(sent.weChatAppId, QStringLiteral("wx0123456789abcdef"));
            QCOMPARE(sent.weChatUrl, address);
            QCOMPARE(sent.weChatMessageType, 4);
            QCOMPARE(sent.weChatSessionUrl, address);
            // The sina text is the title, a fixed mention and label, then the page address.
            QCOMPARE(sent.sinaText, QStringLiteral("五一车源推广季 @Morvaline 链接：") + address);
            QCOMPARE(sent.smsText, QStringLiteral("五一车源推广季"));
            QVERIFY(sent.smsImage.isNull());
            QVERIFY(!sent.hasDelegate);
        }
        Settings::clearOverrides();
    }

    // An itms-services address is neither http nor https, so clickSafari must hand nothing to
    // UrlOpener.
    void safariOpensOnlyWebAddresses()
    {
        FreshHome home;
        AdWebViewController page;
        page.setWebUrl(QStringLiteral("itms-services://?action=download-manifest"));
        page.view();
        page.clickSafari();
        QVERIFY(s_opened.isEmpty());
    }

    // Pushing the page onto an HPNavigationController hides the bar. The page's back button pops
    // back to root and shows the bar again.
    void pageOnTheSignedInStackHidesTheBarAndGoesBack()
    {
        FreshHome home;
        ui::PhoneWindow window;
        auto *root = new ui::ViewController;
        auto *nav = new HPNavigationController(root);
        window.setRootViewController(nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, LongWaitMs));
        QVERIFY(!nav->isNavigationBarHidden());
        auto *page = new AdWebViewController;
        page->setWebUrl(QStringLiteral("http://127.0.0.1/pages/ad"));
        // Pushed without animation so the bar state and the top controller can be checked at once.
        nav->pushViewController(page, false);
        QVERIFY(nav->isNavigationBarHidden());
        QVERIFY(PhoneFixture::tap(page->backBtn()));
        QCOMPARE(nav->topViewController(), root);
        QVERIFY(!nav->isNavigationBarHidden());
    }

    // Without an application around, the launch screen and the page opened at launch only
    // report what the dealer did; the window stays as it is.
    void launchScreensReportThroughSignals()
    {
        FreshHome home;
        UserDefaults::standardUserDefaults().setObject(
            ad(QStringLiteral("http://127.0.0.1/pages/ad"),
               QDateTime::currentDateTime().addDays(1).toString(Format)),
            QStringLiteral("adinfo"));
        ui::PhoneWindow window;
        auto *screen = new ADInfoViewController;
        window.setRootViewController(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, LongWaitMs));
        // The spies are attached after the window is shown, so they count only the calls below.
        QSignalSpy opened(screen, &ADInfoViewController::advertisementOpened);
        QSignalSpy handOver(screen, &ADInfoViewController::handOverRequested);
        screen->presentVC(); // presentBool is set when the screen loads
        QCOMPARE(handOver.size(), 1);
        // Tapping a point inside the launch image emits advertisementOpened, because the stored
        // PicUrl is a web page.
        QVERIFY(PhoneFixture::tap(screen->view(), QPoint(160, 300)));
        QCOMPARE(opened.size(), 1);
        // Once the page has been asked for, presentVC no longer emits handOverRequested, so the
        // count stays at 1.
        screen->presentVC(); // the page was asked for: no hand-over any more
        QCOMPARE(handOver.size(), 1);
        // Neither signal changes the window's root; without an application only the signals report
        // what happened.
        QCOMPARE(window.rootViewController(), screen);

        auto *page = new AdWebViewController;
        // With setBackLoginView(true), the back button asks for sign-in through
        // backToSignInRequested and leaves the window unchanged.
        page->setBackLoginView(true);
        window.setRootViewController(page);
        QSignalSpy back(page, &AdWebViewController::backToSignInRequested);
        QVERIFY(PhoneFixture::tap(page->backBtn()));
        QCOMPARE(back.size(), 1);
        QCOMPARE(window.rootViewController(), page);
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test, with init and
// cleanup around each one.
QTEST_MAIN(tst_LaunchAd)
#include "tst_LaunchAd.moc"
