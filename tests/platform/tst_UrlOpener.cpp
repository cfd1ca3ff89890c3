#include "platform/UrlOpener.h"

#include <QGuiApplication>
#include <QTest>

class tst_UrlOpener : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        UrlOpener::clearOpenedUrls();
        m_handed.clear();
        UrlOpener::setHandler([this](const QUrl &url) {
            m_handed.append(url);
            return true;
        });
    }
    void cleanupTestCase() { UrlOpener::setHandler({}); }

    void schemes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("open"); // UrlOpener::open (http, https, tel)
        QTest::addColumn<bool>("openWeb"); // UrlOpener::openWeb (http, https)

        QTest::newRow("http") << "http://127.0.0.1:8808/app/update" << true << true;
        QTest::newRow("https upper-case scheme") << "HTTPS://example.com/a?b=c" << true << true;
        QTest::newRow("tel") << "tel:13800138000" << true << false;
        QTest::newRow("tel with plus and dashes") << "tel:+86-10-8888" << true << false;
        QTest::newRow("tel with letters") << "tel:13800;ext=javascript" << false << false;
        QTest::newRow("empty tel") << "tel:" << false << false;
        QTest::newRow("file") << "file:///etc/passwd" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << false;
        QTest::newRow("custom scheme") << "itms-services://?action=download" << false << false;
        QTest::newRow("no scheme") << "example.com/update" << false << false;
        QTest::newRow("http without host") << "http:///path" << false << false;
        QTest::newRow("user info") << "http://user:pw@example.com/" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void schemes()
    {
        QFETCH(QString, address);
        QFETCH(bool, open);
        QFETCH(bool, openWeb);

        QCOMPARE(UrlOpener::open(QUrl(address)), open);
        QCOMPARE(m_handed.size(), open ? 1 : 0);
        m_handed.clear();
        QCOMPARE(UrlOpener::openWeb(address), openWeb);
        QCOMPARE(m_handed.size(), openWeb ? 1 : 0);
        QCOMPARE(UrlOpener::openedUrls().size(), int(open) + int(openWeb));
    }

    void handlerRefusalIsReported()
    {
        UrlOpener::setHandler([](const QUrl &) { return false; });
        QVERIFY(!UrlOpener::openWeb(QStringLiteral("http://127.0.0.1/")));
        // It was still handed on, and recorded.
        QCOMPARE(UrlOpener::openedUrls().size(), 1);
    }

    void offscreenDefaultLaunchesNothing()
    {
        UrlOpener::setHandler({});
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY(!UrlOpener::openWeb(QStringLiteral("http://127.0.0.1/")));
        QCOMPARE(UrlOpener::openedUrls(), QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1/"))});
    }

private:
    QList<QUrl> m_handed;
};

QTEST_MAIN(tst_UrlOpener)
#include "tst_UrlOpener.moc"
