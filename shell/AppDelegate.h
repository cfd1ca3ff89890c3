#pragma once

#include "ADInfoViewController.h"
#include "HomePageViewController.h"
#include "LoginViewController.h"
#include "core/DefaultsKeys.h"
#include "ui/PhoneWindow.h"
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace ui {
class PhoneWindow;
}
class ADInfoViewController;
class LoginViewController;
class QidongyeViewController;

// The application delegate: starts the application and then holds, for the life of the
// process, the window, the sign-in screen with the signed-in navigation stack it presents
// (`login()->nav()`), the home screen at that stack's root (`homePage()`), and the launch
// advertisement screen. The screens never call it: it listens to their signals (sign-in done,
// advertisement opened, hand-over asked for) and publishes what the screens of every area
// reach (the signed-in stack, the last state pager) in AppHolder; the lists' reload news is
// ListReloadVersion (needToRefreshList).
//
// Start-up (didFinishLaunching), in this order: the crash-report writer; every outbox row of
// the last signed-in user marked failed; the device identifier made when none is stored; the
// city list requested; the platform services started; the sign-in screen created; the window
// shown with the launch advertisement; the hand-over to the sign-in stack scheduled 5.0 s later
// when a current advertisement is stored, else at once.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The application's delegate (the last one made).
    static AppDelegate *instance();

    // ---- the phone application's life ----------------------------------------------------
    bool didFinishLaunching(const QVariantMap &launchOptions);
    void didBecomeActive();
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    // The application ends (main(), once its event loop returned): the network side and the
    // outbox database are taken down while the application object still exists.
    void willTerminate();
    // The return from a sharing target.
    bool handleOpenUrl(const QUrl &url);
    void didRegisterForRemoteNotifications(const QByteArray &deviceToken);
    void didReceiveRemoteNotification(const QVariantMap &userInfo);
    // Calls completion with 0 (new data) after handing the notification on.
    void didReceiveRemoteNotification(const QVariantMap &userInfo,
                                      const std::function<void(int)> &completion);

    // ---- hand-overs ------------------------------------------------------------------------
    // The window's root becomes the sign-in stack; once per showing of the launch screen. Every
    // list is told to load again (setNeedToRefreshList).
    void presentVC();
    // The advertisement page becomes the window's root instead of the sign-in stack.
    void presentWebUrl();
    // The window change of presentVC without its test and flags.
    void firstQidong();
    // The first-launch guide becomes the window's root in place of the launch screen's
    // hand-over; the tap on its last page hands over to the sign-in stack (firstQidong). No
    // start-up step shows it.
    QidongyeViewController *showGuide();

    // ---- what the other screens reach -------------------------------------------------------
    ui::PhoneWindow *window() const { return m_window; }
    LoginViewController *login() const { return m_login; }
    // The home screen of the current sign-in (null before the first one).
    HomePageViewController *homePage() const { return m_homePage; }
    ADInfoViewController *adViewController() const { return m_adViewController; }

    // The news that the listing lists must load again, over their reload version
    // (ListReloadVersion). Setting it true moves every list's version on: each list loads page 1
    // when it next appears, and the one its pager shows reloads its page at once. Unlike one flag
    // that the first list to appear clears, each list keeps the version it loaded on, so news
    // reaches every list of a state that changed, each loading again once, while a list whose
    // state did not change (news of one state: an action, a send) keeps its page. Setting it
    // false takes the news from no list: a list's news goes only when that list loads.
    // Reading it is kept per listing state, not per list: it is true while some state's version
    // has moved on since a list of that state last began loading, so the first list of a state
    // to load clears it for that state's other lists (which still load by their own version).
    // The search's results are no list of a state and never count.
    static bool needToRefreshList();
    static void setNeedToRefreshList(bool value);

    // The account page reported a sign-out (its stack already dismissed): the signed-in stack is
    // forgotten, the web pages' session ends (WebView::startNewSession) and signedOut() tells the
    // rest. Nothing stored is cleared.
    void didSignOut();

    // The device identifier stored under "equipmentNumber" (made when missing or empty).
    static QString ensureEquipmentNumber();
    // The user-defaults key of the device identifier.
    static inline const QString &EquipmentNumberKey = DefaultsKeys::EquipmentNumber;

Q_SIGNALS:
    // The sign-in stack became the window's root.
    void signInStackShown();
    void advertisementPageShown();
    // The dealer signed out: the signed-in stack has gone and the sign-in screen shows.
    void signedOut();

private:
    void startPlatformServices(const QVariantMap &launchOptions);
    void showSignInStack();
    // The sign-in screen reported a sign-in: a new home screen in a new signed-in stack.
    void showSignedInStack();

    QPointer<ui::PhoneWindow> m_window;
    QPointer<LoginViewController> m_login;
    QPointer<HomePageViewController> m_homePage;
    QPointer<ADInfoViewController> m_adViewController;
    bool m_launched = false;
};
