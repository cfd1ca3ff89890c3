// The home screen's entries with the application's own screens (as main() wires them), pressed
// with the desktop's mouse as a dealer does: a double click on an entry leaves the screen it
// opened on top, and one on "返回" leaves the home screen, instead of handing the second click to
// whatever the first one brought under the pointer.
#include "tests/support/AppFixture.h"
#include "tests/support/WiredService.h"

#include "shell/AppDelegate.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"

#include "tests/support/HomeTip.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Waits.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

#include <QtTest>

#include <memory>

namespace {

// A double click of the desktop's mouse at the widget's centre, through the window as the
// windowing system delivers it: press, release, then a second press (which arrives as a double
// click) and release at the same point.
bool doubleClick(QWidget *widget)
{
    if (!widget)
        return false;
    QWidget *window = widget->window();
    const QPoint p = widget->mapTo(window, widget->rect().center());
    QWidget *hit = window->childAt(p);
    if (!widget->isVisible() || (hit != widget && !widget->isAncestorOf(hit))) {
        qWarning("doubleClick: %s is not under the pointer", qPrintable(PhoneFixture::describe(widget)));
        return false;
    }
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, p);
    return true;
}

QStringList classesOf(ui::NavigationController *nav)
{
    QStringList names;
    for (ui::ViewController *screen : nav->viewControllers())
        names << QString::fromLatin1(screen->metaObject()->className());
    return names;
}

} // namespace

class tst_HomeEntries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString())); // as main() does
    }
    void cleanupTestCase() { m_harness.stop(); }

    void aDoubleClickLeavesTheEntrysScreenOpen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen"); // the class on top afterwards
        QTest::newRow("扫码") << "scan"
                              << "SaoMiaoZhuShouViewController";
        QTest::newRow("设置") << "settings"
                              << "SetViewController";
        QTest::newRow("header") << "header"
                                << "AccountInfoViewController";
        QTest::newRow("发布车源") << "1000"
                                  << "CarInfoEditViewController";
        QTest::newRow("拍照助手") << "1001"
                                  << "ImageHelperController";
        QTest::newRow("我的微店") << "1002"
                                  << "WeidianViewController";
        QTest::newRow("在售") << "2000"
                              << "KXTabBarController";
        QTest::newRow("草稿") << "2001"
                              << "KXTabBarController";
        QTest::newRow("我的商机") << "3000"
                                  << "SJPersonalTVController";
        QTest::newRow("公共商机") << "3001"
                                  << "SJPublicTVController";
    }
    void aDoubleClickLeavesTheEntrysScreenOpen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        HomePageViewController *home = launch();
        QVERIFY(home);
        QWidget *target = entryWidget(home, entry);
        QVERIFY(target);
        PhoneFixture::scrollIntoSight(target);
        QVERIFY(doubleClick(target));
        QTRY_COMPARE_WITH_TIMEOUT(
            classesOf(m_nav), QStringList({QStringLiteral("HomePageViewController"), screen}), LongWaitMs);
    }

    // "返回" double-clicked: the first click goes back home, the second does not open the screen
    // again through the entry now under the pointer.
    void aDoubleClickOnBackLeavesTheHomeScreen()
    {
        HomePageViewController *home = launch();
        QVERIFY(home);
        QVERIFY(PhoneFixture::tap(entryWidget(home, QStringLiteral("scan"))));
        QTRY_COMPARE_WITH_TIMEOUT(classesOf(m_nav),
                                  QStringList({QStringLiteral("HomePageViewController"),
                                               QStringLiteral("SaoMiaoZhuShouViewController")}),
                                  LongWaitMs);
        QVERIFY(doubleClick(m_nav->navigationBar()->backButton()));
        QCOMPARE(classesOf(m_nav), QStringList{QStringLiteral("HomePageViewController")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(classesOf(m_nav), QStringList{QStringLiteral("HomePageViewController")});
    }

    void cleanup()
    {
        m_app.reset();
        m_home.reset();
        m_nav = nullptr;
    }

private:
    // The application on a fresh data folder with stored credentials: it signs in by itself and
    // shows the home screen with its counts; the first-visit tip is tapped away.
    HomePageViewController *launch()
    {
        m_home = std::make_unique<FreshHome>();
        if (!FreshHome::storeCredentials(QStringLiteral("demo"), QStringLiteral("demo1234")))
            return nullptr;
        m_app = std::make_unique<AppDelegate>();
        m_app->didFinishLaunching(QVariantMap());
        if (!QTest::qWaitFor(
                [this] {
                    return m_app->login() && m_app->homePage() && m_app->homePage()->state() &&
                           m_app->window()->topViewController() == m_app->login()->nav();
                },
                LongWaitMs))
            return nullptr;
        HomePageViewController *home = m_app->homePage();
        m_nav = m_app->login()->nav();
        if (!tapAwayFirstVisitTip(home))
            return nullptr;
        return home;
    }

    static QWidget *entryWidget(HomePageViewController *home, const QString &entry)
    {
        if (entry == QLatin1String("scan"))
            return home->navigationItem()->leftBarButtonItem()->customView();
        if (entry == QLatin1String("settings"))
            return home->navigationItem()->rightBarButtonItem()->customView();
        if (entry == QLatin1String("header")) {
            // The clear button over the whole header, beside the arrow.
            QWidget *hit = home->view()->childAt(QPoint(300, 95));
            return qobject_cast<ui::Button *>(hit);
        }
        return home->buttonWithTag(entry.toInt());
    }

    WiredService m_harness;
    std::unique_ptr<FreshHome> m_home;
    std::unique_ptr<AppDelegate> m_app;
    ui::NavigationController *m_nav = nullptr;
};

QTEST_MAIN(tst_HomeEntries)
#include "tst_HomeEntries.moc"
