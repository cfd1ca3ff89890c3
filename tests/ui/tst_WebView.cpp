// The web view's navigation rule (which addresses load inside it, which go to the dialler,
// which are refused) through the light fake that unit tests use.
#include "platform/UrlOpener.h"
#include "ui/FakeWebView.h"

#include <QSignalSpy>
#include <QTest>

class tst_WebView : public QObject
{
    Q_OBJECT
private:
    QList<QUrl> m_opened;

private Q_SLOTS:
    void initTestCase()
    {
        UrlOpener::setHandler([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
    }
    void cleanupTestCase() { UrlOpener::setHandler({}); }
    void init() { m_opened.clear(); }

    void createGivesTheFakeWithoutAnEngine()
    {
        QVERIFY(!WebView::hasEngine());
        std::unique_ptr<WebView> view(WebView::create());
        QVERIFY(qobject_cast<FakeWebView *>(view.get()));
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("dialled"); // the address the dialler gets; empty: none
        QTest::newRow("http") << "http://127.0.0.1/pages/ad" << true << "";
        QTest::newRow("https") << "https://127.0.0.1/pages/ad" << true << "";
        QTest::newRow("about") << "about:blank" << true << "";
        QTest::newRow("tel") << "tel:13800138000" << false << "tel:13800138000";
        QTest::newRow("tel with letters") << "tel:1380;javascript" << false << "";
        // Pages write a call address "tel://<number>" too: the number is read from the address's
        // host (read as an IPv4 address where it is digits alone) and its path.
        QTest::newRow("tel:// service line") << "tel://4008108888" << false << "tel:4008108888";
        QTest::newRow("tel:// mobile") << "tel://13800138000" << false << "tel:13800138000";
        QTest::newRow("tel:// with dashes") << "tel://400-810-8888" << false << "tel:400-810-8888";
        QTest::newRow("tel:// short number") << "tel://95555" << false << "tel:95555";
        QTest::newRow("tel:// local line") << "tel://82345678" << false << "tel:82345678";
        QTest::newRow("tel:// landline of octal digits") << "tel://02154321234" << false << "tel:02154321234";
        QTest::newRow("tel:// landline") << "tel://075582345678" << false << "tel:075582345678";
        QTest::newRow("tel:// with a slash after") << "tel://4008108888/" << false << "tel:4008108888";
        QTest::newRow("tel:/// the number as the path") << "tel:///4008108888" << false << "tel:4008108888";
        QTest::newRow("tel:// with user info") << "tel://a@4008108888" << false << "";
        QTest::newRow("tel:// with a port") << "tel://4008108888:80" << false << "";
        QTest::newRow("tel:// without a number") << "tel://" << false << "";
        QTest::newRow("tel:// with letters") << "tel://abc" << false << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << false << "";
        QTest::newRow("file") << "file:///etc/passwd" << false << "";
        QTest::newRow("custom scheme") << "weixin://dl/chat" << false << "";
    }
    void navigation()
    {
        QFETCH(QString, address);
        QFETCH(bool, loads);
        QFETCH(QString, dialled);
        FakeWebView view;
        QSignalSpy started(&view, &WebView::loadStarted);
        QCOMPARE(view.clickLink(QUrl(address)), loads);
        QCOMPARE(started.size(), loads ? 1 : 0);
        QCOMPARE(view.url(), loads ? QUrl(address) : QUrl());
        QCOMPARE(m_opened, dialled.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(dialled)});
    }

    void ownerPolicyReplacesTheRule()
    {
        FakeWebView view;
        view.setNavigationPolicy([](const QUrl &url) { return url.host() == QLatin1String("127.0.0.1"); });
        QVERIFY(view.clickLink(QUrl(QStringLiteral("http://127.0.0.1/a"))));
        QVERIFY(!view.clickLink(QUrl(QStringLiteral("http://example.com/a"))));
        QVERIFY(!view.clickLink(QUrl(QStringLiteral("tel:110"))));
        QVERIFY(m_opened.isEmpty());
    }

    void loadsFinishWhenTold()
    {
        FakeWebView view;
        QSignalSpy finished(&view, &WebView::loadFinished);
        view.loadUrl(QUrl(QStringLiteral("http://127.0.0.1/")));
        QVERIFY(view.isLoading());
        view.finishLoad(false);
        QVERIFY(!view.isLoading());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
    }
};

QTEST_MAIN(tst_WebView)
#include "tst_WebView.moc"
