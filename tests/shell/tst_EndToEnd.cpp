// The application end to end against the local service on a free loopback port:
//  - the `morvaline` executable, offscreen, on a fresh data folder holding stored credentials,
//    signs in by itself and shows the home screen with the counts the service serves;
//  - it shows the sign-in screen without having made an OpenGL share context (which under a
//    display loads the OpenGL stack at start-up);
//  - in process, a dealer types into the real sign-in fields and presses the real button.
#include "tests/support/AppFixture.h"

#include "screens/KXNavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"

#include "core/StatisticsOperations.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"
#include "tests/support/Waits.h"
#include "ui/TextField.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
SimHarness *s_harness = nullptr;

// What the service's statistics say, as the home screen's six tiles show them.
QStringList servedCounts()
{
    StateListBeanPtr state;
    bool done = false;
    StatisticsOperations::getstatistics([&](const Result<StateListBeanPtr> &result) {
        if (result)
            state = result.value();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, LongWaitMs) || !state)
        return {};
    return {state->OnSaleCount(), state->DraftCount(),   state->ProblemCount(),
            state->DownCount(),   state->ExamCarCount(), state->SaledCount()};
}

QStringList tileTexts(HomePageViewController *home)
{
    QStringList texts;
    for (int i = 0; i < HomePageViewController::TileCount; ++i)
        texts.append(home->buttonWithTag(HomePageViewController::FirstTileTag + i)->Label_Amount()->text());
    return texts;
}

// The environment of the `morvaline` executable run offscreen against the local service on the
// data folder at `home`, ending at `exitAt` ("login", "home").
QProcessEnvironment appEnvironment(const QString &home, const QString &exitAt)
{
    const sim::SimConfig keys = SimHarness::testConfig();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MORVALINE_HOME"), home);
    env.remove(QStringLiteral("MORVALINE_SETTINGS"));
    env.insert(QStringLiteral("MORVALINE_SECRET_BACKEND"), QStringLiteral("file"));
    env.insert(QStringLiteral("MORVALINE_DEALER_API_HOST"), s_harness->hostText());
    env.insert(QStringLiteral("MORVALINE_CAR_BASIC_INFO_HOST"), s_harness->hostText());
    env.insert(QStringLiteral("MORVALINE_WEB_DESK_HOSTS"), s_harness->hostText());
    env.insert(QStringLiteral("MORVALINE_API_SIGN_KEY"), keys.apiSignKey);
    env.insert(QStringLiteral("MORVALINE_CAR_BASIC_SIGN_KEY"), keys.carBasicSignKey);
    env.insert(QStringLiteral("MORVALINE_PASSWORD_CIPHER_KEY"), QString::fromLatin1(keys.passwordCipherKey));
    env.insert(QStringLiteral("MORVALINE_PASSWORD_CIPHER_IV"),
               QString::fromLatin1(keys.passwordCipherIv.toHex().toUpper()));
    env.insert(QStringLiteral("MORVALINE_EXIT_AT"), exitAt);
    env.insert(QStringLiteral("MORVALINE_EXIT_AFTER_MS"), QStringLiteral("30000"));
    return env;
}

// Runs the executable to its exit point; its standard output, trimmed, in `out`. The test fails
// when it does not end by itself or ends in failure.
void runToExit(const QProcessEnvironment &env, QString &out)
{
    const QString program = qEnvironmentVariable("MORVALINE_BINARY_DIR") + QStringLiteral("/shell/morvaline");
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(program, {});
    QVERIFY2(app.waitForStarted(LongWaitMs), qPrintable(app.errorString()));
    // The service runs in this process: keep its event loop turning while the app talks to it.
    QVERIFY2(QTest::qWaitFor([&] { return app.state() == QProcess::NotRunning; }, 40000),
             qPrintable(QStringLiteral("the application (%1) did not end within 40 s: %2")
                            .arg(program, QString::fromUtf8(app.readAllStandardError()))));
    out = QString::fromUtf8(app.readAllStandardOutput()).trimmed();
    QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0,
             qPrintable(out + QLatin1Char('\n') + QString::fromUtf8(app.readAllStandardError())));
}
} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        s_harness = new SimHarness;
        QVERIFY2(s_harness->start(), qPrintable(s_harness->errorString()));
    }
    void cleanupTestCase() { delete s_harness; }

    void theExecutableSignsInByItselfAndShowsTheCounts()
    {
        FreshHome home;
        QVERIFY(FreshHome::storeCredentials(QStringLiteral("demo"), QStringLiteral("demo1234")));
        const int logins = s_harness->sim().requestCount(QStringLiteral("Account/Login.api"));
        QString out;
        runToExit(appEnvironment(home.path(), QStringLiteral("home")), out);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s_harness->sim().requestCount(QStringLiteral("Account/Login.api")), logins + 1);

        // "home counts=在售:N,草稿:N,问题:N,过期:N,待审:N,已售:N vmhwm-kb=N"
        QVERIFY2(out.startsWith(QStringLiteral("home counts=")), qPrintable(out));
        const QString counts = out.section(QLatin1Char(' '), 1, 1).mid(QStringLiteral("counts=").size());
        QStringList shown;
        const QStringList titles = HomePageViewController::tileTitles();
        const QStringList pairs = counts.split(QLatin1Char(','));
        QCOMPARE(pairs.size(), 6);
        for (int i = 0; i < pairs.size(); ++i) {
            QCOMPARE(pairs.at(i).section(QLatin1Char(':'), 0, 0), titles.at(i));
            shown.append(pairs.at(i).section(QLatin1Char(':'), 1));
        }
        // The service's own statistics, read here after the app has gone.
        UserDefaults::standardUserDefaults().reload();
        const QStringList expected = servedCounts();
        QCOMPARE(expected.size(), 6);
        QCOMPARE(shown, expected);
        QVERIFY(!shown.contains(QStringLiteral("--")));
    }

    void theExecutableStartsWithoutAnOpenGLContext()
    {
        FreshHome home;
        QString out;
        runToExit(appEnvironment(home.path(), QStringLiteral("login")), out);
        if (QTest::currentTestFailed())
            return;
        // "first-frame login vmhwm-kb=N gl-share=0"
        QVERIFY2(out.startsWith(QStringLiteral("first-frame login ")), qPrintable(out));
        QVERIFY2(out.split(QLatin1Char(' ')).contains(QStringLiteral("gl-share=0")), qPrintable(out));
    }

    void aDealerTypesAndPressesTheButton()
    {
        FreshHome home;
        auto app = std::make_unique<AppDelegate>();
        app->didFinishLaunching(QVariantMap());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<KXNavigationController *>(app->window()->rootViewController()),
                                 LongWaitMs);
        LoginViewController *login = app->login();
        QTRY_VERIFY_WITH_TIMEOUT(login->credentialsLoaded(), LongWaitMs);
        QVERIFY(login->userIDTextField()->text().isEmpty()); // nothing stored: it waits

        QVERIFY(PhoneFixture::tap(login->userIDTextField()));
        QTest::keyClicks(login->userIDTextField(), QStringLiteral("demo"));
        QTest::keyClick(login->userIDTextField(), Qt::Key_Return); // moves to the password
        QTest::keyClicks(login->passwordTextField(), QStringLiteral("demo1234"));
        QCOMPARE(login->passwordTextField()->text(), QStringLiteral("demo1234"));
        QVERIFY(PhoneFixture::tap(login->loginButton()));

        QTRY_VERIFY_WITH_TIMEOUT(app->homePage() && app->window()->topViewController() == login->nav(),
                                 LongWaitMs);
        HomePageViewController *homePage = app->homePage();
        QSignalSpy applied(homePage, &HomePageViewController::statisticsApplied);
        if (!homePage->state())
            QVERIFY(applied.wait(LongWaitMs));
        QVERIFY(homePage->state());
        const QStringList shown = tileTexts(homePage);
        QCOMPARE(shown, servedCounts());
        QVERIFY(homePage->Label_Name()->text().size() > 0);
        QCOMPARE(FreshHome::readSecret(SecretStore::LoginUserName), QStringLiteral("demo"));
        QCOMPARE(FreshHome::readSecret(SecretStore::LoginPassword), QStringLiteral("demo1234"));
    }
};

QTEST_MAIN(tst_EndToEnd)
#include "tst_EndToEnd.moc"
