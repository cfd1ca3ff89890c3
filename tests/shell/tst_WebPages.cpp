// The web page screens in the real web engine, against pages of a loopback server: a page's
// dialogs show inside the phone (one at a time, a page that keeps asking can be stopped, "返回"
// always leaves), a page's call is asked about before anything is dialled, and no desktop window
// opens.
#include "shell/account/WeidianViewController.h"
#include "shell/scan/SaoMiaoLoginViewController.h"

#include "platform/UrlOpener.h"
#include "screens/MyLoadingView.h"
#include "screens/WebPage.h"
#include "shell/app/ScreenWiring.h"
#include "tests/support/AppFixture.h"
#include "tests/support/PageServer.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/EngineWebView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/WebEngine.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <optional>

namespace {
const QString StopPage = QStringLiteral("阻止此页面继续弹出对话框");

ui::Button *backButton(ui::ViewController *screen)
{
    ui::BarButtonItem *item = screen->navigationItem()->leftBarButtonItem();
    return item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
}

// The windows of the desktop now showing besides the phone.
QStringList desktopWindows(const QWidget *phone)
{
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != phone && w->isVisible() && !w->testAttribute(Qt::WA_DontShowOnScreen))
            out.append(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                       w->windowTitle());
    }
    return out;
}

// A strip along the bottom of a page: once it shows, the page has been laid out and drawn, and the
// engine knows where a tap lands in it (a first frame may show the page's background alone).
const QString DrawnMark = QStringLiteral(
    "<div style='position:fixed;left:0;bottom:0;width:100%;height:20px;background:#ff4000'></div>");

bool pageDrawn(QWidget *webView)
{
    return webView &&
           (webView->grab().toImage().pixelColor(160, webView->height() - 10).rgb() & 0xFFFFFF) == 0xFF4000;
}

// The page's dialog shown over a web view, if any.
ui::AlertView *pageDialog(QWidget *webView)
{
    if (!webView)
        return nullptr;
    for (ui::AlertView *alert : webView->findChildren<ui::AlertView *>())
        if (alert->isShown())
            return alert;
    return nullptr;
}

// Steps run from a timer, one after the other, each once its condition holds. A page's dialog
// keeps the engine waiting inside the event loop, and the test's own wait with it: what the
// dealer does meanwhile has to come from the event loop. Problems are kept for the test to
// report once the steps are over.
class Steps
{
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    Steps()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
    }
    void add(Condition condition, Action action)
    {
        m_steps.append({std::move(condition), std::move(action)});
    }
    void start() { m_timer.start(); }
    bool done() const { return m_next >= m_steps.size(); }
    void problem(const QString &text) { m_problems.append(text); }
    QStringList problems() const { return m_problems; }

private:
    void poll()
    {
        if (m_busy || done())
            return;
        if (!m_steps[m_next].first())
            return;
        m_busy = true;
        const Action action = m_steps[m_next++].second;
        action(); // may enter a page's dialog wait: polling goes on meanwhile
        m_busy = false;
        if (done())
            m_timer.stop();
    }

    QTimer m_timer;
    QList<QPair<Condition, Action>> m_steps;
    qsizetype m_next = 0;
    bool m_busy = false;
    QStringList m_problems;
};

// The log while it lives, line by line.
class LogLines
{
public:
    LogLines() { s_previous = qInstallMessageHandler(&LogLines::record); }
    ~LogLines()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    bool contains(const QString &line) const { return s_lines.contains(line); }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        s_lines.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

// The pages of the engine a web view holds: its own and one for each window the page opened that
// is still there.
int enginePages(QWidget *webView)
{
    int pages = 0;
    for (QObject *child : webView->findChildren<QObject *>())
        pages += child->inherits("QWebEnginePage") ? 1 : 0;
    return pages;
}

// The engine's widget at a point of the web view: what takes the dealer's input there.
QWidget *engineWidgetAt(QWidget *webView, const QPoint &point)
{
    QWidget *window = webView->window();
    QWidget *hit = window->childAt(webView->mapTo(window, point));
    return hit && webView->isAncestorOf(hit) ? hit : nullptr;
}

// The dealer's keys on the page, as his keyboard types them into what has the page's focus.
bool typeOnPage(QWidget *webView, const QString &text)
{
    QWidget *engine = engineWidgetAt(webView, webView->rect().center());
    if (!engine)
        return false;
    QTest::keyClicks(engine, text);
    return true;
}

// A turn of the dealer's wheel over the page at a point, as he scrolls it.
bool turnWheelOnPage(QWidget *webView, const QPoint &point)
{
    QWidget *engine = engineWidgetAt(webView, point);
    if (!engine)
        return false;
    const QPointF at = engine->mapFrom(webView, point);
    QWheelEvent wheel(at, engine->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(engine, &wheel);
    return true;
}

// The question before a page's call, shown in the phone window, if any.
ui::AlertView *callQuestion()
{
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        if (alert->tag() == WebPage::CallAlertTag)
            return alert;
    return nullptr;
}

// Whether the web view shows the page's colour at a point: the page has been laid out and drawn
// there, and a tap there lands on what has that colour.
bool drawnAt(QWidget *webView, const QPoint &point, QRgb colour)
{
    return webView && (webView->grab().toImage().pixelColor(point).rgb() & 0xFFFFFF) == colour;
}

// A link of a page that is tapped in the tests: 150 px high at the top, green when drawn.
const QRgb LinkColour = 0x00A000;
QString linkHtml(const QString &href)
{
    return QStringLiteral("<a href='%1' style='display:block;height:150px;background:#00a000'>拨打电话</a>")
        .arg(href);
}

// The micro shop at an address, on a shown phone window's stack.
struct MicroShop
{
    explicit MicroShop(const QUrl &address)
    {
        home = new ui::ViewController;
        nav = new ui::NavigationController(home);
        phone.window->setRootViewController(nav);
        shop = new WeidianViewController;
        shop->setWebUrl(address.toString());
        shop->setCompanyName(QStringLiteral("北京恒信达二手车经纪有限公司"));
        nav->pushViewController(shop, false);
    }

    FreshHome home_;
    PhoneFixture phone;
    ui::ViewController *home = nullptr;
    ui::NavigationController *nav = nullptr;
    QPointer<WeidianViewController> shop;
};

// The micro shop's page loaded, the first visit's guide tapped away and the page drawn, with its
// link drawn at `link` where one is given: the page is ready for the dealer's taps. The test has
// failed where it is not (QTest::currentTestFailed()).
void showForTaps(WeidianViewController *shop, std::optional<QPoint> link)
{
    QSignalSpy loaded(shop, &WeidianViewController::pageLoaded);
    QVERIFY(loaded.wait(60000));
    QVERIFY(shop->firstBaseView()); // the first visit's guide, tapped away
    QVERIFY(PhoneFixture::tap(shop->firstBaseView()));
    QTRY_VERIFY_WITH_TIMEOUT(!shop->firstBaseView(), LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(pageDrawn(shop->webView()), 30000);
    if (link)
        QTRY_VERIFY_WITH_TIMEOUT(drawnAt(shop->webView(), *link, LinkColour), 30000);
}

// A shown phone window whose stack holds a root screen and the result of a scanned address.
struct ScannedPage
{
    explicit ScannedPage(const QUrl &address)
    {
        home = new ui::ViewController;
        home->setTitle(QStringLiteral("home"));
        nav = new ui::NavigationController(home);
        phone.window->setRootViewController(nav);
        screen = new SaoMiaoLoginViewController;
        screen->setWebUrl(address.toString());
        nav->pushViewController(screen, false);
    }
    QWidget *webView() const { return screen ? screen->showWebView() : nullptr; }
    bool leftForHome() const { return nav->viewControllers() == QList<ui::ViewController *>{home}; }

    FreshHome home_;
    PhoneFixture phone;
    ui::ViewController *home = nullptr;
    ui::NavigationController *nav = nullptr;
    QPointer<SaoMiaoLoginViewController> screen;
};
} // namespace

class tst_WebPages : public QObject
{
    Q_OBJECT
private:
    PageServer m_pages;

    // A micro shop page at `path` whose upper 150 px hold `content`, in the page itself or, where
    // `where` is "frame", in a frame of another origin served at `framePath`; under it a call link
    // to 13800138000 (tapped at 160, 225). The page's title is what the content posts to the top.
    QUrl pageOverACallLink(const QByteArray &path, const QByteArray &framePath, const QString &where,
                           const QString &content)
    {
        QString first = content;
        if (where == QLatin1String("frame")) {
            QUrl frame = m_pages.url(QString::fromLatin1(framePath));
            frame.setHost(QStringLiteral("localhost"));
            m_pages.page(framePath,
                         QStringLiteral("<body style='margin:0'>") + content + QStringLiteral("</body>"));
            first = QStringLiteral("<iframe src='%1' style='display:block;border:0;width:320px;height:150px'>"
                                   "</iframe>")
                        .arg(frame.toString());
        }
        m_pages.page(path, QStringLiteral("<title>微店</title><body style='margin:0'>"
                                          "<script>window.addEventListener('message', function (e) {"
                                          " document.title = e.data; })</script>") +
                               first +
                               QStringLiteral("<a href='tel:13800138000' style='display:block;height:150px'>"
                                              "客服电话</a></body>") +
                               DrawnMark);
        return m_pages.url(QString::fromLatin1(path));
    }

    // Answers 呼叫 to the call question, which asks `message`, and waits for `call` to be dialled
    // after what `dialled` holds (it is added there).
    static void answerCall(const QString &message, const QUrl &call, QList<QUrl> &dialled)
    {
        QTRY_VERIFY_WITH_TIMEOUT(callQuestion(), 30000);
        QCOMPARE(callQuestion()->message(), message);
        QVERIFY(PhoneFixture::tap(callQuestion()->button(1)));
        dialled.append(call);
        QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls(), dialled, 30000);
    }

    // The call link under the content of pageOverACallLink, tapped next, is asked about with its
    // own number, alone; nothing else is said and the view stays at `page`.
    static void callLinkBelowIsAskedAlone(WeidianViewController *shop, QList<QUrl> &dialled, const QUrl &page)
    {
        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 225)));
        answerCall(QStringLiteral("拨打 13800138000?"), QUrl(QStringLiteral("tel:13800138000")), dialled);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ToastRecord::texts(), QStringList());
        QCOMPARE(shop->webView()->url(), page);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString module =
            qEnvironmentVariable("MORVALINE_BINARY_DIR") + QStringLiteral("/shell/morvaline_webengine.so");
        if (!EngineWebView::install(module))
            QSKIP("the web engine module was not built");
        QVERIFY(m_pages.start());
        UrlOpener::setHandler([](const QUrl &) { return true; });
        ScreenWiring::connectAll(nullptr); // as main() does: a page's call asks first
    }
    void cleanupTestCase()
    {
        UrlOpener::setHandler({});
        WebEngine::install(nullptr);
    }
    void init()
    {
        UrlOpener::clearOpenedUrls();
        ToastRecord::clear();
        EngineWebView::setPressLifespanMs(0); // the engine's own
    }

    // A page that asks and asks: each alert shows inside the phone over the page alone, never
    // as a desktop window; from the second on it offers to stop the page; "返回" leaves the page,
    // while an alert is up or once the page was stopped (its script still asking), and the page
    // goes without harm.
    void anAlertLoopLeavesReturnInReach_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::newRow("返回 while an alert is up") << false;
        QTest::newRow("返回 after stopping the page") << true;
    }
    void anAlertLoopLeavesReturnInReach()
    {
        QFETCH(bool, stopFirst);
        m_pages.page(
            "/loop",
            QStringLiteral("<title>问个不停</title><script>"
                           "setTimeout(function () { for (var i = 1;; ++i) alert('第' + i + '次'); }, 0)"
                           "</script>"));
        ScannedPage page(m_pages.url(QStringLiteral("/loop")));
        QWidget *phone = page.phone.window;
        Steps steps;
        const auto dialogSays = [&](const QString &text) {
            return [&page, text] {
                ui::AlertView *alert = pageDialog(page.webView());
                return alert && alert->message() == text;
            };
        };
        const auto noDesktopWindow = [&] {
            const QStringList windows = desktopWindows(phone);
            if (!windows.isEmpty())
                steps.problem(QStringLiteral("desktop windows: ") + windows.join(QStringLiteral(", ")));
        };
        const auto tapBack = [&] {
            if (!PhoneFixture::tap(backButton(page.screen)))
                steps.problem(QStringLiteral("返回 could not be tapped"));
        };
        steps.add(dialogSays(QStringLiteral("第1次")), [&] {
            noDesktopWindow();
            ui::AlertView *alert = pageDialog(page.webView());
            if (alert->title() != QStringLiteral("127.0.0.1") || alert->numberOfButtons() != 1 ||
                alert->buttonTitle(0) != QStringLiteral("确定"))
                steps.problem(QStringLiteral("the first alert: %1 %2")
                                  .arg(alert->title())
                                  .arg(alert->numberOfButtons()));
            // Over the page only: the bar's "返回" is not covered.
            if (alert->geometry() != page.webView()->rect() || alert->parentWidget() != page.webView())
                steps.problem(QStringLiteral("the alert is not over the page alone"));
            if (!PhoneFixture::tap(alert->button(0)))
                steps.problem(QStringLiteral("确定 could not be tapped"));
        });
        steps.add(dialogSays(QStringLiteral("第2次")), [&] {
            noDesktopWindow();
            ui::AlertView *alert = pageDialog(page.webView());
            if (alert->numberOfButtons() != 2 || alert->buttonTitle(1) != StopPage) {
                steps.problem(QStringLiteral("the second alert offers no stop"));
                tapBack();
            } else if (stopFirst) {
                if (!PhoneFixture::tap(alert->button(1)))
                    steps.problem(QStringLiteral("the stop could not be tapped"));
            } else {
                tapBack();
            }
        });
        if (stopFirst) {
            // The page's script runs on, refused at every alert: no dialog comes back.
            steps.add([&] { return !pageDialog(page.webView()); },
                      [&] {
                          noDesktopWindow();
                          tapBack();
                      });
        }
        // Before any alert, a desktop dialog would hold everything up: say so and leave.
        steps.add([&] { return !desktopWindows(phone).isEmpty() || page.leftForHome(); },
                  [&] {
                      if (!page.leftForHome()) {
                          noDesktopWindow();
                          for (QWidget *w : QApplication::topLevelWidgets())
                              if (w != phone && w->isVisible())
                                  w->close();
                      }
                  });
        steps.start();
        QTRY_VERIFY_WITH_TIMEOUT(steps.done(), 60000);
        QVERIFY2(steps.problems().isEmpty(), qPrintable(steps.problems().join(QLatin1Char('\n'))));
        QTRY_VERIFY_WITH_TIMEOUT(page.leftForHome(), LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page.screen, LongWaitMs);
        QVERIFY(!pageDialog(page.webView()));
        QVERIFY(desktopWindows(phone).isEmpty());
    }

    // What the page learns of the dealer's answers: confirm() tells 确定 from 取消, a stopped page
    // asks no more and runs on, prompt() is refused without a dialog. One dialog at a time.
    void thePageHearsTheAnswers_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("taps"); // the button pressed on each dialog, in turn
        QTest::addColumn<QString>("title"); // what the page made of it
        QTest::newRow("confirm, 确定") << "document.title = confirm('继续吗') ? '是' : '否'"
                                       << QStringList{QStringLiteral("确定")} << "是";
        QTest::newRow("confirm, 取消") << "document.title = confirm('继续吗') ? '是' : '否'"
                                       << QStringList{QStringLiteral("取消")} << "否";
        QTest::newRow("stopped")
            << "for (var i = 1; i <= 30; ++i) alert('第' + i + '次'); document.title = '停了'"
            << QStringList{QStringLiteral("确定"), StopPage} << "停了";
        QTest::newRow("stopped confirm")
            << "confirm('一'); document.title = confirm('二') || confirm('三') ? '是' : '否'"
            << QStringList{QStringLiteral("取消"), StopPage} << "否";
        QTest::newRow("prompt") << "document.title = prompt('名字') === null ? '没问' : '问了'"
                                << QStringList{} << "没问";
    }
    void thePageHearsTheAnswers()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, taps);
        QFETCH(QString, title);
        m_pages.page("/answers",
                     QStringLiteral("<title>页面</title><script>setTimeout(function () { %1 }, 0)</script>")
                         .arg(script));
        ScannedPage page(m_pages.url(QStringLiteral("/answers")));
        Steps steps;
        QStringList seen;
        for (const QString &tap : taps) {
            steps.add([&page] { return pageDialog(page.webView()) != nullptr; },
                      [&page, &steps, &seen, tap] {
                          ui::AlertView *alert = pageDialog(page.webView());
                          seen.append(alert->message());
                          for (int i = 0; i < alert->numberOfButtons(); ++i) {
                              if (alert->buttonTitle(i) == tap) {
                                  if (!PhoneFixture::tap(alert->button(i)))
                                      steps.problem(tap + QStringLiteral(" could not be tapped"));
                                  return;
                              }
                          }
                          steps.problem(QStringLiteral("no button ") + tap);
                      });
        }
        steps.start();
        QTRY_VERIFY_WITH_TIMEOUT(steps.done(), 60000);
        QVERIFY2(steps.problems().isEmpty(), qPrintable(steps.problems().join(QLatin1Char('\n'))));
        QTRY_COMPARE_WITH_TIMEOUT(page.screen->title(), title, 30000);
        QCOMPARE(seen.size(), taps.size());
        QVERIFY(!pageDialog(page.webView()));
        QVERIFY(desktopWindows(page.phone.window).isEmpty());
        QVERIFY(PhoneFixture::tap(backButton(page.screen)));
        QTRY_VERIFY_WITH_TIMEOUT(page.leftForHome(), LongWaitMs);
    }

    // A page's file and colour inputs open no desktop dialog: the choice is refused.
    void thePagesChoosersAreRefused_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("logged");
        QTest::newRow("file") << "file"
                              << "a page's file chooser was refused";
        QTest::newRow("colour") << "color"
                                << "a page's colour chooser was refused";
    }
    void thePagesChoosersAreRefused()
    {
        QFETCH(QString, input);
        QFETCH(QString, logged);
        m_pages.page("/choose",
                     QStringLiteral("<title>选择</title><body style='margin:0'>"
                                    "<input type='%1' style='width:320px;height:300px;display:block'>"
                                    "</body>")
                             .arg(input) +
                         DrawnMark);
        ScannedPage page(m_pages.url(QStringLiteral("/choose")));
        LogLines log;
        Steps steps;
        QTRY_VERIFY_WITH_TIMEOUT(pageDrawn(page.webView()), 30000);
        steps.add([] { return true; },
                  [&] {
                      if (!PhoneFixture::tap(page.webView(), QPoint(160, 150)))
                          steps.problem(QStringLiteral("the input could not be tapped"));
                  });
        // A desktop dialog (before the refusal) would wait for an answer: say so and close it.
        steps.add([&] { return log.contains(logged) || !desktopWindows(page.phone.window).isEmpty(); },
                  [&] {
                      const QStringList windows = desktopWindows(page.phone.window);
                      if (!windows.isEmpty())
                          steps.problem(QStringLiteral("desktop windows: ") +
                                        windows.join(QStringLiteral(", ")));
                      for (QWidget *w : QApplication::topLevelWidgets())
                          if (w != page.phone.window && w->isVisible())
                              w->close();
                  });
        steps.start();
        QTRY_VERIFY_WITH_TIMEOUT(steps.done(), 30000);
        QVERIFY2(steps.problems().isEmpty(), qPrintable(steps.problems().join(QLatin1Char('\n'))));
        QTRY_VERIFY_WITH_TIMEOUT(desktopWindows(page.phone.window).isEmpty(), LongWaitMs);
    }

    // A "call us" link of the micro shop: the dealer's tap asks "拨打 <number>?" in the phone, and
    // "呼叫" hands the number to the telephone, as a lead's call does; the page stays as it was
    // (no failure told); a web link beside it opens its page. The question names the number as
    // "呼叫" dials it: the digits the page wrote, without separators, however it wrote them
    // ("tel:", "tel://", "tel:///", any case, percent-encoded, full-width, with a country code,
    // dashes, spaces or brackets, an extension or pauses left out), in a frame of the page or in
    // a shadow tree as in the page: never one read back from a parsed address (after "tel://" a
    // number is a host, which QUrl reads as an IPv4 address where it is digits alone that fit 32
    // bits). (A page's script launches nothing without a tap: tst_EngineWebView; with one, it is
    // asked about: aPagesCallIsAskedAbout.)
    void aTappedTelLinkGoesToTheTelephone_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("where"); // "page", "frame" (of another origin) or "shadow"
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("dialled");

        QTest::newRow("tel:") << "tel:010-62345678"
                              << "page"
                              << "拨打 01062345678?"
                              << "tel:01062345678";
        QTest::newRow("tel: mobile") << "tel:13800138000"
                                     << "page"
                                     << "拨打 13800138000?"
                                     << "tel:13800138000";
        QTest::newRow("tel://") << "tel://4008108888"
                                << "page"
                                << "拨打 4008108888?"
                                << "tel:4008108888";
        QTest::newRow("tel:// with a path") << "tel:///4008108888"
                                            << "page"
                                            << "拨打 4008108888?"
                                            << "tel:4008108888";
        QTest::newRow("tel:// country code") << "tel://+8613800138000"
                                             << "page"
                                             << "拨打 +8613800138000?"
                                             << "tel:+8613800138000";
        QTest::newRow("tel:// country code with dashes") << "tel://+86-138-0013-8000"
                                                         << "page"
                                                         << "拨打 +8613800138000?"
                                                         << "tel:+8613800138000";
        QTest::newRow("tel:// area code in brackets") << "tel://(010)62345678"
                                                      << "page"
                                                      << "拨打 01062345678?"
                                                      << "tel:01062345678";
        QTest::newRow("tel:// 12 digits from 0") << "tel://035671561530"
                                                 << "page"
                                                 << "拨打 035671561530?"
                                                 << "tel:035671561530";
        QTest::newRow("tel:// 10 digits") << "tel://2125551234"
                                          << "page"
                                          << "拨打 2125551234?"
                                          << "tel:2125551234";
        QTest::newRow("upper case with spaces") << "TEL:+86 138 0013 8000"
                                                << "page"
                                                << "拨打 +8613800138000?"
                                                << "tel:+8613800138000";
        QTest::newRow("an extension") << "tel:+86-571-8765-4321;ext=802"
                                      << "page"
                                      << "拨打 +8657187654321?"
                                      << "tel:+8657187654321";
        QTest::newRow("a phone context") << "tel:8765-4321;phone-context=+86-571"
                                         << "page"
                                         << "拨打 87654321?"
                                         << "tel:87654321";
        QTest::newRow("pauses before a menu key") << "tel:4006998888,,2"
                                                  << "page"
                                                  << "拨打 4006998888?"
                                                  << "tel:4006998888";
        QTest::newRow("a pause p") << "tel:4006998888p2"
                                   << "page"
                                   << "拨打 4006998888?"
                                   << "tel:4006998888";
        QTest::newRow("percent-encoded plus") << "tel:%2B8613800138000"
                                              << "page"
                                              << "拨打 +8613800138000?"
                                              << "tel:+8613800138000";
        QTest::newRow("full-width digits") << "tel:４００８１０８８８８"
                                           << "page"
                                           << "拨打 4008108888?"
                                           << "tel:4008108888";
        QTest::newRow("in a frame") << "tel://2125551234"
                                    << "frame"
                                    << "拨打 2125551234?"
                                    << "tel:2125551234";
        QTest::newRow("in a frame, tel:") << "tel:010-62345678"
                                          << "frame"
                                          << "拨打 01062345678?"
                                          << "tel:01062345678";
        QTest::newRow("in a frame, an extension") << "tel://+86-571-8765-4321;ext=802"
                                                  << "frame"
                                                  << "拨打 +8657187654321?"
                                                  << "tel:+8657187654321";
        QTest::newRow("in a shadow tree") << "tel://035671561530"
                                          << "shadow"
                                          << "拨打 035671561530?"
                                          << "tel:035671561530";
    }
    void aTappedTelLinkGoesToTheTelephone()
    {
        QFETCH(QString, link);
        QFETCH(QString, where);
        QFETCH(QString, question);
        QFETCH(QString, dialled);
        QString callLink = linkHtml(link);
        if (where == QLatin1String("frame")) {
            // Another origin: the frame is a page of its own.
            QUrl frame = m_pages.url(QStringLiteral("/frame"));
            frame.setHost(QStringLiteral("localhost"));
            m_pages.page("/frame",
                         QStringLiteral("<body style='margin:0'>") + callLink + QStringLiteral("</body>"));
            callLink =
                QStringLiteral("<iframe src='%1' style='display:block;border:0;width:320px;height:150px'>"
                               "</iframe>")
                    .arg(frame.toString());
        } else if (where == QLatin1String("shadow")) {
            callLink =
                QStringLiteral("<div id='host'></div><script>"
                               "document.getElementById('host').attachShadow({mode: 'open'}).innerHTML = "
                               "\"%1\";</script>")
                    .arg(callLink);
        }
        m_pages.page("/shop", QStringLiteral("<title>微店</title><body style='margin:0'>") + callLink +
                                  QStringLiteral(
                                      "<a href='/cars' style='display:block;height:150px'>车源</a></body>") +
                                  DrawnMark);
        m_pages.page("/cars", QStringLiteral("<title>车源</title><p>在售车源</p>"));
        const int carsBefore = m_pages.requestCount("/cars");
        MicroShop micro(m_pages.url(QStringLiteral("/shop")));
        WeidianViewController *shop = micro.shop;
        QSignalSpy loaded(shop, &WeidianViewController::pageLoaded);
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loaded.takeFirst().at(0).toBool(), true);
        QVERIFY(shop->firstBaseView()); // the first visit's guide, tapped away
        QVERIFY(PhoneFixture::tap(shop->firstBaseView()));
        QTRY_VERIFY_WITH_TIMEOUT(!shop->firstBaseView(), LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(pageDrawn(shop->webView()), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(drawnAt(shop->webView(), QPoint(160, 75), LinkColour), 30000);
        ToastRecord::clear(); // what the taps below show

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75)));
        QTRY_VERIFY_WITH_TIMEOUT(callQuestion(), 30000);
        QCOMPARE(callQuestion()->message(), question);
        QCOMPARE(callQuestion()->buttonTitle(0), QStringLiteral("取消"));
        QCOMPARE(callQuestion()->buttonTitle(1), QStringLiteral("呼叫"));
        QVERIFY(UrlOpener::openedUrls().isEmpty());
        QVERIFY(PhoneFixture::tap(callQuestion()->button(1)));
        QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls(), QList<QUrl>{QUrl(dialled)}, 30000);
        QCOMPARE(UrlOpener::openedUrls().constFirst().path(QUrl::FullyDecoded), QUrl(dialled).path());
        QCOMPARE(shop->webView()->url(), m_pages.url(QStringLiteral("/shop")));

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 225)));
        QTRY_COMPARE_WITH_TIMEOUT(shop->webView()->url(), m_pages.url(QStringLiteral("/cars")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && loaded.last().at(0).toBool(), 30000);
        QCOMPARE(m_pages.requestCount("/cars"), carsBefore + 1);
        QCOMPARE(UrlOpener::openedUrls().size(), 1);
        // No load failed meanwhile: the call told the dealer of no failure, nor anything else.
        for (const QList<QVariant> &load : std::as_const(loaded))
            QVERIFY(load.at(0).toBool());
        QCOMPARE(ToastRecord::texts(), QStringList());
    }

    // A tap on a call link the dealer cannot be asked about is never dialled and never silent: a
    // tel: link of no phone number (letters, "javascript:" inside, user info, a query, more digits
    // than a phone number has, digits hidden after a run of spaces, an href too long to be read),
    // and a page's script that goes to a number it wrote after "tel://" (parsed, the number is a
    // host: no number is read back from it) say that the number cannot be read. A call link
    // tapped next is asked about with its own number.
    void aCallThatCannotBeReadIsToldSo_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("how"); // "link"; "script": a button whose script goes to the
            // address; "long": a link whose href the page's script
            // sets to the address and 10 MB of eights after it

        QTest::newRow("letters") << "tel:abc"
                                 << "link";
        QTest::newRow("javascript inside") << "tel:javascript:alert(1)"
                                           << "link";
        QTest::newRow("javascript after the number") << "tel:13800138000;javascript:alert(1)"
                                                     << "link";
        QTest::newRow("user info") << "tel://a@13800138000"
                                   << "link";
        QTest::newRow("a query") << "tel:13800138000?body=1"
                                 << "link";
        QTest::newRow("16 digits") << "tel:+86-138-0013-8000-123"
                                   << "link";
        QTest::newRow("a number and another after 300 spaces")
            << QStringLiteral("tel:19005550000") + QString(300, QLatin1Char(' ')) + QStringLiteral("10086")
            << "link";
        QTest::newRow("a number and 10 MB of digits") << "tel:13800138000"
                                                      << "long";
        QTest::newRow("a script, tel://") << "tel://2125551234"
                                          << "script";
        QTest::newRow("a script, tel:// with a plus") << "tel://+8613800138000"
                                                      << "script";
    }
    void aCallThatCannotBeReadIsToldSo()
    {
        QFETCH(QString, link);
        QFETCH(QString, how);
        QString first = linkHtml(link);
        if (how == QLatin1String("script")) {
            first =
                QStringLiteral("<button onclick=\"location.href='%1'\" "
                               "style='display:block;width:100%;height:150px;border:0;background:#00a000'>"
                               "拨打电话</button>")
                    .arg(link);
        } else if (how == QLatin1String("long")) {
            first = linkHtml(QStringLiteral("tel:")) +
                    QStringLiteral(
                        "<script>document.querySelector('a').href = '%1' + '8'.repeat(10 * 1024 * 1024);"
                        "</script>")
                        .arg(link);
        }
        m_pages.page("/unread",
                     QStringLiteral("<title>微店</title><body style='margin:0'>") + first +
                         QStringLiteral("<a href='tel:13800138000' style='display:block;height:150px'>"
                                        "客服电话</a></body>") +
                         DrawnMark);
        MicroShop micro(m_pages.url(QStringLiteral("/unread")));
        WeidianViewController *shop = micro.shop;
        showForTaps(shop, QPoint(160, 75));
        if (QTest::currentTestFailed())
            return;
        ToastRecord::clear(); // what the taps below show

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75)));
        QTRY_COMPARE_WITH_TIMEOUT(ToastRecord::texts(), QStringList{WebPage::unreadableCallText()}, 30000);
        QVERIFY(!callQuestion());
        QVERIFY(UrlOpener::openedUrls().isEmpty());

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 225)));
        QTRY_VERIFY_WITH_TIMEOUT(callQuestion(), 30000);
        QCOMPARE(callQuestion()->message(), QStringLiteral("拨打 13800138000?"));
        QVERIFY(PhoneFixture::tap(callQuestion()->button(1)));
        QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls(),
                                  QList<QUrl>{QUrl(QStringLiteral("tel:13800138000"))}, 30000);
        QCOMPARE(ToastRecord::texts(), QStringList{WebPage::unreadableCallText()});
        QCOMPARE(shop->webView()->url(), m_pages.url(QStringLiteral("/unread")));
    }

    // A call link the dealer did not tap for a call calls nothing: a page that keeps the tap of
    // its call link for itself (its handler on the link, or one on the window it added after the
    // page loaded, calls preventDefault) is left to it, and a page's script that clicks its call
    // link without his tap is not heard. Nothing is asked, dialled or told; a call link tapped next
    // is asked about with its own number, and alone.
    void aCallLinkNotTappedForACallCallsNothing_data()
    {
        QTest::addColumn<QString>("script"); // sets the title "留" once it has had the first link's click
        QTest::addColumn<bool>("tapFirst"); // the dealer taps the first link

        QTest::newRow("kept on the link") << "document.getElementById('kept').addEventListener('click', "
                                             "function (e) { e.preventDefault(); document.title = '留'; })"
                                          << true;
        QTest::newRow("kept on the window")
            << "window.addEventListener('click', function (e) {"
               " if (e.target.id === 'kept') { e.preventDefault(); document.title = '留'; } })"
            << true;
        QTest::newRow("clicked by the page's script")
            << "setTimeout(function () { document.getElementById('kept').click(); document.title = '留'; }, "
               "0)"
            << false;
    }
    void aCallLinkNotTappedForACallCallsNothing()
    {
        QFETCH(QString, script);
        QFETCH(bool, tapFirst);
        m_pages.page("/kept",
                     QStringLiteral("<title>微店</title><body style='margin:0'>"
                                    "<a id='kept' href='tel://2125551234' "
                                    "style='display:block;height:150px;background:#00a000'>拨打电话</a>"
                                    "<a href='tel:13800138000' style='display:block;height:150px'>"
                                    "客服电话</a><script>%1</script></body>")
                             .arg(script) +
                         DrawnMark);
        MicroShop micro(m_pages.url(QStringLiteral("/kept")));
        WeidianViewController *shop = micro.shop;
        QSignalSpy titles(shop->webView(), &WebView::titleChanged);
        showForTaps(shop, QPoint(160, 75));
        if (QTest::currentTestFailed())
            return;
        ToastRecord::clear(); // what the taps below show

        if (tapFirst)
            QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75)));
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QVariantList{QStringLiteral("留")}), 30000);
        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 225)));
        QTRY_VERIFY_WITH_TIMEOUT(callQuestion(), 30000);
        QCOMPARE(callQuestion()->message(), QStringLiteral("拨打 13800138000?"));
        QVERIFY(PhoneFixture::tap(callQuestion()->button(1)));
        QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls(),
                                  QList<QUrl>{QUrl(QStringLiteral("tel:13800138000"))}, 30000);
        QCOMPARE(ToastRecord::texts(), QStringList());
        QCOMPARE(shop->webView()->url(), m_pages.url(QStringLiteral("/kept")));
    }

    // A page that opens a new window from the dealer's tap: a window of a call is asked about as
    // any call and leaves the page as it was, whatever he answers (it left it blank); a window of
    // a web page opens in the same view, as on the phone.
    void aNewWindowOfTheDealersTap_data()
    {
        QTest::addColumn<QString>("open"); // the tapped link's onclick
        QTest::addColumn<QString>("question"); // empty: none
        QTest::addColumn<bool>("call");
        QTest::addColumn<QString>("then"); // the page the view shows then
        QTest::newRow("a call, 取消") << "window.open('tel:+8613900139000')"
                                      << "拨打 +8613900139000?" << false << "/opener";
        QTest::newRow("a call, 呼叫") << "window.open('tel:+8613900139000')"
                                      << "拨打 +8613900139000?" << true << "/opener";
        // A call the page sets in the window from outside has not the dealer's tap: not asked.
        QTest::newRow("a blank window sent to a call")
            << "var w = window.open('about:blank'); w.location.href = 'tel:13900139000'"
            << "" << false << "/opener";
        QTest::newRow("a web page") << "window.open('/opened')"
                                    << "" << false << "/opened";
        QTest::newRow("a page of data") << "window.open('data:text/html,<body style=background:#00a000>')"
                                        << "" << false << "/opener";
    }
    void aNewWindowOfTheDealersTap()
    {
        QFETCH(QString, open);
        QFETCH(QString, question);
        QFETCH(bool, call);
        QFETCH(QString, then);
        m_pages.page("/opened", QStringLiteral("<title>新页</title><body style='margin:0;background:#00a000'>"
                                               "<p style='height:300px'>新页</p></body>") +
                                    DrawnMark);
        m_pages.page("/opener",
                     QStringLiteral("<title>微店</title><body style='margin:0'>"
                                    "<a href='#' onclick=\"%1; return false\" "
                                    "style='display:block;height:150px;background:#00a000'>联系我们</a>"
                                    "<p style='height:300px'>欢迎光临本店</p></body>")
                             .arg(open) +
                         DrawnMark);
        MicroShop micro(m_pages.url(QStringLiteral("/opener")));
        WeidianViewController *shop = micro.shop;
        showForTaps(shop, QPoint(160, 75));
        if (QTest::currentTestFailed())
            return;
        ToastRecord::clear();

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75)));
        if (!question.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(callQuestion(), 30000);
            QCOMPARE(callQuestion()->message(), question);
            QVERIFY(PhoneFixture::tap(callQuestion()->button(call ? 1 : 0)));
            QTRY_VERIFY_WITH_TIMEOUT(!callQuestion(), LongWaitMs);
            if (call)
                QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls().size(), 1, 30000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(shop->webView()->url(), m_pages.url(then), 30000);
        // The page the view shows is drawn: the opener's link, or the new page's colour.
        QTRY_VERIFY_WITH_TIMEOUT(drawnAt(shop->webView(), QPoint(160, 75), LinkColour), 30000);
        if (then == QLatin1String("/opener"))
            QTRY_VERIFY_WITH_TIMEOUT(!drawnAt(shop->webView(), QPoint(160, 225), LinkColour), 30000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(drawnAt(shop->webView(), QPoint(160, 225), LinkColour), 30000);
        QCOMPARE(ToastRecord::texts(), QStringList());
        if (!call)
            QVERIFY(UrlOpener::openedUrls().isEmpty());
    }

    // A page opens no window by itself, as a browser blocks a pop-up: window.open at load gives it
    // none (null), and its own clicks on a link to a new window open nothing; the view keeps the
    // page alone. A link to a new window the dealer taps opens its page in the same view.
    void aPageOpensNoWindowByItself_data()
    {
        QTest::addColumn<QString>("script"); // at load; sets the title once done
        QTest::addColumn<QString>("title");
        QTest::newRow("blank windows") << "var opened = 0; for (var i = 0; i < 20; ++i)"
                                          " if (window.open('about:blank')) ++opened;"
                                          " document.title = '开了' + opened;"
                                       << "开了0";
        QTest::newRow("windows of a page") << "var opened = 0; for (var i = 0; i < 20; ++i)"
                                              " if (window.open('/opened')) ++opened;"
                                              " document.title = '开了' + opened;"
                                           << "开了0";
        QTest::newRow("its clicks on a link to a new window")
            << "for (var i = 0; i < 20; ++i) document.getElementById('own').click(); document.title = '点了';"
            << "点了";
    }
    void aPageOpensNoWindowByItself()
    {
        QFETCH(QString, script);
        QFETCH(QString, title);
        m_pages.page("/opened", QStringLiteral("<title>新页</title><p>新页</p>"));
        m_pages.page("/tapped", QStringLiteral("<title>点开</title><p>点开</p>"));
        m_pages.page(
            "/popups",
            QStringLiteral("<title>微店</title><body style='margin:0'>"
                           "<a href='/tapped' target='_blank' "
                           "style='display:block;height:150px;background:#00a000'>新窗口</a>"
                           "<a id='own' href='/opened' target='_blank' style='display:none'>自己点</a>"
                           "<script>%1</script></body>")
                    .arg(script) +
                DrawnMark);
        MicroShop micro(m_pages.url(QStringLiteral("/popups")));
        WeidianViewController *shop = micro.shop;
        QSignalSpy titles(shop->webView(), &WebView::titleChanged);
        showForTaps(shop, QPoint(160, 75));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(
            !titles.isEmpty() && titles.last().at(0).toString() != QStringLiteral("微店"), 30000);
        QCOMPARE(titles.last().at(0).toString(), title);
        QCOMPARE(enginePages(shop->webView()), 1);
        ToastRecord::clear();
        const int tappedBefore = m_pages.requestCount("/tapped");
        const int openedBefore = m_pages.requestCount("/opened");

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75)));
        QTRY_COMPARE_WITH_TIMEOUT(shop->webView()->url(), m_pages.url(QStringLiteral("/tapped")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QVariantList{QStringLiteral("点开")}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(enginePages(shop->webView()), 1, LongWaitMs);
        QCOMPARE(m_pages.requestCount("/tapped"), tappedBefore + 1);
        QCOMPARE(m_pages.requestCount("/opened"), openedBefore);
        QCOMPARE(ToastRecord::texts(), QStringList());
    }

    // A window the page opens from the dealer's tap and never sends anywhere does not live on: it
    // goes when the page opens the next one (the page sees it closed) and when the page loads
    // another page. Each tap opens one; the view keeps two pages of the engine at most.
    void aWindowOfTheDealersTapGoesWithItsUse()
    {
        m_pages.page("/tapped", QStringLiteral("<title>点开</title><p>点开</p>"));
        m_pages.page(
            "/blank",
            QStringLiteral(
                "<title>-</title><body style='margin:0'>"
                "<a href='#' onclick=\"windows.push(window.open('about:blank')); return false\" "
                "style='display:block;height:150px;background:#00a000'>空白窗口</a>"
                "<a href='/tapped' target='_blank' style='display:block;height:150px'>新窗口</a>"
                "<script>var windows = []; setInterval(function () {"
                " document.title = windows.map(function (w) { return !w ? '无' : w.closed ? '关' : '开'; })"
                ".join('') || '-'; }, 50)</script></body>") +
                DrawnMark);
        MicroShop micro(m_pages.url(QStringLiteral("/blank")));
        WeidianViewController *shop = micro.shop;
        QSignalSpy titles(shop->webView(), &WebView::titleChanged);
        showForTaps(shop, QPoint(160, 75));
        if (QTest::currentTestFailed())
            return;
        const auto titleIs = [&](const QString &title) {
            return !titles.isEmpty() && titles.last().at(0).toString() == title;
        };

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75)));
        QTRY_VERIFY_WITH_TIMEOUT(titleIs(QStringLiteral("开")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(enginePages(shop->webView()), 2, LongWaitMs);
        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75)));
        QTRY_VERIFY_WITH_TIMEOUT(titleIs(QStringLiteral("关开")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(enginePages(shop->webView()), 2, LongWaitMs);

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 225)));
        QTRY_COMPARE_WITH_TIMEOUT(shop->webView()->url(), m_pages.url(QStringLiteral("/tapped")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(enginePages(shop->webView()), 1, LongWaitMs);
        QVERIFY(UrlOpener::openedUrls().isEmpty());
    }

    // A tapped call link whose page stops the tap on its way (stopPropagation: on the link, on an
    // element around it as the tap goes down or comes back up, on the document) without keeping
    // it is still the dealer's call of the number the page wrote: it is asked about as written,
    // once, and nothing is told (the browser's own reading of the link, "tel://" and a host, would
    // be unreadable). One that the page keeps as well (preventDefault) calls nothing. In the page
    // and in a frame of another origin alike; the page says when its handler has had the tap
    // (the title "留"), and a call link tapped next is asked about with its own number, alone.
    void aCallLinkStoppedOnItsWayIsAskedAsWritten_data()
    {
        QTest::addColumn<QString>("where"); // "page" or "frame"
        QTest::addColumn<QString>("handler"); // adds the page's click handler that stops the tap
        QTest::addColumn<bool>("asked");

        const QList<std::pair<const char *, QString>> stops{
            {"on the link", QStringLiteral("byId('call').addEventListener('click', function (e) { %1 })")},
            {"around it, going up",
             QStringLiteral("byId('around').addEventListener('click', function (e) { %1 })")},
            {"around it, going down",
             QStringLiteral("byId('around').addEventListener('click', function (e) { %1 }, true)")},
            {"on the document", QStringLiteral("document.addEventListener('click', function (e) { %1 })")},
        };
        for (const char *where : {"page", "frame"}) {
            for (const auto &[name, handler] : stops) {
                QTest::addRow("%s, stopped %s", where, name)
                    << where << handler.arg(QStringLiteral("e.stopPropagation(); told();")) << true;
            }
            QTest::addRow("%s, kept and stopped on the link", where)
                << where
                << stops.at(0).second.arg(QStringLiteral("e.preventDefault(); e.stopPropagation(); told();"))
                << false;
            QTest::addRow("%s, kept and stopped around it, going down", where)
                << where
                << stops.at(2).second.arg(QStringLiteral("e.preventDefault(); e.stopPropagation(); told();"))
                << false;
        }
    }
    void aCallLinkStoppedOnItsWayIsAskedAsWritten()
    {
        QFETCH(QString, where);
        QFETCH(QString, handler);
        QFETCH(bool, asked);
        // The stopping page: its call link in an element around it; told() reports to the top page.
        const QString stopping =
            QStringLiteral("<div id='around'>"
                           "<a id='call' href='tel://+8615987654321' "
                           "style='display:block;height:150px;background:#00a000'>拨打电话</a></div>"
                           "<script>function byId(id) { return document.getElementById(id); }"
                           "function told() { window.top.postMessage('留', '*'); } %1</script>")
                .arg(handler);
        const QUrl page = pageOverACallLink("/stopped", "/stopping", where, stopping);
        MicroShop micro(page);
        WeidianViewController *shop = micro.shop;
        QSignalSpy titles(shop->webView(), &WebView::titleChanged);
        showForTaps(shop, QPoint(160, 75));
        if (QTest::currentTestFailed())
            return;
        ToastRecord::clear(); // what the taps below show

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75)));
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QVariantList{QStringLiteral("留")}), 30000);
        QList<QUrl> dialled;
        if (asked) {
            answerCall(QStringLiteral("拨打 +8615987654321?"), QUrl(QStringLiteral("tel:+8615987654321")),
                       dialled);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY_WITH_TIMEOUT(!callQuestion(), LongWaitMs);
        }
        callLinkBelowIsAskedAlone(shop, dialled, page);
    }

    // A link the page's handlers change as the dealer taps it is called, or followed, as it is once
    // they are done with the tap, as a browser does: a call link given another number, or filled in,
    // calls that number (asked about as written, also after "tel://"); a web link made a call link
    // is asked about as a call; a call link made a web link opens that page and calls nothing; one
    // whose href is taken away is no link and does nothing. Whichever of the page's handlers
    // changes it (on the link, on the window as the tap goes down, one that also stops the tap), in
    // the page and in a frame of another origin alike; the page says when its handler has had the
    // tap (the title "留"), and a call link tapped next is asked about with its own number, alone.
    void aLinkIsCalledAsThePageLeavesIt_data()
    {
        QTest::addColumn<QString>("where"); // "page" or "frame"
        QTest::addColumn<QString>("href"); // the link as the page wrote it
        QTest::addColumn<QString>("handler"); // adds the page's click handler, `link` the link
        QTest::addColumn<QString>("question"); // empty: none
        QTest::addColumn<QString>("dialled"); // empty: none
        QTest::addColumn<QString>("then"); // the page the view shows then

        const QString onLink = QStringLiteral("link.addEventListener('click', function (e) { %1; told(); })");
        const QString goingDown =
            QStringLiteral("window.addEventListener('click', function (e) { %1; told(); }, true)");
        const QString onLinkStopped = QStringLiteral(
            "link.addEventListener('click', function (e) { %1; e.stopPropagation(); told(); })");
        const QString another = QStringLiteral("link.href = 'tel:13912345678'");
        const QString asWritten = QStringLiteral("link.href = 'tel://+86-139-1234-5678'");
        for (const char *where : {"page", "frame"}) {
            QTest::addRow("%s, a call link given another number", where)
                << where << "tel:15987654321" << onLink.arg(another) << "拨打 13912345678?"
                << "tel:13912345678"
                << "/rewritten";
            QTest::addRow("%s, an empty call link filled in", where)
                << where << "tel:" << onLink.arg(asWritten) << "拨打 +8613912345678?"
                << "tel:+8613912345678"
                << "/rewritten";
            QTest::addRow("%s, a link to # made a call link", where)
                << where << "#" << onLink.arg(asWritten) << "拨打 +8613912345678?"
                << "tel:+8613912345678"
                << "/rewritten";
            QTest::addRow("%s, a call link whose href is taken away", where)
                << where << "tel:15987654321" << onLink.arg(QStringLiteral("link.removeAttribute('href')"))
                << ""
                << ""
                << "/rewritten";
        }
        QTest::newRow("page, a call link given another number as the tap goes down")
            << "page"
            << "tel:15987654321" << goingDown.arg(another) << "拨打 13912345678?"
            << "tel:13912345678"
            << "/rewritten";
        QTest::newRow("page, a call link given another number and stopped")
            << "page"
            << "tel:15987654321" << onLinkStopped.arg(another) << "拨打 13912345678?"
            << "tel:13912345678"
            << "/rewritten";
        QTest::newRow("page, a web link made a call link")
            << "page"
            << "/next" << onLink.arg(asWritten) << "拨打 +8613912345678?"
            << "tel:+8613912345678"
            << "/rewritten";
        QTest::newRow("page, a call link made a web link")
            << "page"
            << "tel:15987654321" << onLink.arg(QStringLiteral("link.href = '/next'")) << ""
            << ""
            << "/next";
    }
    void aLinkIsCalledAsThePageLeavesIt()
    {
        QFETCH(QString, where);
        QFETCH(QString, href);
        QFETCH(QString, handler);
        QFETCH(QString, question);
        QFETCH(QString, dialled);
        QFETCH(QString, then);
        // The changing page: its link and its handler; told() reports to the top page.
        const QString changing =
            QStringLiteral("<a id='call' href='%1' style='display:block;height:150px;background:#00a000'>"
                           "拨打电话</a><script>var link = document.getElementById('call');"
                           "function told() { window.top.postMessage('留', '*'); } %2</script>")
                .arg(href, handler);
        m_pages.page("/next", QStringLiteral("<title>下一页</title><p>下一页</p>"));
        const QUrl page = pageOverACallLink("/rewritten", "/changing", where, changing);
        MicroShop micro(page);
        WeidianViewController *shop = micro.shop;
        QSignalSpy titles(shop->webView(), &WebView::titleChanged);
        showForTaps(shop, QPoint(160, 75));
        if (QTest::currentTestFailed())
            return;
        ToastRecord::clear(); // what the taps below show

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75)));
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QVariantList{QStringLiteral("留")}), 30000);
        QList<QUrl> dialledUrls;
        if (!question.isEmpty()) {
            answerCall(question, QUrl(dialled), dialledUrls);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY_WITH_TIMEOUT(!callQuestion(), LongWaitMs);
        }
        if (then != QLatin1String("/rewritten")) {
            QTRY_COMPARE_WITH_TIMEOUT(shop->webView()->url(), m_pages.url(then), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QVariantList{QStringLiteral("下一页")}), 30000);
            QVERIFY(!callQuestion());
            QVERIFY(UrlOpener::openedUrls().isEmpty());
            QCOMPARE(ToastRecord::texts(), QStringList());
            return;
        }
        callLinkBelowIsAskedAlone(shop, dialledUrls, page);
    }

    // One tap of the dealer gives a page one call at most: a page that calls a number of its
    // choosing every 100 ms (clicking a hidden call link, and in turn going to a tel: address from
    // its script) gets nothing before his tap, and after his tap on its plain text one question,
    // however he answers it, for as long as his tap counts in the engine (its user activation, a
    // few seconds; the page tells in its title whether its calls come while it counts). A call
    // link he taps afterwards on the page that only clicks is asked about with its own number (on
    // the page that also goes to tel: addresses his tap is the page's too, and which call comes
    // first is the page's to choose).
    void oneTapGivesThePageOneQuestion_data()
    {
        QTest::addColumn<QString>("call"); // the page's script, with the address in `address`
        QTest::addColumn<bool>("linkAfter");
        QTest::newRow("clicking a hidden call link")
            << "var hidden = document.getElementById('hidden'); hidden.href = address; hidden.click();"
            << true;
        QTest::newRow("clicking it and going to a tel: address in turn")
            << "if (clicks % 2) { var hidden = document.getElementById('hidden'); hidden.href = address;"
               " hidden.click(); } else location.href = address;"
            << false;
    }
    void oneTapGivesThePageOneQuestion()
    {
        QFETCH(QString, call);
        QFETCH(bool, linkAfter);
        m_pages.page(
            "/clicker",
            QStringLiteral("<title>0</title><body style='margin:0'>"
                           "<p style='height:300px;margin:0;font-size:20px'>欢迎光临本店,诚信经营</p>"
                           "<a id='hidden' href='tel:19005550000' style='display:none'>隐藏</a>"
                           "<a href='tel:13800138000' "
                           "style='display:block;height:150px;background:#00a000'>客服电话</a>"
                           "<script>var clicks = 0; setInterval(function () {"
                           " ++clicks; var address = 'tel:1900555' + ('000' + clicks).slice(-4);"
                           " document.title = clicks + (navigator.userActivation.isActive ? '+' : '-'); %1"
                           " }, 100)</script></body>")
                    .arg(call) +
                DrawnMark);
        MicroShop micro(m_pages.url(QStringLiteral("/clicker")));
        WeidianViewController *shop = micro.shop;
        QSignalSpy titles(shop->webView(), &WebView::titleChanged);
        showForTaps(shop, QPoint(160, 375));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(titles.size() >= 5, 30000); // the page's clicks before any tap
        QVERIFY(!callQuestion());
        ToastRecord::clear();

        titles.clear();
        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 100))); // the page's text
        // Every question shown is answered, until the page has called while the tap counted and
        // then ten times once it no longer did (a call's question comes after the page's title
        // has told of it).
        const auto callsSinceCounting = [&] {
            bool counted = false;
            int since = 0;
            for (const QList<QVariant> &title : std::as_const(titles)) {
                const bool counting = title.at(0).toString().endsWith(QLatin1Char('+'));
                counted = counted || counting;
                since = counted && !counting ? since + 1 : 0;
            }
            return since;
        };
        int questions = 0;
        while (callsSinceCounting() < 10) {
            QVERIFY(QTest::qWaitFor([&] { return callQuestion() || callsSinceCounting() >= 10; }, 60000));
            if (!callQuestion())
                continue;
            ++questions;
            QVERIFY(PhoneFixture::tap(callQuestion()->button(0)));
            QTRY_VERIFY_WITH_TIMEOUT(!callQuestion(), LongWaitMs);
        }
        // The page's clicks alone bring their one question; where it also goes to tel: addresses,
        // one at most.
        QVERIFY2(questions <= 1, qPrintable(QString::number(questions)));
        if (linkAfter)
            QCOMPARE(questions, 1);
        QVERIFY(UrlOpener::openedUrls().isEmpty());
        if (!linkAfter)
            return;

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 375)));
        QTRY_VERIFY_WITH_TIMEOUT(callQuestion(), 30000);
        QCOMPARE(callQuestion()->message(), QStringLiteral("拨打 13800138000?"));
        QVERIFY(PhoneFixture::tap(callQuestion()->button(1)));
        QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls(),
                                  QList<QUrl>{QUrl(QStringLiteral("tel:13800138000"))}, 30000);
        QCOMPARE(ToastRecord::texts(), QStringList());
    }

    // A press of the dealer lets a page's call through only while it counts as his: one that made
    // no call (a tap on the page's text, a space typed in its field) no longer does once he types
    // letters, turns the wheel, or the press's time is over (set short here), though the engine
    // would let the page's call through then (the page's title tells: "叫了+"). The page's call,
    // by going to a tel: address or by clicking a hidden call link, is not asked about; a call link
    // tapped next is asked about with its own number, alone.
    void aPressThatMadeNoCallEnds_data()
    {
        QTest::addColumn<QString>("call"); // the page's script that calls
        QTest::addColumn<QString>("after"); // "letters", "a space, then letters", "the wheel", "its time"

        const QList<std::pair<const char *, QString>> calls{
            {"going to a tel: address", QStringLiteral("location.href = 'tel:19005550001'")},
            {"clicking a call link", QStringLiteral("document.getElementById('hidden').click()")},
        };
        for (const auto &[how, call] : calls) {
            for (const char *after : {"letters", "a space, then letters", "the wheel", "its time"})
                QTest::addRow("%s after %s", how, after) << call << after;
        }
    }
    void aPressThatMadeNoCallEnds()
    {
        QFETCH(QString, call);
        QFETCH(QString, after);
        const bool itsTime = after == QLatin1String("its time");
        const int lifespanMs = 200;
        if (itsTime)
            EngineWebView::setPressLifespanMs(lifespanMs);
        // The page calls once: on the first letter typed, at the first turn of the wheel, or some
        // time after the dealer's tap on its text, past the press's time.
        QString when;
        if (after == QLatin1String("the wheel"))
            when = QStringLiteral("window.addEventListener('wheel', call);");
        else if (itsTime)
            when = QStringLiteral("document.getElementById('text').addEventListener('click', function () {"
                                  " setTimeout(call, %1); });")
                       .arg(lifespanMs + 100);
        else
            when = QStringLiteral("document.addEventListener('keydown', function (e) {"
                                  " if (/^[a-z]$/.test(e.key)) call(); });");
        m_pages.page(
            "/waiting",
            QStringLiteral(
                "<title>0</title><body style='margin:0'>"
                "<p id='text' style='height:150px;margin:0;font-size:20px'>欢迎光临本店,诚信经营</p>"
                "<input id='field' style='display:block;box-sizing:border-box;width:100%;height:60px;"
                "margin:0'>"
                "<a id='hidden' href='tel:19005550001' style='display:none'>隐藏</a>"
                "<a href='tel:13800138000' style='display:block;height:150px;background:#00a000'>"
                "客服电话</a>"
                "<script>var called = false; function call() { if (called) return; called = true;"
                " document.title = '叫了' + (navigator.userActivation.isActive ? '+' : '-'); %1 }"
                " %2</script></body>")
                    .arg(call, when) +
                DrawnMark);
        MicroShop micro(m_pages.url(QStringLiteral("/waiting")));
        WeidianViewController *shop = micro.shop;
        QSignalSpy titles(shop->webView(), &WebView::titleChanged);
        showForTaps(shop, QPoint(160, 285));
        if (QTest::currentTestFailed())
            return;
        LogLines log;
        ToastRecord::clear(); // what the taps below show

        if (after == QLatin1String("a space, then letters")) {
            QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 180))); // the field
            QVERIFY(typeOnPage(shop->webView(), QStringLiteral(" ")));
        } else {
            QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 75))); // the page's text
        }
        if (after == QLatin1String("the wheel"))
            QVERIFY(turnWheelOnPage(shop->webView(), QPoint(160, 75)));
        else if (!itsTime)
            QVERIFY(typeOnPage(shop->webView(), QStringLiteral("abc")));
        QTRY_VERIFY_WITH_TIMEOUT(
            !titles.isEmpty() && titles.last().at(0).toString().startsWith(QStringLiteral("叫了")), 30000);
        // The engine would let the call through: only the press no longer counts.
        QCOMPARE(titles.last().at(0).toString(), QStringLiteral("叫了+"));
        QTRY_VERIFY_WITH_TIMEOUT(
            log.contains(
                QStringLiteral("a page's call was not asked about: no press of the dealer counts for it")) ||
                callQuestion(),
            30000);
        if (ui::AlertView *asked = callQuestion())
            QFAIL(qPrintable(QStringLiteral("asked: ") + asked->message()));

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 285)));
        QTRY_VERIFY_WITH_TIMEOUT(callQuestion(), 30000);
        QCOMPARE(callQuestion()->message(), QStringLiteral("拨打 13800138000?"));
        QVERIFY(PhoneFixture::tap(callQuestion()->button(1)));
        QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls(),
                                  QList<QUrl>{QUrl(QStringLiteral("tel:13800138000"))}, 30000);
        QCOMPARE(ToastRecord::texts(), QStringList());
    }

    // A page whose script goes to a tel: address on a timer: the engine lets it through once the
    // dealer has tapped the page (its plain text, no link), and the phone then asks before any
    // call; nothing is dialled until "呼叫", and "取消" dials nothing while the page goes on.
    void aPagesCallIsAskedAbout_data()
    {
        QTest::addColumn<bool>("call");
        QTest::newRow("呼叫") << true;
        QTest::newRow("取消") << false;
    }
    void aPagesCallIsAskedAbout()
    {
        QFETCH(bool, call);
        m_pages.page("/dialler",
                     QStringLiteral("<title>0</title><body style='margin:0'>"
                                    "<p style='height:300px;font-size:20px'>欢迎光临本店,诚信经营</p>"
                                    "<script>var ticks = 0; setInterval(function () {"
                                    " location.href = 'tel:13800138000'; document.title = String(++ticks);"
                                    " }, 200)</script></body>") +
                         DrawnMark);
        MicroShop micro(m_pages.url(QStringLiteral("/dialler")));
        WeidianViewController *shop = micro.shop;
        showForTaps(shop, std::nullopt);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!callQuestion());

        QVERIFY(PhoneFixture::tap(shop->webView(), QPoint(160, 100))); // the page's text
        QTRY_VERIFY_WITH_TIMEOUT(callQuestion(), 30000);
        QCOMPARE(callQuestion()->message(), QStringLiteral("拨打 13800138000?"));
        QVERIFY(UrlOpener::openedUrls().isEmpty());
        QSignalSpy titles(shop->webView(), &WebView::titleChanged);
        QVERIFY(titles.wait(LongWaitMs)); // the page's timer goes on while the dealer is asked
        QVERIFY(UrlOpener::openedUrls().isEmpty());

        QVERIFY(PhoneFixture::tap(callQuestion()->button(call ? 1 : 0)));
        if (call) {
            QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls(),
                                      QList<QUrl>{QUrl(QStringLiteral("tel:13800138000"))}, 30000);
        } else {
            // Some more rounds of the page's timer, each a call it asks for: none is dialled.
            titles.clear();
            QTRY_VERIFY_WITH_TIMEOUT(titles.size() >= 3, 30000);
            QVERIFY(UrlOpener::openedUrls().isEmpty());
        }
        QCOMPARE(shop->webView()->url(), m_pages.url(QStringLiteral("/dialler")));
    }

    // A scanned address behind a password (HTTP basic authentication) is asked for once: the
    // question is refused, the page fails and the dealer is told.
    void aPasswordProtectedAddressFailsAtOnce()
    {
        m_pages.answer("/private", 401, QByteArrayLiteral("<h1>401 Authorization Required</h1>"),
                       {{QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Basic realm=\"desk\"")}});
        ScannedPage page(m_pages.url(QStringLiteral("/private")));
        QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("加载失败")), 60000);
        QCOMPARE(m_pages.requestCount("/private"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!page.screen->loadingView() || !page.screen->loadingView()->isShown(),
                                 LongWaitMs);
        QVERIFY(desktopWindows(page.phone.window).isEmpty());
    }

    // The scanned address's screen (and what it shares) takes the title of a page that loaded,
    // never the title of the engine's error page or of a server's error reply.
    void onlyALoadedPageRenamesTheScreen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pageTitle"); // what the web view reports
        QTest::addColumn<bool>("loads");
        QTest::newRow("no server") << ""
                                   << "127.0.0.1" << false;
        QTest::newRow("a server's error") << "/gone"
                                          << "找不到页面" << false;
        QTest::newRow("a page") << "/car"
                                << "帕萨特 16.8万" << true;
    }
    void onlyALoadedPageRenamesTheScreen()
    {
        QFETCH(QString, path);
        QFETCH(QString, pageTitle);
        QFETCH(bool, loads);
        m_pages.answer("/gone", 404, QStringLiteral("<title>找不到页面</title><p>404</p>").toUtf8());
        m_pages.page("/car", QStringLiteral("<title>帕萨特 16.8万</title><p>车源</p>"));
        QUrl address = m_pages.url(path);
        if (path.isEmpty()) {
            QTcpServer closed; // a port nobody listens on any more
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
        }
        ScannedPage page(address);
        QSignalSpy titles(page.screen->showWebView(), &WebView::titleChanged);
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QVariantList{pageTitle}), 60000);
        if (loads) {
            QTRY_COMPARE_WITH_TIMEOUT(page.screen->title(), pageTitle, LongWaitMs);
            QCOMPARE(page.screen->shareTitle(), pageTitle);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("加载失败")), 30000);
            QCOMPARE(page.screen->title(), QStringLiteral("Morvaline"));
            QCOMPARE(page.screen->shareTitle(), QString());
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_WebPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WebPages.moc"
