// The sign-in screen against the local service: the version gate as a table, a failed
// version request, refusals keeping what was stored, one sign-in at a time with the
// credentials captured at the press, the automatic sign-in and the form's keys.
#include "tests/support/AppFixture.h"

#include "screens/AppHolder.h"
#include "shell/AppDelegate.h"
#include "shell/HPNavigationController.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"

#include "core/HttpRequest.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"
#include "tests/support/Waits.h"
#include "ui/AlertView.h"
#include "ui/Keyboard.h"
#include "ui/ManualScheduler.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {
// The local service simulator. It is created and started in initTestCase and deleted in
// cleanupTestCase, and every helper below assumes it is running.
SimHarness *s_harness = nullptr;
// Addresses passed to UrlOpener through the recording handler. init empties it before each test.
QList<QUrl> s_opened;

// Route names used to count the requests the simulator received and to inject faults on them.
const QString LoginRoute = QStringLiteral("Account/Login.api");
const QString VersionRoute = QStringLiteral("version/get.api");

// The application launched on a fresh data folder, handed over to the sign-in screen.
struct SignInScreen
{
    // Members are destroyed in reverse order, so app goes before the data folder it ran on.
    FreshHome home;
    std::unique_ptr<AppDelegate> app;
    // Points to the application's own sign-in screen. It is valid only while app lives.
    LoginViewController *login = nullptr;

    // Passing false lets a test store credentials or sign in first, then call launch itself.
    explicit SignInScreen(bool launchNow = true)
    {
        if (launchNow)
            launch();
    }
    // Creates the application, runs its launch with no options, and waits until the sign-in view
    // is loaded and its stored credentials are read. A timeout only warns, so the test's own
    // checks report what went wrong.
    void launch()
    {
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching(QVariantMap());
        login = app->login();
        if (!QTest::qWaitFor([this] { return login->isViewLoaded() && login->credentialsLoaded(); },
                             LongWaitMs))
            qWarning("the sign-in screen did not load");
    }
    // Dismissing every visible alert before the application is released keeps one test's alerts
    // out of the next test's onlyAlert count.
    ~SignInScreen()
    {
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismiss();
        app.reset();
    }
    // Clearing first stops leftover or preloaded text from prefixing what is typed. keyClicks then
    // types key by key, as a user would.
    void type(const QString &user, const QString &password)
    {
        login->userIDTextField()->clear();
        login->passwordTextField()->clear();
        QTest::keyClicks(login->userIDTextField(), user);
        QTest::keyClicks(login->passwordTextField(), password);
    }
    // QVERIFY here returns only from press, so a failed tap is reported while the caller carries
    // on.
    void press() { QVERIFY(PhoneFixture::tap(login->loginButton())); }
    // Home counts as shown when the sign-in screen's navigation stack is the window's top
    // controller and its first controller is the application's home page.
    bool homeShown() const
    {
        return login->nav() && app->window()->topViewController() == login->nav() && app->homePage() &&
               login->nav()->viewControllers().value(0) == app->homePage();
    }
    // Counts the requests the simulator has received on a route since it started. Tests compare
    // before and after counts.
    static int count(const QString &route) { return s_harness->sim().requestCount(route); }
};

// Returns null unless exactly one alert is visible, so a caller's QVERIFY(alert) also checks that
// there are no extra alerts.
ui::AlertView *onlyAlert()
{
    const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    return alerts.size() == 1 ? alerts.first() : nullptr;
}

// A version answer whose update link points at the simulator's own host. The alert shows the '|'
// separators in its description as line breaks.
QJsonObject versionInfo(const QString &minVer, const QString &maxVer)
{
    return QJsonObject{{QStringLiteral("Url"),
                        QStringLiteral("http://") + s_harness->hostText() + QStringLiteral("/pages/update")},
                       {QStringLiteral("Description"), QStringLiteral("1.发布更流畅|2.修复问题")},
                       {QStringLiteral("MinVer"), minVer},
                       {QStringLiteral("MaxVer"), maxVer}};
}
} // namespace

class tst_LoginViewController : public QObject
{
    Q_OBJECT
private:
    // The version answer the simulator started with. init restores it so that a row which changed
    // it cannot affect the next test.
    QJsonObject m_seededVersion;

private Q_SLOTS:
    void initTestCase()
    {
        s_harness = new SimHarness;
        QVERIFY2(s_harness->start(), qPrintable(s_harness->errorString()));
        m_seededVersion = s_harness->sim().store().versionInfo();
        UrlOpener::setHandler([](const QUrl &url) {
            s_opened.append(url);
            return true;
        });
    }
    void cleanupTestCase()
    {
        UrlOpener::setHandler({});
        delete s_harness;
    }
    void init()
    {
        s_opened.clear();
        // Restores the seeded version and drops any failNext fault that an earlier failing test
        // left unused.
        s_harness->sim().store().setVersionInfo(m_seededVersion);
        s_harness->sim().clearFaults();
    }

    // Checks the layout, titles and secure password field of the form as built on the default
    // 568-point screen.
    void theFormAsBuilt()
    {
        SignInScreen screen;
        LoginViewController *login = screen.login;
        QCOMPARE(login->titleLabel()->text(), QStringLiteral("Morvaline 版本1.3"));
        QCOMPARE(login->userIDTextField()->geometry(), QRect(60, 220, 240, 21));
        QCOMPARE(login->passwordTextField()->geometry(), QRect(60, 266, 240, 21));
        QVERIFY(login->passwordTextField()->isSecureTextEntry());
        QCOMPARE(login->loginButton()->geometry(), QRect(21, 319, 278, 46));
        QCOMPARE(login->loginButton()->currentTitle(), QStringLiteral("登  录"));
        // After launch, the screen still reports its first appearance.
        QVERIFY(login->firstAppear());
        // The launch fetched the advertisement for the next one.
        QTRY_VERIFY_WITH_TIMEOUT(
            !UserDefaults::standardUserDefaults().dictionaryForKey(QStringLiteral("adinfo")).isEmpty(),
            LongWaitMs);
    }

    // The title shows the app as version 1.3. A MinVer above it shows alert 40001, and a MaxVer
    // above it shows alert 40002. "1.30 / 1.30" gives no alert either, so 1.30 is not treated as
    // newer. alertButton is the button tapped, and signsIn says whether a sign-in request follows.
    void versionGate_data()
    {
        QTest::addColumn<QString>("minVer");
        QTest::addColumn<QString>("maxVer");
        QTest::addColumn<int>("alertTag"); // 0: none
        QTest::addColumn<int>("alertButton"); // the button pressed on the alert
        QTest::addColumn<bool>("signsIn");

        QTest::newRow("1.2 / 1.3") << "1.2"
                                   << "1.3" << 0 << -1 << true;
        QTest::newRow("1.3 / 1.3") << "1.3"
                                   << "1.3" << 0 << -1 << true;
        QTest::newRow("1.30 / 1.30") << "1.30"
                                     << "1.30" << 0 << -1 << true;
        QTest::newRow("min 1.4 blocks") << "1.4"
                                        << "1.4" << 40001 << 0 << false;
        QTest::newRow("max 1.4, cancel") << "1.2"
                                         << "1.4" << 40002 << 0 << true;
        QTest::newRow("max 1.4, update") << "1.2"
                                         << "1.4" << 40002 << 1 << false;
    }
    void versionGate()
    {
        QFETCH(QString, minVer);
        QFETCH(QString, maxVer);
        QFETCH(int, alertTag);
        QFETCH(int, alertButton);
        QFETCH(bool, signsIn);

        // Stored before launch, so the version check made at the press gets this answer.
        s_harness->sim().store().setVersionInfo(versionInfo(minVer, maxVer));
        SignInScreen screen;
        QSignalSpy finished(screen.login, &LoginViewController::signInFinished);
        QSignalSpy prompted(screen.login, &LoginViewController::updatePromptShown);
        // Taken after launch, so a sign-in made during start-up is not counted.
        const int logins = SignInScreen::count(LoginRoute);
        screen.type(QStringLiteral("demo"), QStringLiteral("demo1234"));
        screen.press();

        // A row with alertTag 0 skips this block and expects the sign-in to go straight through.
        if (alertTag) {
            QTRY_COMPARE_WITH_TIMEOUT(prompted.size(), 1, LongWaitMs);
            ui::AlertView *alert = onlyAlert();
            QVERIFY(alert);
            QCOMPARE(alert->tag(), alertTag);
            QCOMPARE(alert->title(),
                     alertTag == 40001 ? QStringLiteral("您的版本过低") : QStringLiteral("有新的版本"));
            // The '|' separators in the description become line breaks in the message.
            QCOMPARE(alert->message(), QStringLiteral("1.发布更流畅\n2.修复问题"));
            QCOMPARE(alert->buttonTitle(alertButton),
                     alertTag == 40002 && alertButton == 0 ? QStringLiteral("取消") : QStringLiteral("确定"));
            QVERIFY(PhoneFixture::tap(alert->button(alertButton)));
        }
        if (signsIn) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
            QVERIFY(finished.first().at(0).toBool());
            QTRY_VERIFY_WITH_TIMEOUT(screen.homeShown(), LongWaitMs);
            QCOMPARE(SignInScreen::count(LoginRoute), logins + 1);
            QVERIFY(s_opened.isEmpty());
            return;
        }
        // The update link was opened and nothing was sent.
        QCOMPARE(s_opened,
                 QList<QUrl>{QUrl(versionInfo(minVer, maxVer).value(QStringLiteral("Url")).toString())});
        QVERIFY(SimHarness::waitUntilAnswered()); // a sign-in sent would have come by now
        QCOMPARE(SignInScreen::count(LoginRoute), logins);
        QVERIFY(finished.isEmpty());
        if (alertTag == 40001) {
            // Blocked: the button keeps its signing-in state.
            QVERIFY(!screen.login->loginButton()->isEnabled());
            QCOMPARE(screen.login->loginButton()->currentTitle(), QStringLiteral("  正在登录..."));
        } else {
            // Chose to update: the button is usable again, and a press asks again.
            QVERIFY(screen.login->loginButton()->isEnabled());
            QCOMPARE(screen.login->loginButton()->currentTitle(), QStringLiteral("登  录"));
            // A second press after choosing to update runs the version check again and shows a
            // second prompt.
            screen.press();
            QTRY_COMPARE_WITH_TIMEOUT(prompted.size(), 2, LongWaitMs);
        }
    }

    // Both versions lie above the app's, so the prompt appears. Tapping its button must still not
    // open a file address.
    void updateLinkMustBeAWebAddress()
    {
        QJsonObject ios = versionInfo(QStringLiteral("1.5"), QStringLiteral("1.5"));
        ios.insert(QStringLiteral("Url"), QStringLiteral("file:///etc/passwd"));
        s_harness->sim().store().setVersionInfo(ios);
        SignInScreen screen;
        QSignalSpy prompted(screen.login, &LoginViewController::updatePromptShown);
        screen.type(QStringLiteral("demo"), QStringLiteral("demo1234"));
        screen.press();
        QTRY_COMPARE_WITH_TIMEOUT(prompted.size(), 1, LongWaitMs);
        onlyAlert()->clickButton(0);
        QVERIFY(s_opened.isEmpty());
    }

    // An HTML 500 on the version route does not stop the sign-in. The login still goes out and
    // home appears.
    void failedVersionRequestStillSignsIn()
    {
        SignInScreen screen;
        QSignalSpy finished(screen.login, &LoginViewController::signInFinished);
        // Set after launch, so only the version request made by the press fails.
        s_harness->sim().failNext(VersionRoute, sim::SimFault::html500());
        const int versions = SignInScreen::count(VersionRoute);
        screen.type(QStringLiteral("demo"), QStringLiteral("demo1234"));
        screen.press();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
        QVERIFY(finished.first().at(0).toBool());
        // Exactly one version request was made, the one that failed; it was not retried.
        QCOMPARE(SignInScreen::count(VersionRoute), versions + 1);
        QTRY_VERIFY_WITH_TIMEOUT(screen.homeShown(), LongWaitMs);
    }

    // After a sign-in has succeeded, a refused one must leave the token, the account data and the
    // stored credentials as they were.
    void refusedSignInKeepsTheStoredData()
    {
        SignInScreen screen(false);
        // Done before launch, so the application starts with stored data and credentials.
        QVERIFY(s_harness->signIn()); // an earlier sign-in: data and credentials stored
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        const QJsonValue token = defaults.objectForKey(QStringLiteral("Token"));
        const QJsonObject account = defaults.dictionaryForKey(QStringLiteral("AccountContent"));
        QVERIFY(!token.toString().isEmpty());

        screen.launch();
        // Launch signs in by itself with the stored pair. Waiting for that to end, waiting for
        // home, then dismissing the stack brings the screen back to sign-in with valid stored
        // data.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.login->isSigningIn(),
                                 LongWaitMs); // its automatic sign-in with the stored pair
        QTRY_VERIFY_WITH_TIMEOUT(screen.homeShown(), LongWaitMs);
        screen.login->nav()->dismissViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(screen.app->window()->topViewController() != screen.login->nav(),
                                 LongWaitMs);

        // Attached after the automatic sign-in, so it sees only the refused attempt.
        QSignalSpy finished(screen.login, &LoginViewController::signInFinished);
        screen.type(QStringLiteral("demo"), QStringLiteral("wrong-password"));
        screen.press();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
        QVERIFY(!finished.first().at(0).toBool());
        ui::AlertView *alert = onlyAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("登录失败"));
        // The alert body and the signal's second argument carry the same text.
        QCOMPARE(alert->message(), finished.first().at(1).toString());
        QVERIFY(!alert->message().isEmpty());
        QCOMPARE(alert->buttonTitle(0), QStringLiteral("我知道了"));
        QVERIFY(screen.login->loginButton()->isEnabled());

        QCOMPARE(defaults.dictionaryForKey(QStringLiteral("AccountContent")), account);
        QVERIFY(!defaults.objectForKey(QStringLiteral("Token")).toString().isEmpty());
        // The stored secret still holds the earlier password, not the wrong one that was typed.
        QCOMPARE(FreshHome::readSecret(SecretStore::LoginPassword), QStringLiteral("demo1234"));
        QCOMPARE(FreshHome::readSecret(SecretStore::LoginUserName), QStringLiteral("demo"));
    }

    // A refused sign-in's alert says what failed in its title and shows the service's message
    // alone below it, also a message telling of success wherever the success stands (the title
    // already says the sign-in failed); without a message the failure text stays the body.
    void aRefusalShowsTheServicesMessageBelowTheTitle_data()
    {
        QTest::addColumn<QString>("msg"); // empty: the refusal carries no Msg
        QTest::addColumn<QString>("message");
        QTest::newRow("bare success text") << "登录成功"
                                           << "登录成功";
        QTest::newRow("with a greeting after it") << "登录成功，欢迎回来"
                                                  << "登录成功，欢迎回来";
        QTest::newRow("beginning with the success") << "成功登录"
                                                    << "成功登录";
        QTest::newRow("in English") << "Login success"
                                    << "Login success";
        QTest::newRow("closed account") << "该账号已成功注销，无法登录"
                                        << "该账号已成功注销，无法登录";
        QTest::newRow("code sent, verify first")
            << "验证码已成功发送至138****0000，请在网页端完成验证后再登录"
            << "验证码已成功发送至138****0000，请在网页端完成验证后再登录";
        QTest::newRow("denied success with its reason") << "登录没能成功：密码错误"
                                                        << "登录没能成功：密码错误";
        QTest::newRow("plain refusal") << "密码错误"
                                       << "密码错误";
        // A refusal with no Msg uses the generic failure text both as the body and in the signal.
        QTest::newRow("no message") << QString() << "登录失败，请检查网络";
    }
    void aRefusalShowsTheServicesMessageBelowTheTitle()
    {
        QFETCH(QString, msg);
        QFETCH(QString, message);
        SignInScreen screen;
        QSignalSpy finished(screen.login, &LoginViewController::signInFinished);
        // Only the next login answer is a refusal; the version check before it answers normally.
        s_harness->sim().failNext(LoginRoute, msg.isEmpty() ? sim::SimFault::refusalWithoutMsg()
                                                            : sim::SimFault::refusal(msg));
        screen.type(QStringLiteral("demo"), QStringLiteral("demo1234"));
        screen.press();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
        QVERIFY(!finished.first().at(0).toBool());
        ui::AlertView *alert = onlyAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("登录失败"));
        QCOMPARE(alert->message(), message);
        QCOMPARE(finished.first().at(1).toString(), message);
        QVERIFY(!screen.homeShown());
    }

    // Each sign-in gives a new home screen in a new signed-in stack, which the screens of every
    // area reach through AppHolder (and push on).
    void eachSignInPublishesItsStack()
    {
        SignInScreen screen;
        // Before any sign-in, AppHolder has no stack to offer.
        QCOMPARE(AppHolder::instance().signedInStack(), nullptr);
        QPointer<ui::ViewController> early = new ui::ViewController;
        QVERIFY(!AppHolder::instance().pushOnSignedInStack(early)); // nowhere to go: not kept
        // The QPointer turns null, so the refused controller was deleted rather than kept.
        QVERIFY(!early);
        QSignalSpy signedIn(screen.login, &LoginViewController::signedIn);
        screen.type(QStringLiteral("demo"), QStringLiteral("demo1234"));
        screen.press();
        QTRY_VERIFY_WITH_TIMEOUT(screen.homeShown(), LongWaitMs);
        QCOMPARE(signedIn.size(), 1);
        HPNavigationController *first = screen.login->nav();
        QCOMPARE(AppHolder::instance().signedInStack(), first);
        QPointer<HomePageViewController> firstHome = screen.app->homePage();

        auto *pushed = new ui::ViewController;
        // After sign-in, a push lands on the stack that this sign-in created.
        QVERIFY(AppHolder::instance().pushOnSignedInStack(pushed));
        QCOMPARE(first->topViewController(), pushed);

        // Dismissing the stack returns to the sign-in screen. The fields still hold what was
        // typed, so a press signs in again without typing.
        first->dismissViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(screen.app->window()->topViewController() != first, LongWaitMs);
        screen.press();
        QTRY_VERIFY_WITH_TIMEOUT(screen.homeShown(), LongWaitMs);
        // The second sign-in builds a new stack and a new home page, and AppHolder follows it.
        QVERIFY(screen.login->nav() != first);
        QVERIFY(screen.app->homePage() != firstHome);
        QCOMPARE(AppHolder::instance().signedInStack(), screen.login->nav());
    }

    void oneSignInAtATimeWithTheCredentialsOfThePress()
    {
        SignInScreen screen;
        QSignalSpy finished(screen.login, &LoginViewController::signInFinished);
        const int logins = SignInScreen::count(LoginRoute);
        const int versions = SignInScreen::count(VersionRoute);
        screen.type(QStringLiteral("demo"), QStringLiteral("demo1234"));
        screen.press();
        // The press starts signing in straight away and disables the button.
        QVERIFY(screen.login->isSigningIn());
        QVERIFY(!screen.login->loginButton()->isEnabled());
        // While it runs: the fields change, Return in the password field, the handler again.
        screen.login->passwordTextField()->setText(QStringLiteral("typed-later"));
        QTest::keyClick(screen.login->passwordTextField(), Qt::Key_Return);
        // Calling the handler directly gets past the disabled button, so the one-at-a-time rule
        // must hold inside the handler itself.
        screen.login->loginButtonPressed();

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, LongWaitMs);
        QVERIFY(finished.first().at(0).toBool());
        QVERIFY(SimHarness::waitUntilAnswered()); // a second sign-in would have come by now
        QCOMPARE(finished.size(), 1);
        QCOMPARE(SignInScreen::count(LoginRoute), logins + 1);
        // The version check ran once, for the single sign-in.
        QCOMPARE(SignInScreen::count(VersionRoute), versions + 1);
        // The stored password is the one in the field at the press, not the text set later. QTRY
        // allows it to be stored after the finished signal.
        QTRY_COMPARE_WITH_TIMEOUT(FreshHome::readSecret(SecretStore::LoginPassword),
                                  QStringLiteral("demo1234"), LongWaitMs);
        QCOMPARE(FreshHome::readSecret(SecretStore::LoginUserName), QStringLiteral("demo"));
        // The password is not kept in plain UserDefaults.
        QVERIFY(!UserDefaults::standardUserDefaults().contains(QStringLiteral("loginPassword")));
    }

    // Launch signs in by itself only when both a user name and a password are stored.
    void automaticSignIn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("both stored") << "demo"
                                     << "demo1234" << true;
        QTest::newRow("only the user name") << "demo"
                                            << "" << false;
        QTest::newRow("nothing stored") << ""
                                        << "" << false;
    }
    void automaticSignIn()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, signsIn);
        SignInScreen screen(false);
        // The "only the user name" row stores an empty password. "nothing stored" stores nothing
        // at all.
        if (!user.isEmpty())
            QVERIFY(FreshHome::storeCredentials(user, password));
        const int logins = SignInScreen::count(LoginRoute);
        screen.launch();
        // The fields show whatever was stored, whether or not a sign-in follows.
        QCOMPARE(screen.login->userIDTextField()->text(), user);
        QCOMPARE(screen.login->passwordTextField()->text(), password);
        if (!signsIn) {
            QVERIFY(SimHarness::waitUntilAnswered()); // a sign-in sent would have come by now
            QCOMPARE(SignInScreen::count(LoginRoute), logins);
            QVERIFY(screen.login->firstAppear());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(screen.homeShown(), LongWaitMs);
        QCOMPARE(SignInScreen::count(LoginRoute), logins + 1);
        // After a sign-out the screen waits for a press.
        screen.login->nav()->dismissViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(screen.app->window()->topViewController() != screen.login->nav(),
                                 LongWaitMs);
        QVERIFY(SimHarness::waitUntilAnswered()); // a sign-in sent would have come by now
        // The login count stays at one more than before, so returning to sign-in did not trigger a
        // second automatic sign-in.
        QCOMPARE(SignInScreen::count(LoginRoute), logins + 1);
    }

    // Missing fields show an alert at once and send no version check. The user name is checked
    // first, so "neither" asks for the user name.
    void emptyFieldsSendNothing_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no user name") << ""
                                      << "demo1234"
                                      << "请输入用户名";
        QTest::newRow("no password") << "demo"
                                     << ""
                                     << "请输入密码";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "请输入用户名";
    }
    void emptyFieldsSendNothing()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        SignInScreen screen;
        const int versions = SignInScreen::count(VersionRoute);
        screen.type(user, password);
        screen.press();
        // Read without waiting: the alert is already showing when press returns.
        ui::AlertView *alert = onlyAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("登录失败"));
        QCOMPARE(alert->message(), message);
        QVERIFY(screen.login->loginButton()->isEnabled());
        QVERIFY(SimHarness::waitUntilAnswered()); // a version check sent would have come by now
        QCOMPARE(SignInScreen::count(VersionRoute), versions);
    }

    // Return in the user field moves editing to the password field without signing in. Return in
    // the password field starts the sign-in, and signInRequested fires once.
    void returnKeys()
    {
        SignInScreen screen;
        QSignalSpy requested(screen.login, &LoginViewController::signInRequested);
        screen.login->userIDTextField()->setText(QStringLiteral("demo"));
        screen.login->userIDTextField()->becomeFirstResponder();
        QTest::keyClick(screen.login->userIDTextField(), Qt::Key_Return);
        QVERIFY(screen.login->passwordTextField()->isEditing());
        QVERIFY(!screen.login->isSigningIn());
        QTest::keyClicks(screen.login->passwordTextField(), QStringLiteral("demo1234"));
        QTest::keyClick(screen.login->passwordTextField(), Qt::Key_Return);
        QVERIFY(screen.login->isSigningIn());
        QTRY_VERIFY_WITH_TIMEOUT(screen.homeShown(), LongWaitMs);
        QCOMPARE(requested.size(), 1);
    }

    // A service that takes the connection and never answers: the start-up sign-in ends at the
    // sign-in deadline with the failure text, not at the calls' own (much longer) limits.
    void stalledServiceFailsTheStartUpSignInAtItsDeadline()
    {
        // A server on a free local port that accepts connections and never replies.
        QTcpServer stalled;
        QVERIFY(stalled.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held; // accepted and never answered
        // Accepted sockets are kept in held, so each connection stays open with no answer.
        connect(&stalled, &QTcpServer::newConnection, &stalled, [&] {
            while (QTcpSocket *socket = stalled.nextPendingConnection())
                held.append(socket);
        });
        // Saved so the guard below can put the real service host back.
        const QString serviceHost = Settings::value(Settings::DealerApiHost);
        Settings::setOverride(Settings::DealerApiHost,
                              QStringLiteral("127.0.0.1:%1").arg(stalled.serverPort()));
        // The request deadline (3600 s) and the HTTP timeout (3600 * 1000 ms) are raised, so only
        // the 1-second sign-in deadline can end the attempt.
        Settings::setOverride(Settings::RequestDeadlineSeconds, QStringLiteral("3600"));
        HttpRequest::sharedHttpRequest()->setRequestTimeoutMs(3600 * 1000);
        Settings::setOverride(Settings::SignInDeadlineSeconds, QStringLiteral("1"));
        // Restores the host, both deadlines and the timeout when the test returns, including after
        // a failed check.
        const auto restore = qScopeGuard([&] {
            Settings::setOverride(Settings::DealerApiHost, serviceHost);
            Settings::setOverride(Settings::RequestDeadlineSeconds,
                                  Settings::defaultValue(Settings::RequestDeadlineSeconds));
            Settings::setOverride(Settings::SignInDeadlineSeconds,
                                  Settings::defaultValue(Settings::SignInDeadlineSeconds));
            HttpRequest::sharedHttpRequest()->setRequestTimeoutMs(0);
        });

        SignInScreen screen(false);
        // Stored credentials make the launch start an automatic sign-in against the stalled
        // server.
        QVERIFY(FreshHome::storeCredentials(QStringLiteral("demo"), QStringLiteral("demo1234")));
        screen.launch();
        QSignalSpy finished(screen.login, &LoginViewController::signInFinished);
        QTRY_VERIFY_WITH_TIMEOUT(screen.login->isSigningIn(),
                                 LongWaitMs); // the automatic sign-in of the start
        // 30 s is far above the 1-second deadline but far below the 3600-second limits, so
        // finishing within it shows the sign-in deadline ended the attempt.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(!finished.first().at(0).toBool());
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("登录失败，请检查网络"));
        ui::AlertView *alert = onlyAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("登录失败"));
        QCOMPARE(alert->message(), QStringLiteral("登录失败，请检查网络"));
        QVERIFY(screen.login->loginButton()->isEnabled());
        // A held socket shows the request reached the stalled server rather than failing to
        // connect.
        QVERIFY(!held.isEmpty());
        QVERIFY(!screen.homeShown());
    }

    // While the keyboard is shown, the form moves up by 80 points on a 480-point screen and stays
    // put on a 568-point one.
    void keyboardMovesTheFormOnTheSmallScreen_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("shownY");
        QTest::newRow("568 points (1136 pixels)") << 568 << 0;
        QTest::newRow("480 points") << 480 << -80;
    }
    void keyboardMovesTheFormOnTheSmallScreen()
    {
        QFETCH(int, screenHeight);
        QFETCH(int, shownY);
        ui::Screen::setHeight(screenHeight);
        {
            SignInScreen screen;
            // The manual scheduler moves animations forward only when advanced, so the view's y is
            // checked at known points.
            ui::ManualScheduler clock;
            screen.login->userIDTextField()->becomeFirstResponder();
            QVERIFY(ui::Keyboard::instance().isVisible());
            clock.advance(300);
            QCOMPARE(screen.login->view()->y(), shownY);
            screen.login->userIDTextField()->resignFirstResponder();
            clock.advance(300);
            QCOMPARE(screen.login->view()->y(), 0);
        }
        // This class has no cleanup slot, so the height is put back here for later tests.
        ui::Screen::setHeight(568);
    }
};

// Creates the application object and runs each private slot as a test, with init around each one.
QTEST_MAIN(tst_LoginViewController)
#include "tst_LoginViewController.moc"
