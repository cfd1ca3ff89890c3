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
        QTest::addColumn<bool>("dials");
        QTest::newRow("http") << "http://127.0.0.1/pages/ad" << true << false;
        QTest::newRow("https") << "https://127.0.0.1/pages/ad" << true << false;
        QTest::newRow("about") << "about:blank" << true << false;
        QTest::newRow("tel") << "tel:13800138000" << false << true;
        QTest::newRow("tel with letters") << "tel:1380;javascript" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << false;
        QTest::newRow("file") << "file:///etc/passwd" << false << false;
        QTest::newRow("custom scheme") << "weixin://dl/chat" << false << false;
    }
    void navigation()
    {
        QFETCH(QString, address);
        QFETCH(bool, loads);
        QFETCH(bool, dials);
        FakeWebView view;
        QSignalSpy started(&view, &WebView::loadStarted);
        QCOMPARE(view.clickLink(QUrl(address)), loads);
        QCOMPARE(started.size(), loads ? 1 : 0);
        QCOMPARE(view.url(), loads ? QUrl(address) : QUrl());
        QCOMPARE(m_opened, dials ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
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
