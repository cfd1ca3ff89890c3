#include "AppDelegate.h"

#include "ADInfoViewController.h"
#include "AdWebViewController.h"
#include "HPNavigationController.h"
#include "HomePageViewController.h"
#include "LoginViewController.h"
#include "NdUncaughtExceptionHandler.h"
#include "QidongyeViewController.h"
#include "screens/AppHolder.h"
#include "screens/KXNavigationController.h"

#include "core/AccountOperations.h"
#include "core/CarDBControl.h"
#include "core/EntityHelper.h"
#include "core/HttpRequest.h"
#include "core/ListReloadVersion.h"
#include "core/OutboxStore.h"
#include "core/Session.h"
#include "platform/AnalyticsClient.h"
#include "platform/ImageCache.h"
#include "platform/MainQueue.h"
#include "platform/PerformanceMonitor.h"
#include "platform/PushClient.h"
#include "platform/Settings.h"
#include "platform/ShareClient.h"
#include "platform/Uuid.h"
#include "ui/PhoneWindow.h"
#include "ui/Scheduler.h"
#include "ui/WebView.h"

#include <QDebug>
#include <QGuiApplication>

namespace {
QPointer<AppDelegate> s_instance;

constexpr int HandOverWithAdMs = 5000;
constexpr int StartUpResetMs = 500;
constexpr int AnalyticsReportPolicy = 6;
} // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    s_instance = this;
    AppHolder::instance().reset();
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            static Qt::ApplicationState previous = Qt::ApplicationActive;
            if (state == Qt::ApplicationActive) {
                if (previous != Qt::ApplicationActive)
                    willEnterForeground();
                didBecomeActive();
            } else if (previous == Qt::ApplicationActive) {
                willResignActive();
                if (state != Qt::ApplicationInactive)
                    didEnterBackground();
            }
            previous = state;
        });
    }
}

AppDelegate::~AppDelegate()
{
    // The outbox work asked for is done before the end; a launch that ends before its start-up
    // reset ran still does it.
    OutboxStore::waitForIdle();
    CarDBControl::runDueStartUpReset();
    delete m_window;
}

AppDelegate *AppDelegate::instance()
{
    return s_instance;
}

QString AppDelegate::ensureEquipmentNumber()
{
    if (IsEmptyValue(Session::equipmentNumber())) {
        Session::setEquipmentNumber(Uuid::genUUID());
        Session::synchronize();
    }
    return Session::equipmentNumber();
}

bool AppDelegate::didFinishLaunching(const QVariantMap &launchOptions)
{
    if (m_launched)
        return true;
    m_launched = true;

    // 1. The crash-report writer.
    NdUncaughtExceptionHandler::setDefaultHandler();

    // 2. A send cut off by the end of the last run is offered again by hand: the rows are reset
    //    before the outbox is first used, or once the first screen is up, whichever comes first
    //    (opening the outbox is kept off the way to the first frame).
    CarDBControl::scheduleStartUpReset();
    ui::Scheduler::instance().after(StartUpResetMs, this, [] { OutboxStore::runDueStartUpReset(); });

    // 3. The device identifier exists before the first request, which is signed with it.
    ensureEquipmentNumber();

    // 4. The city list.
    AccountOperations::getTall([](const Result<void> &result) {
        qInfo().noquote() << (result ? QStringLiteral("获取城市成功") : QStringLiteral("获取城市失败"));
    });

    // 5. The platform services.
    startPlatformServices(launchOptions);

    // 6. The sign-in screen, kept for the life of the process.
    m_login = new LoginViewController(this);
    connect(m_login, &LoginViewController::signedIn, this, &AppDelegate::showSignedInStack);

    // 7. The window with the launch advertisement.
    m_window = new ui::PhoneWindow();
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_adViewController = new ADInfoViewController(this);
    connect(m_adViewController, &ADInfoViewController::advertisementOpened, this,
            &AppDelegate::presentWebUrl);
    connect(m_adViewController, &ADInfoViewController::handOverRequested, this, &AppDelegate::presentVC);
    m_window->setRootViewController(m_adViewController);
    m_window->show();

    // 8. The hand-over, from the main queue.
    MainQueue::post(this, [this] {
        const bool hasAd = m_adViewController && m_adViewController->hasAdInfo();
        ui::Scheduler::instance().after(hasAd ? HandOverWithAdMs : 0, this, [this] { presentVC(); });
    });

    // 9. No badge on the icon.
    PushClient::instance()->setApplicationIconBadgeNumber(0);
    return true;
}

void AppDelegate::startPlatformServices(const QVariantMap &launchOptions)
{
    const QString appKey = Settings::analyticsAppKey();
    ShareClient::instance()->setAppKey(appKey);

    PerformanceMonitor::instance()->setCrashReportEnabled(false);
    PerformanceMonitor::instance()->startWithAppId(Settings::performanceAppId());

    AnalyticsClient::instance()->startWithAppKey(appKey, AnalyticsReportPolicy, QString());

    PushClient::instance()->registerForRemoteNotificationTypes(PushClient::Badge | PushClient::Sound |
                                                               PushClient::Alert);
    PushClient::instance()->setupWithOptions(launchOptions);
}

void AppDelegate::presentVC()
{
    if (!m_adViewController || !m_adViewController->showMain())
        return;
    m_adViewController->setShowMain(false);
    // Whoever signs in next sees lists loaded for them.
    setNeedToRefreshList(true);
    showSignInStack();
}

bool AppDelegate::needToRefreshList()
{
    return ListReloadVersion::hasNewsNotLoaded();
}

void AppDelegate::setNeedToRefreshList(bool value)
{
    if (value)
        ListReloadVersion::bump();
}

void AppDelegate::firstQidong()
{
    showSignInStack();
}

QidongyeViewController *AppDelegate::showGuide()
{
    if (!m_window)
        return nullptr;
    // The launch screen's scheduled hand-over leaves the guide alone; leaving the guide hands over.
    if (m_adViewController)
        m_adViewController->setShowMain(false);
    auto *guide = new QidongyeViewController();
    connect(guide, &QidongyeViewController::guideFinished, this, &AppDelegate::firstQidong);
    m_window->setRootViewController(guide);
    return guide;
}

void AppDelegate::showSignInStack()
{
    if (!m_window || !m_login)
        return;
    auto *nav = new KXNavigationController(m_login);
    nav->setNavigationBarHidden(true);
    m_window->setStatusBarStyle(ui::PhoneWindow::StatusBarStyle::LightContent);
    m_window->setRootViewController(nav);
    Q_EMIT signInStackShown();
}

void AppDelegate::showSignedInStack()
{
    if (!m_login)
        return;
    m_homePage = new HomePageViewController();
    auto *nav = new HPNavigationController(m_homePage, m_login);
    m_login->showSignedInStack(nav);
    AppHolder::instance().setSignedInStack(nav);
}

void AppDelegate::didSignOut()
{
    AppHolder::instance().setSignedInStack(nullptr);
    // The next dealer's web pages carry nothing of this one's (the platform's session cookie).
    WebView::startNewSession();
    Q_EMIT signedOut();
}

void AppDelegate::presentWebUrl()
{
    if (!m_window || !m_adViewController)
        return;
    m_adViewController->setShowMain(false);
    const QJsonObject adinfo = Session::adinfo();
    auto *page = new AdWebViewController();
    page->setWebUrl(adinfo.value(QStringLiteral("PicUrl")).toString());
    page->setADTitle(adinfo.value(QStringLiteral("adTitle")).toString());
    page->setBackLoginView(true);
    connect(page, &AdWebViewController::backToSignInRequested, this, [this] {
        if (m_adViewController)
            m_adViewController->setShowMain(true);
        presentVC();
    });
    m_window->setRootViewController(page);
    Q_EMIT advertisementPageShown();
}

void AppDelegate::didBecomeActive()
{
    ShareClient::instance()->applicationDidBecomeActive();
}

void AppDelegate::willResignActive() { }

void AppDelegate::didEnterBackground() { }

void AppDelegate::willEnterForeground()
{
    PushClient::instance()->setApplicationIconBadgeNumber(0);
}

void AppDelegate::willTerminate()
{
    // The process ends. What is in flight on the network stops without reaching a screen, and
    // the network managers (Qt's HTTP threads with them) go while the application object exists,
    // before the statics; then the outbox database closes once the work queued on it is done.
    HttpRequest::shutdown();
    ImageCache::shutdown();
    OutboxStore::shutdown();
}

bool AppDelegate::handleOpenUrl(const QUrl &url)
{
    return ShareClient::instance()->handleOpenUrl(url);
}

void AppDelegate::didRegisterForRemoteNotifications(const QByteArray &deviceToken)
{
    PushClient::instance()->registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &userInfo)
{
    PushClient::instance()->handleRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &userInfo,
                                               const std::function<void(int)> &completion)
{
    PushClient::instance()->handleRemoteNotification(userInfo);
    if (completion)
        completion(0);
}
