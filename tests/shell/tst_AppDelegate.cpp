// Start-up: the order of the launch steps, the device identifier, the outbox reset, the
// platform services, and the hand-over from the launch advertisement to the sign-in stack
// (0 s or 5.0 s by the stored advertisement, a tap before it, exactly once), the first-launch
// guide handing over to the sign-in stack, driven by the test scheduler against the local
// service; the news that every listing list must load again.
#include "listings/KXTabBarController.h"
#include "listings/KXTableViewController.h"
#include "screens/KXNavigationController.h"
#include "shell/ADInfoViewController.h"
#include "shell/AdWebViewController.h"
#include "shell/AppDelegate.h"
#include "shell/NdUncaughtExceptionHandler.h"
#include "shell/QidongyeViewController.h"

#include "core/CarDBControl.h"
#include "core/CarMoreDeatilBean.h"
#include "core/ListReloadVersion.h"
#include "platform/AnalyticsClient.h"
#include "platform/Clock.h"
#include "platform/PerformanceMonitor.h"
#include "platform/PushClient.h"
#include "platform/Settings.h"
#include "platform/ShareClient.h"
#include "platform/UserDefaults.h"
#include "tests/support/AppFixture.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"
#include "tests/support/Waits.h"
#include "ui/ImageView.h"
#include "ui/ManualScheduler.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
const QString Format = QStringLiteral("yyyy-MM-dd HH:mm");

SimHarness *s_harness = nullptr;
std::terminate_handler s_defaultTerminate = nullptr;

// One launch of the application on a fresh data folder against the local service.
struct Launch
{
    FreshHome home;
    SimHarness &harness = *s_harness;
    std::unique_ptr<ui::ManualScheduler> clock = std::make_unique<ui::ManualScheduler>();
    std::unique_ptr<AppDelegate> app;

    ~Launch()
    {
        app.reset();
        clock.reset();
    }
    void start()
    {
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching(QVariantMap());
        QCoreApplication::processEvents(); // the hand-over is scheduled from the main queue
    }
    bool signInStackIsRoot() const
    {
        return qobject_cast<KXNavigationController *>(app->window()->rootViewController()) != nullptr;
    }
};

void storeAdvertisement(const QJsonObject &adinfo)
{
    UserDefaults::standardUserDefaults().setObject(adinfo, QStringLiteral("adinfo"));
}
} // namespace

class tst_AppDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        s_defaultTerminate = std::get_terminate();
        s_harness = new SimHarness;
        QVERIFY2(s_harness->start(), qPrintable(s_harness->errorString()));
    }
    void cleanupTestCase() { delete s_harness; }
    void cleanup() { Clock::resetInstance(); }

    void deviceIdentifierExistsBeforeTheFirstRequest_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("first launch") << QVariant() << false;
        QTest::newRow("empty text stored") << QVariant(QString()) << false;
        QTest::newRow("earlier launch")
            << QVariant(QStringLiteral("0123456789ABCDEF0123456789ABCDEF")) << true;
    }
    void deviceIdentifierExistsBeforeTheFirstRequest()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, kept);
        Launch launch;
        if (stored.isValid())
            UserDefaults::standardUserDefaults().setString(stored.toString(),
                                                           AppDelegate::EquipmentNumberKey);
        const int cityRequests = launch.harness.sim().requestCount(QStringLiteral("city/getall.api"));
        launch.start();

        const QString id = UserDefaults::standardUserDefaults().stringForKey(AppDelegate::EquipmentNumberKey);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(id).hasMatch());
        if (kept)
            QCOMPARE(id, stored.toString());

        // The city list, the first request of the launch, is signed with it.
        QTRY_COMPARE_WITH_TIMEOUT(launch.harness.sim().requestCount(QStringLiteral("city/getall.api")),
                                  cityRequests + 1, LongWaitMs);
        const QByteArray target = launch.harness.sim().lastRequest(QStringLiteral("city/getall.api")).target;
        QVERIFY2(target.contains("EquipmentNumber=" + id.toLatin1()), target.constData());
        // ... and its list is stored.
        QTRY_VERIFY_WITH_TIMEOUT(
            !UserDefaults::standardUserDefaults().arrayForKey(QStringLiteral("cityArray")).isEmpty(),
            LongWaitMs);

        // A second launch keeps the identifier and signs its own first request with it (waited
        // for, so that it cannot arrive during the next case).
        launch.app.reset();
        launch.start();
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(AppDelegate::EquipmentNumberKey), id);
        QTRY_COMPARE_WITH_TIMEOUT(launch.harness.sim().requestCount(QStringLiteral("city/getall.api")),
                                  cityRequests + 2, LongWaitMs);
        QVERIFY(launch.harness.sim()
                    .lastRequest(QStringLiteral("city/getall.api"))
                    .target.contains("EquipmentNumber=" + id.toLatin1()));
    }

    void outboxRowsOfTheLastUserAreMarkedFailed()
    {
        Launch launch;
        UserDefaults::standardUserDefaults().setObject(
            QJsonObject{{QStringLiteral("UserId"), QStringLiteral("u-1")},
                        {QStringLiteral("UserName"), QStringLiteral("demo")}},
            QStringLiteral("UserContent"));
        QStringList ids;
        for (const QString &state :
             {CarDBControl::Waiting, CarDBControl::Sending, CarDBControl::NotSubmitted}) {
            auto row = CarMoreDeatilBean::create();
            row->setSubmitType(state);
            row->setStatusType(QStringLiteral("1"));
            QVERIFY(CarDBControl::SaveCarBeanToDb(row));
            ids.append(row->id());
        }
        launch.start();
        for (const QString &id : std::as_const(ids)) {
            const CarMoreDeatilBeanPtr row = CarDBControl::getCarBeanFromDb(id);
            QVERIFY(row);
            QCOMPARE(row->submitType(), CarDBControl::Failed);
        }
    }

    void platformServicesStart()
    {
        Launch launch;
        Settings::setOverride(Settings::AnalyticsAppKey, QStringLiteral("0123456789abcdef01234567"));
        Settings::setOverride(Settings::PerformanceAppId, QStringLiteral("0123456789abcdef0123456789abcdef"));
        PushClient::instance()->setApplicationIconBadgeNumber(4);
        launch.start();

        QVERIFY(NdUncaughtExceptionHandler::getHandler() != s_defaultTerminate);
        QCOMPARE(ShareClient::instance()->appKey(), QStringLiteral("0123456789abcdef01234567"));
        QVERIFY(PerformanceMonitor::instance()->isStarted());
        QVERIFY(!PerformanceMonitor::instance()->isCrashReportEnabled());
        QCOMPARE(PerformanceMonitor::instance()->appId(), QStringLiteral("0123456789abcdef0123456789abcdef"));
        QVERIFY(AnalyticsClient::instance()->isStarted());
        QCOMPARE(AnalyticsClient::instance()->appKey(), QStringLiteral("0123456789abcdef01234567"));
        QCOMPARE(AnalyticsClient::instance()->reportPolicy(), 6);
        QVERIFY(AnalyticsClient::instance()->channelId().isEmpty());
        QCOMPARE(PushClient::instance()->registeredTypes(), 7);
        QVERIFY(PushClient::instance()->isSetUp());
        QCOMPARE(PushClient::instance()->applicationIconBadgeNumber(), 0);

        // The sign-in screen exists from the start and the launch screen is the window's root.
        QVERIFY(launch.app->login());
        QCOMPARE(launch.app->window()->rootViewController(), launch.app->adViewController());

        // Returning to the foreground clears the badge; the platform callbacks reach the clients.
        PushClient::instance()->setApplicationIconBadgeNumber(2);
        launch.app->willEnterForeground();
        QCOMPARE(PushClient::instance()->applicationIconBadgeNumber(), 0);
        int fetchResult = -1;
        launch.app->didReceiveRemoteNotification({{QStringLiteral("aps"), 1}},
                                                 [&](int r) { fetchResult = r; });
        QCOMPARE(fetchResult, 0);
        launch.app->didRegisterForRemoteNotifications("token");
        QCOMPARE(PushClient::instance()->deviceToken(), QByteArray("token"));
        const int active = ShareClient::instance()->activeCount();
        launch.app->didBecomeActive();
        QCOMPARE(ShareClient::instance()->activeCount(), active + 1);
    }

    void handOverWaitsForACurrentAdvertisement_data()
    {
        QTest::addColumn<QJsonValue>("endDate"); // relative to now: minutes, or a fixed value
        QTest::addColumn<bool>("storeAd");
        QTest::addColumn<int>("waitMs");

        QTest::newRow("no advertisement") << QJsonValue() << false << 0;
        QTest::newRow("ends in a minute") << QJsonValue(1) << true << 5000;
        QTest::newRow("ends this minute") << QJsonValue(0) << true << 5000;
        QTest::newRow("ended a minute ago") << QJsonValue(-1) << true << 0;
        QTest::newRow("no end date") << QJsonValue(QJsonValue::Undefined) << true << 0;
        QTest::newRow("unreadable end date") << QJsonValue(QStringLiteral("next week")) << true << 0;
    }
    void handOverWaitsForACurrentAdvertisement()
    {
        QFETCH(QJsonValue, endDate);
        QFETCH(bool, storeAd);
        QFETCH(int, waitMs);

        Launch launch;
        const QDateTime now(QDate(2014, 5, 1), QTime(10, 0, 30));
        Clock::setInstance(new FixedClock(now.toUTC(), QTimeZone::systemTimeZone()));
        if (storeAd) {
            QJsonObject ad{{QStringLiteral("PicUrl"), QStringLiteral("http://127.0.0.1/pages/ad")},
                           {QStringLiteral("adTitle"), QStringLiteral("五一")},
                           {QStringLiteral("img_iphone_1"), QStringLiteral("http://127.0.0.1:1/a.bmp")},
                           {QStringLiteral("img_iphone_2"), QStringLiteral("http://127.0.0.1:1/b.bmp")}};
            if (endDate.isDouble())
                ad.insert(QStringLiteral("endDate"), now.addSecs(60 * endDate.toInt()).toString(Format));
            else if (endDate.isString())
                ad.insert(QStringLiteral("endDate"), endDate);
            storeAdvertisement(ad);
        }
        const quint64 versionBefore = ListReloadVersion::current();
        launch.start();
        QSignalSpy shown(launch.app.get(), &AppDelegate::signInStackShown);
        QCOMPARE(launch.app->adViewController()->hasAdInfo(), waitMs > 0);
        QCOMPARE(ListReloadVersion::current(), versionBefore);

        if (waitMs > 0) {
            launch.clock->advance(waitMs - 1);
            QVERIFY(!launch.signInStackIsRoot());
            launch.clock->advance(1);
        } else {
            launch.clock->runDue();
        }
        QVERIFY(launch.signInStackIsRoot());
        QCOMPARE(shown.size(), 1);
        // Every list loads again for whoever signs in.
        QVERIFY(ListReloadVersion::current() > versionBefore);
        QVERIFY(AppDelegate::needToRefreshList());
        auto *stack = qobject_cast<KXNavigationController *>(launch.app->window()->rootViewController());
        QCOMPARE(stack->viewControllers().value(0), launch.app->login());
        QVERIFY(stack->isNavigationBarHidden());

        // Nothing hands over a second time.
        launch.app->presentVC();
        launch.clock->advance(10000);
        QCOMPARE(shown.size(), 1);
    }

    void tapOnTheAdvertisementOpensItsPageThenHandsOverOnce()
    {
        Launch launch;
        const QString page =
            QStringLiteral("http://") + launch.harness.hostText() + QStringLiteral("/pages/ad");
        storeAdvertisement(
            {{QStringLiteral("PicUrl"), page},
             {QStringLiteral("adTitle"), QStringLiteral("五一车源推广季")},
             {QStringLiteral("img_iphone_2"), QStringLiteral("http://") + launch.harness.hostText() +
                                                  QStringLiteral("/images/ad_320x568.bmp")},
             {QStringLiteral("endDate"), QDateTime::currentDateTime().addDays(1).toString(Format)}});
        launch.start();
        QSignalSpy shown(launch.app.get(), &AppDelegate::signInStackShown);
        ADInfoViewController *ad = launch.app->adViewController();
        QVERIFY(ad->hasAdInfo());
        QVERIFY(ad->isTappable());
        QTRY_VERIFY_WITH_TIMEOUT(ad->adImageview()->hasImage(), LongWaitMs);

        launch.clock->advance(2000);
        const int clicks = AnalyticsClient::instance()->events().count(QStringLiteral("clickAd"));
        QVERIFY(PhoneFixture::tap(ad->view(), QPoint(160, 300)));
        QCOMPARE(AnalyticsClient::instance()->events().count(QStringLiteral("clickAd")), clicks + 1);
        QVERIFY(!UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("presentBool")));

        auto *web = qobject_cast<AdWebViewController *>(launch.app->window()->rootViewController());
        QVERIFY(web);
        QVERIFY(web->backLoginView());
        QCOMPARE(web->webUrl(), page);
        QCOMPARE(web->ADTitle(), QStringLiteral("五一车源推广季"));

        // The hand-over scheduled at launch now does nothing.
        launch.clock->advance(5000);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(launch.app->window()->rootViewController(), web);

        // Leaving the page hands over, once.
        web->clickBackBtn();
        QVERIFY(launch.signInStackIsRoot());
        QCOMPARE(shown.size(), 1);
        launch.clock->advance(10000);
        launch.app->presentVC();
        QCOMPARE(shown.size(), 1);
    }

    // A first run that shows the guide: the launch screen's hand-over leaves it alone, and the
    // tap on its last page brings the sign-in screen, once.
    void theGuideShownAtAFirstRunLeadsToSignIn()
    {
        Launch launch;
        launch.start();
        QSignalSpy shown(launch.app.get(), &AppDelegate::signInStackShown);
        QidongyeViewController *guide = launch.app->showGuide();
        QVERIFY(guide);
        QCOMPARE(launch.app->window()->rootViewController(), guide);
        launch.clock->advance(10000);
        QCOMPARE(launch.app->window()->rootViewController(), guide);
        QCOMPARE(shown.size(), 0);

        guide->scrollview()->setContentOffset(QPointF(960, 0));
        QCOMPARE(PhoneFixture::tapAt(launch.app->window(), QPoint(160, 300)), guide->enterButton());
        QVERIFY(launch.signInStackIsRoot());
        QCOMPARE(shown.size(), 1);
        auto *stack = qobject_cast<KXNavigationController *>(launch.app->window()->rootViewController());
        QCOMPARE(stack->viewControllers().value(0), launch.app->login());
        QTRY_VERIFY_WITH_TIMEOUT(launch.app->login()->view()->isVisible(), LongWaitMs);
        launch.app->presentVC();
        launch.clock->advance(10000);
        QCOMPARE(shown.size(), 1);
    }

    // Setting the refresh news tells every listing list: each loads page 1 again when it next
    // appears (the one on screen at once), not only the first to appear, and the news is there
    // to read until the last list has loaded.
    void needToRefreshListTellsEveryList()
    {
        FreshHome home;
        QVERIFY(s_harness->signIn());
        PhoneFixture phone;
        auto *nav = new ui::NavigationController(new ui::ViewController);
        phone.window->setRootViewController(nav);
        QPointer<KXTabBarController> pager = KXTabBarController::pagerOnTab(0);
        nav->pushViewController(pager, false);
        const auto list = [&pager](int tab) {
            return static_cast<KXTableViewController *>(pager->viewControllers().value(tab));
        };
        // Waits until no list of the pager is loading (the news a list looks at once its
        // completion has run comes first, so a load it starts is waited for).
        const auto settle = [&pager] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            return QTest::qWaitFor(
                [&pager] {
                    const QList<ui::ViewController *> lists = pager->viewControllers();
                    return std::none_of(lists.cbegin(), lists.cend(), [](ui::ViewController *vc) {
                        return static_cast<KXTableViewController *>(vc)->loadsInFlight() > 0;
                    });
                },
                LongWaitMs);
        };
        QVERIFY(settle());
        // Every list has loaded once: none has news it has not loaded.
        for (int tab = ListingState::Count - 1; tab >= 0; --tab) {
            pager->listTableViewSelectedIndex(tab);
            QVERIFY(settle());
        }
        QVERIFY(!AppDelegate::needToRefreshList());

        const QString route = QStringLiteral("dadibasic/getcarlist.api");
        const int loads = s_harness->sim().requestCount(route);
        QSignalSpy shownList(list(0), &KXTableViewController::pageLoaded);
        AppDelegate::setNeedToRefreshList(true);
        QVERIFY(AppDelegate::needToRefreshList());
        QVERIFY(shownList.wait(LongWaitMs));
        QVERIFY(settle());
        for (int tab = 1; tab < ListingState::Count; ++tab) {
            QVERIFY2(AppDelegate::needToRefreshList(), qPrintable(QString::number(tab)));
            QSignalSpy loaded(list(tab), &KXTableViewController::pageLoaded);
            pager->listTableViewSelectedIndex(tab);
            QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, LongWaitMs);
            QCOMPARE(loaded.first().at(0).toInt(), 1);
            QVERIFY(settle());
        }
        QVERIFY(!AppDelegate::needToRefreshList());
        QCOMPARE(s_harness->sim().requestCount(route), loads + ListingState::Count);

        // Setting it false takes the news from no list; with no news it tells nothing.
        AppDelegate::setNeedToRefreshList(false);
        QVERIFY(!AppDelegate::needToRefreshList());
        pager->listTableViewSelectedIndex(0);
        QVERIFY(settle());
        QCOMPARE(s_harness->sim().requestCount(route), loads + ListingState::Count);
    }
};

QTEST_MAIN(tst_AppDelegate)
#include "tst_AppDelegate.moc"
