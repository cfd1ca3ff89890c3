// The scanner and the scan result against the local service: codes made by qrencode are put in
// a frame folder and read through the real reader; what each kind of text opens; the web-desk
// sign-in panel's confirm through its real button (success, refusal, no credentials, dead port,
// a host not listed); the 2.0 s return cancelled once the dealer left; the client id kept out
// of the log.
#include "shell/scan/CodeReaderView.h"
#include "shell/scan/SaoMiaoLoginViewController.h"
#include "shell/scan/SaoMiaoZhuShouViewController.h"

#include "platform/AnalyticsClient.h"
#include "platform/FolderFrameSource.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "tests/support/AppFixture.h"
#include "tests/support/CodeImages.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/BarButtonItem.h"
#include "ui/FakeWebView.h"
#include "ui/ImageView.h"
#include "ui/ManualScheduler.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {
SimHarness *s_harness = nullptr;

QString webDeskCode(const QString &loginUrl, const QString &clientId)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("login")},
                                                       {QStringLiteral("loginurl"), loginUrl},
                                                       {QStringLiteral("clientid"), clientId},
                                                       {QStringLiteral("equipmentnumber"), QString()}})
                                 .toJson(QJsonDocument::Compact));
}

// Every line written to the log while it lives.
class LogRecorder
{
public:
    LogRecorder() { s_previous = qInstallMessageHandler(&LogRecorder::record); }
    ~LogRecorder() { qInstallMessageHandler(s_previous); }
    static QStringList lines()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker lock(&s_mutex);
            s_lines.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

// The home screen's stack with the scanner pushed on it; its reader plays a frame folder one
// frame at a time.
struct ScanStack
{
    explicit ScanStack(const QString &folder)
    {
        home = new ui::ViewController;
        home->setTitle(QStringLiteral("home"));
        nav = new ui::NavigationController(home);
        phone.window->setRootViewController(nav);
        source = new FolderFrameSource(folder, 0);
        scanner = new SaoMiaoZhuShouViewController(source);
        nav->pushViewController(scanner, false);
        clock.advance(100); // the scan starts 0.05 s after the scanner appears
    }

    // Reads the next frame; true when a code was found in it.
    bool readNextFrame()
    {
        QSignalSpy checked(scanner->readerView(), &CodeReaderView::frameChecked);
        if (!source->deliverNextFrame())
            return false;
        if (!checked.wait(LongWaitMs))
            return false;
        return checked.first().at(0).toInt() > 0;
    }

    // Reads a frame with a code and lets the 1.0 s hand-on pass: the result screen on top.
    SaoMiaoLoginViewController *scanToResult()
    {
        if (!readNextFrame())
            return nullptr;
        clock.advance(SaoMiaoZhuShouViewController::HandOnMs);
        return qobject_cast<SaoMiaoLoginViewController *>(nav->topViewController());
    }

    ui::ManualScheduler clock;
    PhoneFixture phone;
    ui::ViewController *home = nullptr;
    ui::NavigationController *nav = nullptr;
    FolderFrameSource *source = nullptr;
    SaoMiaoZhuShouViewController *scanner = nullptr;
};
} // namespace

class tst_ScanScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        s_harness = new SimHarness;
        QVERIFY2(s_harness->start(), qPrintable(s_harness->errorString()));
    }
    void cleanupTestCase() { delete s_harness; }

    void init()
    {
        m_home = std::make_unique<FreshHome>();
        m_frames = m_home->path() + QStringLiteral("/frames");
        QVERIFY(QDir().mkpath(m_frames));
        UrlOpener::clearOpenedUrls();
        AnalyticsClient::instance()->clearEvents();
        ToastRecord::clear();
    }
    void cleanup()
    {
        Settings::setOverride(Settings::WebDeskHosts, s_harness->hostText());
        m_home.reset();
    }

    void theScannerLooksAsItShould()
    {
        ScanStack stack(m_frames);
        SaoMiaoZhuShouViewController *scanner = stack.scanner;
        QCOMPARE(scanner->title(), QStringLiteral("扫码助手"));
        QCOMPARE(scanner->readerView()->geometry(), QRect(40, 100, 240, 240));
        // Corner marks of 26 stand out of the window by 3 on both sides.
        const QList<QPair<int, QRect>> corners = {{1001, QRect(37, 97, 26, 26)},
                                                  {1002, QRect(257, 97, 26, 26)},
                                                  {1003, QRect(37, 317, 26, 26)},
                                                  {1004, QRect(257, 317, 26, 26)}};
        for (const auto &corner : corners) {
            auto *mark = ui::viewWithTag<ui::ImageView>(scanner->view(), corner.first);
            QVERIFY(mark);
            QCOMPARE(mark->geometry(), corner.second);
            QVERIFY(mark->hasImage());
        }
        ui::ImageView *line = scanner->scannerLine();
        QCOMPARE(line->x() + line->width() / 2, 160);
        // Its vertical centre starts on the window's top edge.
        QCOMPARE(line->y() - scanner->scanLineOffset() + line->height() / 2, 100);
        QVERIFY(line->hasImage());

        // The line sweeps the window once every 3.0 s and waits at the bottom in between (the
        // stack is 0.1 s into the first sweep).
        QVERIFY(scanner->readerView()->isReading());
        stack.clock.advance(1400);
        QVERIFY(qAbs(scanner->scanLineOffset() - 120) <= 8);
        stack.clock.advance(1450);
        QVERIFY(scanner->scanLineOffset() >= 230);
        stack.clock.advance(100);
        QVERIFY(scanner->scanLineOffset() <= 10);
    }

    void eachKindOfCodeOpensItsResult_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        const QByteArray listed =
            webDeskCode(s_harness->hostText() + QStringLiteral("/webdesk/login"), QStringLiteral("c-1"))
                .toUtf8();
        const QByteArray unlisted =
            webDeskCode(QStringLiteral("evil.example.com/webdesk/login"), QStringLiteral("c-2")).toUtf8();
        QTest::newRow("web-desk code, listed host") << listed << int(ScannedText::WebDeskSignIn) << QString();
        QTest::newRow("web-desk code, unlisted host")
            << unlisted << int(ScannedText::WebDeskSignIn) << QString();
        QTest::newRow("web address") << QByteArray("https://m.example.com/car/12.html")
                                     << int(ScannedText::WebAddress)
                                     << QStringLiteral("https://m.example.com/car/12.html");
        QTest::newRow("other text") << QStringLiteral("京A12345 黑色帕萨特 2013款").toUtf8()
                                    << int(ScannedText::PlainText)
                                    << QStringLiteral("京A12345 黑色帕萨特 2013款");
        QTest::newRow("ftp address") << QByteArray("ftp://files.example.com/a.zip")
                                     << int(ScannedText::PlainText)
                                     << QStringLiteral("ftp://files.example.com/a.zip");
        // GBK bytes, not UTF-8: shown as the text the reader made of them.
        QTest::newRow("not utf-8") << QByteArray::fromHex("d6d0cec4c6fbb3b5") << int(ScannedText::PlainText)
                                   << QString();
    }
    void eachKindOfCodeOpensItsResult()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QString error;
        const QImage code = CodeImages::qr(payload, 5, &error);
        QVERIFY2(!code.isNull(), qPrintable(error));
        QVERIFY(CodeImages::save(CodeImages::cameraFrame(code), m_frames + QStringLiteral("/frame.png")));

        ScanStack stack(m_frames);
        QSignalSpy read(stack.scanner, &SaoMiaoZhuShouViewController::codeRead);
        QVERIFY(stack.readNextFrame());
        QCOMPARE(read.size(), 1);
        // Read: the reader stops, the line hides, and the result waits 1.0 s.
        QVERIFY(!stack.scanner->readerView()->isReading());
        QVERIFY(ui::isHidden(stack.scanner->scannerLine()));
        stack.clock.advance(900);
        QCOMPARE(stack.nav->topViewController(), stack.scanner);
        stack.clock.advance(100);
        auto *result = qobject_cast<SaoMiaoLoginViewController *>(stack.nav->topViewController());
        QVERIFY(result);
        QCOMPARE(result->webUrl(), stack.scanner->resultURL());
        QCOMPARE(result->showScanType(), kind);
        QCOMPARE(result->title(), QStringLiteral("Morvaline"));

        switch (kind) {
        case ScannedText::WebDeskSignIn:
            QCOMPARE(result->loginButton()->title(), SaoMiaoLoginViewController::readyTitle());
            QCOMPARE(result->stateLabel()->text(), SaoMiaoLoginViewController::preparingText());
            QCOMPARE(result->loginButton()->geometry(), QRect(40, 363, 240, 40));
            QCOMPARE(result->pcImageView()->geometry(), QRect(60, 108, 200, 110));
            QCOMPARE(result->stateLabel()->geometry(), QRect(20, 253, 280, 20));
            break;
        case ScannedText::WebAddress: {
            auto *web = qobject_cast<FakeWebView *>(result->showWebView());
            QVERIFY(web);
            QCOMPARE(web->loadedUrls(), QList<QUrl>{QUrl(shown)});
            QCOMPARE(web->geometry(), result->view()->rect());
            QVERIFY(result->loadingView() && result->loadingView()->isShown());
            web->finishLoad(false);
            QCOMPARE(ToastRecord::lastMessage(), QStringLiteral("加载失败"));
            stack.clock.advance(400);
            QVERIFY(!result->loadingView() || !result->loadingView()->isShown());
            // Links lead to web pages only.
            QVERIFY(!web->clickLink(QUrl(QStringLiteral("file:///etc/passwd"))));
            QVERIFY(!web->clickLink(QUrl(QStringLiteral("javascript:alert(1)"))));
            QVERIFY(web->clickLink(QUrl(QStringLiteral("https://m.example.com/next"))));
            // No share marker: no "更多".
            QVERIFY(!result->navigationItem()->rightBarButtonItem());
            break;
        }
        case ScannedText::PlainText:
            QVERIFY(result->showTextLabel());
            if (!shown.isEmpty())
                QCOMPARE(result->showTextLabel()->text(), shown);
            QVERIFY(!result->showTextLabel()->text().isEmpty());
            QCOMPARE(result->showTextLabel()->geometry().topLeft(), QPoint(0, 0));
            QCOMPARE(result->showTextLabel()->width(), 320);
            break;
        }
    }

    void aFrameWithoutACodeKeepsTheScannerReading()
    {
        QImage blank(1280, 720, QImage::Format_RGB32);
        blank.fill(QColor(0x80, 0x80, 0x80));
        QVERIFY(CodeImages::save(blank, m_frames + QStringLiteral("/blank.png")));
        QFile unreadable(m_frames + QStringLiteral("/broken.png"));
        QVERIFY(unreadable.open(QIODevice::WriteOnly));
        unreadable.write("\x89PNG not really");
        unreadable.close();
        ScanStack stack(m_frames);
        QVERIFY(!stack.readNextFrame());
        QVERIFY(!stack.readNextFrame());
        stack.clock.advance(3000);
        QCOMPARE(stack.nav->topViewController(), stack.scanner);
        QVERIFY(stack.scanner->readerView()->isReading());
        QVERIFY(!ui::isHidden(stack.scanner->scannerLine()));
    }

    void withoutACameraTheWindowSaysSo()
    {
        Settings::setOverride(Settings::CameraFrames, QString());
        if (CameraFrameSource::hasCameraDevice())
            QSKIP("this machine has a camera");
        ui::ManualScheduler clock;
        PhoneFixture phone;
        auto *nav = new ui::NavigationController(new ui::ViewController);
        phone.window->setRootViewController(nav);
        auto *scanner = new SaoMiaoZhuShouViewController;
        nav->pushViewController(scanner, false);
        clock.advance(100);
        QVERIFY(!scanner->readerView()->isCameraAvailable());
        QCOMPARE(scanner->readerView()->frameSource()->kind(), CameraFrameSource::Kind::Unavailable);
        clock.advance(3000);
        QCOMPARE(nav->topViewController(), scanner);
    }

    void leavingTheScannerStopsItAndComingBackStartsAgain()
    {
        QVERIFY(CodeImages::save(CodeImages::cameraFrame(CodeImages::qr("hello")),
                                 m_frames + QStringLiteral("/a.png")));
        ScanStack stack(m_frames);
        auto *other = new ui::ViewController;
        stack.nav->pushViewController(other, false);
        QVERIFY(!stack.scanner->readerView()->isReading());
        QVERIFY(!stack.source->isActive());
        QVERIFY(!stack.scanner->hasTimer());
        stack.nav->popViewController(false);
        QVERIFY(stack.scanner->hasTimer());
        stack.clock.advance(60);
        QVERIFY(stack.scanner->readerView()->isReading());
        QVERIFY(stack.readNextFrame());
    }

    void thePanelSignsTheWebDeskIn()
    {
        QVERIFY(s_harness->signIn());
        const QString code = s_harness->sim().webDeskCode();
        const QString clientId =
            QJsonDocument::fromJson(code.toUtf8()).object().value(QStringLiteral("clientid")).toString();
        QVERIFY(CodeImages::save(CodeImages::cameraFrame(CodeImages::qr(code.toUtf8())),
                                 m_frames + QStringLiteral("/desk.png")));
        LogRecorder log;
        ScanStack stack(m_frames);
        SaoMiaoLoginViewController *result = stack.scanToResult();
        QVERIFY(result);
        QCOMPARE(result->scanned().clientId(), clientId);
        const int posts = s_harness->sim().requestCount(QStringLiteral("webdesk/login"));

        QSignalSpy finished(result, &SaoMiaoLoginViewController::webDeskSignInFinished);
        QVERIFY(PhoneFixture::tap(result->loginButton()));
        QVERIFY(result->loadingView() && result->loadingView()->isShown());
        QVERIFY(finished.wait(LongWaitMs));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(s_harness->sim().requestCount(QStringLiteral("webdesk/login")), posts + 1);
        QVERIFY(s_harness->sim().authorizedWebDeskClients().contains(clientId));
        QCOMPARE(result->loginButton()->title(), SaoMiaoLoginViewController::authorisedTitle());
        QCOMPARE(result->loginButton()->backgroundImageName(), QStringLiteral("pc_loginok"));
        QCOMPARE(result->stateLabel()->text(), SaoMiaoLoginViewController::authorisedText());
        QVERIFY(AnalyticsClient::instance()->events().contains(QStringLiteral("saomaLogin")));

        // 2.0 s later the home screen shows, the scanner left behind as well.
        stack.clock.advance(1900);
        QCOMPARE(stack.nav->topViewController(), result);
        stack.clock.advance(100);
        QCOMPARE(stack.nav->viewControllers(), QList<ui::ViewController *>{stack.home});

        for (const QString &line : LogRecorder::lines())
            QVERIFY2(!line.contains(clientId), qPrintable(line));
    }

    void aPressAfterSuccessReturnsAtOnce()
    {
        QVERIFY(s_harness->signIn());
        QVERIFY(
            CodeImages::save(CodeImages::cameraFrame(CodeImages::qr(s_harness->sim().webDeskCode().toUtf8())),
                             m_frames + QStringLiteral("/desk.png")));
        ScanStack stack(m_frames);
        SaoMiaoLoginViewController *result = stack.scanToResult();
        QVERIFY(result);
        QSignalSpy finished(result, &SaoMiaoLoginViewController::webDeskSignInFinished);
        QVERIFY(PhoneFixture::tap(result->loginButton()));
        QVERIFY(finished.wait(LongWaitMs));
        // The success popup's mask covers the button: the press goes straight to it.
        QTest::mouseClick(result->loginButton(), Qt::LeftButton);
        QCOMPARE(stack.nav->viewControllers(), QList<ui::ViewController *>{stack.home});
    }

    void theReturnIsCancelledWhenTheDealerLeft()
    {
        QVERIFY(s_harness->signIn());
        QVERIFY(
            CodeImages::save(CodeImages::cameraFrame(CodeImages::qr(s_harness->sim().webDeskCode().toUtf8())),
                             m_frames + QStringLiteral("/desk.png")));
        ScanStack stack(m_frames);
        SaoMiaoLoginViewController *result = stack.scanToResult();
        QVERIFY(result);
        QSignalSpy finished(result, &SaoMiaoLoginViewController::webDeskSignInFinished);
        QVERIFY(PhoneFixture::tap(result->loginButton()));
        QVERIFY(finished.wait(LongWaitMs));
        QVERIFY(result->isReturnPending());

        // The dealer goes back at once and opens another screen from the home screen.
        result->back();
        auto *next = new ui::ViewController;
        stack.nav->pushViewController(next, false);
        stack.clock.advance(3000);
        QCOMPARE(stack.nav->topViewController(), next);
        QCOMPARE(stack.nav->viewControllers().size(), 2);
    }

    void aFailedSignInSaysWhyAndCanBeSentAgain_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown client id") << "unknown"
                                           << "二维码已失效,请刷新网页后重新扫描";
        QTest::newRow("expired client id") << "expired"
                                           << "二维码已失效,请刷新网页后重新扫描";
        QTest::newRow("no stored credentials") << "credentials"
                                               << "授权失败";
        QTest::newRow("dead port") << "dead"
                                   << "授权失败";
        QTest::newRow("host not listed") << "unlisted"
                                         << "授权失败";
        // The panel's button says the sign-in failed; the toast beside it has no title, so a
        // service's message that tells of success stands below what failed; any other message
        // shows alone, and the failure text where there is none.
        QTest::newRow("refusal saying it was authorised")
            << "refused:授权成功" << QStringLiteral("授权失败\n授权成功");
        QTest::newRow("refusal saying it was authorised, with advice")
            << "refused:授权成功，请在电脑上继续操作"
            << QStringLiteral("授权失败\n授权成功，请在电脑上继续操作");
        QTest::newRow("refusal beginning with the success")
            << "refused:成功授权" << QStringLiteral("授权失败\n成功授权");
        QTest::newRow("refusal with a reason") << "refused:该账号无权登录网页端"
                                               << "该账号无权登录网页端";
        QTest::newRow("refusal without a message") << "refused:"
                                                   << "授权失败";
    }
    void aFailedSignInSaysWhyAndCanBeSentAgain()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QVERIFY(s_harness->signIn());
        QString loginUrl = s_harness->hostText() + QStringLiteral("/webdesk/login");
        QString clientId = QJsonDocument::fromJson(s_harness->sim().webDeskCode().toUtf8())
                               .object()
                               .value(QStringLiteral("clientid"))
                               .toString();
        if (failure == QLatin1String("unknown"))
            clientId = QStringLiteral("0000-unknown");
        if (failure == QLatin1String("expired"))
            s_harness->sim().expireWebDeskCodes();
        if (failure == QLatin1String("credentials"))
            SimHarness::clearSignInData();
        if (failure == QLatin1String("dead")) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const QString dead = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
            probe.close();
            Settings::setOverride(Settings::WebDeskHosts, dead);
            loginUrl = dead + QStringLiteral("/webdesk/login");
        }
        if (failure == QLatin1String("unlisted"))
            loginUrl = QStringLiteral("evil.example.com/webdesk/login");
        const bool refused = failure.startsWith(QLatin1String("refused:"));
        if (refused) {
            const QString msg = failure.section(QLatin1Char(':'), 1);
            for (int press = 0; press < 2; ++press)
                s_harness->sim().failNext(QStringLiteral("webdesk/login"),
                                          msg.isEmpty() ? sim::SimFault::refusalWithoutMsg()
                                                        : sim::SimFault::refusal(msg));
        }
        QVERIFY(CodeImages::save(
            CodeImages::cameraFrame(CodeImages::qr(webDeskCode(loginUrl, clientId).toUtf8())),
            m_frames + QStringLiteral("/desk.png")));

        LogRecorder log;
        ScanStack stack(m_frames);
        SaoMiaoLoginViewController *result = stack.scanToResult();
        QVERIFY(result);
        const int posts = s_harness->sim().requestCount(QStringLiteral("webdesk/login"));
        QSignalSpy finished(result, &SaoMiaoLoginViewController::webDeskSignInFinished);
        for (int press = 1; press <= 2; ++press) {
            QVERIFY(PhoneFixture::tap(result->loginButton()));
            QVERIFY(finished.wait(LongWaitMs));
            QCOMPARE(finished.size(), press);
            QCOMPARE(finished.last().at(0).toBool(), false);
            QCOMPARE(finished.last().at(1).toString(), message);
            QCOMPARE(ToastRecord::lastMessage(), message);
            QCOMPARE(result->loginButton()->title(), SaoMiaoLoginViewController::failedTitle());
            QCOMPARE(result->stateLabel()->text(), SaoMiaoLoginViewController::preparingText());
            stack.clock.advance(3000); // the toast goes; nothing returns by itself
            QCOMPARE(stack.nav->topViewController(), result);
        }
        const bool reachesTheService =
            failure == QLatin1String("unknown") || failure == QLatin1String("expired") || refused;
        QCOMPARE(s_harness->sim().requestCount(QStringLiteral("webdesk/login")),
                 posts + (reachesTheService ? 2 : 0));
        QVERIFY(!s_harness->sim().authorizedWebDeskClients().contains(clientId));
        if (failure != QLatin1String("credentials")) {
            for (const QString &line : LogRecorder::lines())
                QVERIFY2(!line.contains(clientId), qPrintable(line));
        }
    }

    void thePopupHoldsTheButtonWhileARequestRuns()
    {
        QVERIFY(s_harness->signIn());
        QVERIFY(
            CodeImages::save(CodeImages::cameraFrame(CodeImages::qr(s_harness->sim().webDeskCode().toUtf8())),
                             m_frames + QStringLiteral("/desk.png")));
        ScanStack stack(m_frames);
        SaoMiaoLoginViewController *result = stack.scanToResult();
        QVERIFY(result);
        const int posts = s_harness->sim().requestCount(QStringLiteral("webdesk/login"));
        QSignalSpy finished(result, &SaoMiaoLoginViewController::webDeskSignInFinished);
        QVERIFY(PhoneFixture::tap(result->loginButton()));
        // A finger on the button lands on the popup's mask.
        PhoneFixture::tapAt(stack.phone.window,
                            result->loginButton()->mapTo(stack.phone.window, QPoint(120, 20)));
        result->loginClick();
        QVERIFY(finished.wait(LongWaitMs));
        QVERIFY(SimHarness::waitUntilAnswered()); // a second sign-in would have come by now
        QCOMPARE(finished.size(), 1);
        QCOMPARE(s_harness->sim().requestCount(QStringLiteral("webdesk/login")), posts + 1);
    }

    void aShareablePageOffersMore()
    {
        const QString address = QStringLiteral("https://m.example.com/car?id=3&src=qzvmobile");
        QVERIFY(CodeImages::save(CodeImages::cameraFrame(CodeImages::qr(address.toUtf8())),
                                 m_frames + QStringLiteral("/page.png")));
        ScanStack stack(m_frames);
        SaoMiaoLoginViewController *result = stack.scanToResult();
        QVERIFY(result);
        auto *web = qobject_cast<FakeWebView *>(result->showWebView());
        QVERIFY(web);
        Q_EMIT web->titleChanged(QStringLiteral("帕萨特 16.8万"));
        web->finishLoad(true);
        QCOMPARE(result->title(), QStringLiteral("帕萨特 16.8万"));
        QCOMPARE(result->shareTitle(), QStringLiteral("帕萨特 16.8万"));
        ui::BarButtonItem *more = result->navigationItem()->rightBarButtonItem();
        QVERIFY(more);
        result->clickMoreBtn();
        auto *sheet = stack.phone.window->findChild<ui::ActionSheet *>();
        QVERIFY(sheet);
        sheet->clickButton(1); // "通过safari打开"
        QCOMPARE(UrlOpener::openedUrls(), QList<QUrl>{QUrl(address)});
    }

    // Addresses the web view will not load: the popup goes and the failure text shows at once,
    // where the view would never finish a load.
    void anAddressTheViewRefusesFailsAtOnce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("user-info in the address") << "https://dealer:secret@m.example.com/car/12.html";
        QTest::newRow("no host") << "http:///car/12.html";
        QTest::newRow("a blank in the host") << "https://m.exa mple.com/car/12.html";
    }
    void anAddressTheViewRefusesFailsAtOnce()
    {
        QFETCH(QString, address);
        ui::ManualScheduler clock;
        PhoneFixture phone;
        auto *home = new ui::ViewController;
        auto *nav = new ui::NavigationController(home);
        phone.window->setRootViewController(nav);
        auto *result = new SaoMiaoLoginViewController;
        result->setWebUrl(address);
        nav->pushViewController(result, false);
        QCOMPARE(result->showScanType(), int(ScannedText::WebAddress));
        auto *web = qobject_cast<FakeWebView *>(result->showWebView());
        QVERIFY(web);
        clock.runDue();
        QCOMPARE(ToastRecord::lastMessage(), QStringLiteral("加载失败"));
        clock.advance(400);
        QVERIFY(!result->loadingView() || !result->loadingView()->isShown());
        QVERIFY(web->loadedUrls().isEmpty());
        // The screen stays, and its "返回" goes home.
        QCOMPARE(nav->topViewController(), result);
        result->back();
        QCOMPARE(nav->viewControllers(), QList<ui::ViewController *>{home});
    }

    void thePanelKeepsItsButtonAboveTheBottom_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("buttonTop");
        QTest::newRow("tall screen: 90 under the state line") << 568 << 363;
        QTest::newRow("short screen: 55 above the bottom") << 480 << 321;
    }
    void thePanelKeepsItsButtonAboveTheBottom()
    {
        QFETCH(int, screenHeight);
        QFETCH(int, buttonTop);
        ui::Screen::setHeight(screenHeight);
        {
            ui::ManualScheduler clock;
            PhoneFixture phone;
            auto *nav = new ui::NavigationController(new ui::ViewController);
            phone.window->setRootViewController(nav);
            auto *result = new SaoMiaoLoginViewController;
            result->setWebUrl(webDeskCode(QStringLiteral("desk.example.test/login"), QStringLiteral("c")));
            nav->pushViewController(result, false);
            QCOMPARE(result->loginButton()->geometry(), QRect(40, buttonTop, 240, 40));
        }
        ui::Screen::setHeight(568);
    }

    void nothingReadShowsOnlyTheBar()
    {
        ui::ManualScheduler clock;
        PhoneFixture phone;
        auto *home = new ui::ViewController;
        auto *nav = new ui::NavigationController(home);
        phone.window->setRootViewController(nav);
        auto *result = new SaoMiaoLoginViewController;
        result->setWebUrl(QString());
        nav->pushViewController(result, false);
        QCOMPARE(result->showScanType(), int(ScannedText::Empty));
        QVERIFY(!result->loginButton() && !result->showTextLabel() && !result->showWebView());
        QVERIFY(!ui::viewWithTag(result->view(), 10001));
        // Its "返回" goes home.
        result->back();
        QCOMPARE(nav->viewControllers(), QList<ui::ViewController *>{home});
    }

private:
    std::unique_ptr<FreshHome> m_home;
    QString m_frames;
};

QTEST_MAIN(tst_ScanScreens)
#include "tst_ScanScreens.moc"
