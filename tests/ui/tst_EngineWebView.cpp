// The engine-backed web view, through the module the application loads, in an application that
// (like ours) creates no OpenGL share context: a page loads and its pixels reach the view; web
// links are decided by the view's rule; a page never launches another scheme by itself, while
// the application's own load of a tel: address reaches the dialler.
#include "platform/UrlOpener.h"
#include "ui/EngineWebView.h"
#include "ui/WebEngine.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_EngineWebView : public QObject
{
    Q_OBJECT
private:
    QList<QUrl> m_opened;
    QString m_module;

    std::unique_ptr<WebView> loaded(const QString &html)
    {
        std::unique_ptr<WebView> view(WebView::create());
        view->resize(320, 400);
        view->show();
        QSignalSpy finished(view.get(), &WebView::loadFinished);
        view->loadUrl(QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                           QString::fromLatin1(QUrl::toPercentEncoding(html))));
        if (!finished.wait(60000) && finished.isEmpty()) {
            qWarning("the web engine (QtWebEngineProcess) did not finish loading a page within 60 s");
            return nullptr;
        }
        if (!finished.first().at(0).toBool())
            return nullptr;
        return view;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_module =
            qEnvironmentVariable("MORVALINE_BINARY_DIR") + QStringLiteral("/shell/morvaline_webengine.so");
        if (!EngineWebView::install(m_module))
            QSKIP("the web engine module was not built");
        UrlOpener::setHandler([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
    }
    void cleanupTestCase()
    {
        UrlOpener::setHandler({});
        WebEngine::install(nullptr);
    }
    void init() { m_opened.clear(); }

    void loadsAPage()
    {
        std::unique_ptr<WebView> view = loaded(QStringLiteral("<title>五一</title><p>ok</p>"));
        QVERIFY(view);
        QVERIFY(qobject_cast<EngineWebView *>(view.get()));
        QVERIFY(!view->isLoading());
        QVERIFY(view->url().toString().startsWith(QStringLiteral("data:")));
    }

    void showsThePage()
    {
        QVERIFY(!QOpenGLContext::globalShareContext());
        std::unique_ptr<WebView> view = loaded(QStringLiteral(
            "<body style='margin:0;background:rgb(0,128,255)'>"
            "<div "
            "style='position:absolute;left:0;top:200px;width:100%;height:200px;background:rgb(255,64,0)'>"
            "</div></body>"));
        QVERIFY(view);
        const auto colourAt = [&](int y) {
            return view->grab().toImage().pixelColor(160, y).rgb() & 0xFFFFFF;
        };
        // A first frame may show the page's background before its block: wait for both.
        QTRY_COMPARE_WITH_TIMEOUT(colourAt(100), QRgb(0x0080FF), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(colourAt(300), QRgb(0xFF4000), 30000);
    }

    void pagesLaunchNoOtherScheme_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("tel") << "tel:13800138000";
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("custom scheme") << "weixin://dl/chat";
        QTest::newRow("mail") << "mailto:a@b.c";
    }
    void pagesLaunchNoOtherScheme()
    {
        QFETCH(QString, target);
        const QString page =
            QStringLiteral(
                "<script>setTimeout(function(){location.href='%1';document.title='gone';},10)</script>")
                .arg(target);
        std::unique_ptr<WebView> view = loaded(page);
        QVERIFY(view);
        QSignalSpy titles(view.get(), &WebView::titleChanged);
        QTRY_VERIFY_WITH_TIMEOUT(
            !titles.isEmpty() && titles.last().at(0).toString() == QStringLiteral("gone"), 30000);
        // The engine tells nothing of a navigation it drops: time passing, with the page left as it
        // was, is what is checked here.
        QTest::qWait(200);
        QVERIFY(view->url().toString().startsWith(QStringLiteral("data:"))); // the page stayed
        QVERIFY(m_opened.isEmpty());
    }

    void webLinksPassTheViewsRule()
    {
        std::unique_ptr<WebView> view = loaded(QStringLiteral("<p>x</p>"));
        QVERIFY(view);
        QList<QUrl> asked;
        view->setNavigationPolicy([&](const QUrl &url) {
            asked.append(url);
            return url.scheme() == QLatin1String("data");
        });
        QSignalSpy finished(view.get(), &WebView::loadFinished);
        view->loadUrl(QUrl(
            QStringLiteral("data:text/html,<script>location.href='http://127.0.0.1:1/refused'</script>")));
        QTRY_VERIFY_WITH_TIMEOUT(asked.contains(QUrl(QStringLiteral("http://127.0.0.1:1/refused"))), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 30000); // the refused load has ended (or never began)
        QVERIFY(view->url().toString().startsWith(QStringLiteral("data:")));
    }

    void loadingATelAddressDials()
    {
        std::unique_ptr<WebView> view(WebView::create());
        view->loadUrl(QUrl(QStringLiteral("tel:13800138000")));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("tel:13800138000"))});
        QVERIFY(!view->isLoading());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_EngineWebView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EngineWebView.moc"
