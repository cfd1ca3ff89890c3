// The web view's navigation rule (which addresses load inside it, which go to the dialler, which
// are told as calls that cannot be read, which are refused) through the light fake that unit tests
// use.
#include "platform/UrlOpener.h"
#include "ui/FakeWebView.h"

#include <QSignalSpy>
#include <QTest>

class tst_WebView : public QObject
{
    Q_OBJECT
private:
    QList<QUrl> m_opened;
    int m_unreadable = 0; // calls told as unreadable

private Q_SLOTS:
    void initTestCase()
    {
        UrlOpener::setHandler([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
        WebView::setUnreadableCall([this](WebView *) { ++m_unreadable; });
    }
    void cleanupTestCase()
    {
        UrlOpener::setHandler({});
        WebView::setUnreadableCall({});
    }
    void init()
    {
        m_opened.clear();
        m_unreadable = 0;
    }

    void createGivesTheFakeWithoutAnEngine()
    {
        QVERIFY(!WebView::hasEngine());
        std::unique_ptr<WebView> view(WebView::create());
        QVERIFY(qobject_cast<FakeWebView *>(view.get()));
    }

    // What the page asks to open, parsed (a page's script, a tap the engine could not send as
    // written): web addresses load, a tel: address is a call only where the parse kept its
    // number, and is otherwise told as unreadable, never dialled.
    void navigation_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("dialled"); // the address the dialler gets; empty: none
        QTest::addColumn<bool>("unreadable"); // told as a call whose number cannot be read
        QTest::newRow("http") << "http://127.0.0.1/pages/ad" << true << "" << false;
        QTest::newRow("https") << "https://127.0.0.1/pages/ad" << true << "" << false;
        QTest::newRow("about") << "about:blank" << true << "" << false;
        QTest::newRow("tel") << "tel:13800138000" << false << "tel:13800138000" << false;
        QTest::newRow("tel with spaces") << "tel:+86 138 0013 8000" << false << "tel:+8613800138000" << false;
        QTest::newRow("tel with an extension")
            << "tel:010-62345678;ext=801" << false << "tel:01062345678" << false;
        QTest::newRow("tel with a percent-encoded plus")
            << "tel:%2B8613800138000" << false << "tel:+8613800138000" << false;
        QTest::newRow("tel with letters") << "tel:1380javascript" << false << "" << true;
        QTest::newRow("tel with a parameter of letters") << "tel:1380;ext=javascript" << false << "" << true;
        QTest::newRow("tel with a query") << "tel:13800138000?call=1" << false << "" << true;
        // Written "tel://<number>", the number is the address's host, which the parse reads as an
        // IPv4 address where it is digits alone that fit 32 bits (or refuses): never dialled.
        QTest::newRow("tel:// service line") << "tel://4008108888" << false << "" << true;
        QTest::newRow("tel:// 10 digits") << "tel://2125551234" << false << "" << true;
        QTest::newRow("tel:// mobile") << "tel://13800138000" << false << "" << true;
        QTest::newRow("tel:// with dashes") << "tel://400-810-8888" << false << "" << true;
        QTest::newRow("tel:// short number") << "tel://95555" << false << "" << true;
        QTest::newRow("tel:// local line") << "tel://82345678" << false << "" << true;
        QTest::newRow("tel:// landline of octal digits") << "tel://02154321234" << false << "" << true;
        QTest::newRow("tel:// landline") << "tel://075582345678" << false << "" << true;
        QTest::newRow("tel:// with a slash after") << "tel://4008108888/" << false << "" << true;
        QTest::newRow("tel:/// the number as the path") << "tel:///4008108888" << false << "" << true;
        QTest::newRow("tel:// with a plus") << "tel://+8613800138000" << false << "" << true;
        QTest::newRow("tel:// with user info") << "tel://a@4008108888" << false << "" << true;
        QTest::newRow("tel:// with a port") << "tel://4008108888:80" << false << "" << true;
        QTest::newRow("tel:// without a number") << "tel://" << false << "" << true;
        QTest::newRow("tel:// with letters") << "tel://abc" << false << "" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << "" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false << "" << false;
        QTest::newRow("custom scheme") << "weixin://dl/chat" << false << "" << false;
    }
    void navigation()
    {
        QFETCH(QString, address);
        QFETCH(bool, loads);
        QFETCH(QString, dialled);
        QFETCH(bool, unreadable);
        FakeWebView view;
        QSignalSpy started(&view, &WebView::loadStarted);
        QCOMPARE(view.clickLink(QUrl(address)), loads);
        QCOMPARE(started.size(), loads ? 1 : 0);
        QCOMPARE(view.url(), loads ? QUrl(address) : QUrl());
        QCOMPARE(m_opened, dialled.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(dialled)});
        QCOMPARE(m_unreadable, unreadable ? 1 : 0);
    }

    // A tapped call link reaches the view as its page wrote it: the number is read from that
    // text, whichever way it is written, and what is no number is told as unreadable.
    void tappedCallLinks_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("dialled"); // empty: none, told as unreadable
        QTest::newRow("tel:") << "tel:13800138000"
                              << "tel:13800138000";
        QTest::newRow("tel:// country code") << "tel://+8613800138000"
                                             << "tel:+8613800138000";
        QTest::newRow("tel:// country code with dashes") << "tel://+86-138-0013-8000"
                                                         << "tel:+8613800138000";
        QTest::newRow("tel:// area code in brackets") << "tel://(010)62345678"
                                                      << "tel:01062345678";
        QTest::newRow("tel:// 12 digits from 0") << "tel://035671561530"
                                                 << "tel:035671561530";
        QTest::newRow("tel:// 10 digits") << "tel://2125551234"
                                          << "tel:2125551234";
        QTest::newRow("tel:// service line") << "tel://4008108888"
                                             << "tel:4008108888";
        QTest::newRow("tel:/// the number as the path") << "tel:///4008108888"
                                                        << "tel:4008108888";
        QTest::newRow("upper case, spaces around") << " TEL:+86 138 0013 8000 "
                                                   << "tel:+8613800138000";
        QTest::newRow("an extension") << "tel:+86-571-8765-4321;ext=802"
                                      << "tel:+8657187654321";
        QTest::newRow("pauses before a menu key") << "tel:4006998888,,2"
                                                  << "tel:4006998888";
        QTest::newRow("percent-encoded plus") << "tel:%2B8613800138000"
                                              << "tel:+8613800138000";
        QTest::newRow("letters") << "tel:abc"
                                 << "";
        QTest::newRow("javascript inside") << "tel:javascript:alert(1)"
                                           << "";
        QTest::newRow("user info") << "tel://a@4008108888"
                                   << "";
        QTest::newRow("a query") << "tel:13800138000?body=1"
                                 << "";
        QTest::newRow("17 digits") << "tel:13800138000138001"
                                   << "";
        QTest::newRow("10 MB") << QStringLiteral("tel:") + QString(10 * 1024 * 1024, QLatin1Char('8')) << "";
    }
    void tappedCallLinks()
    {
        QFETCH(QString, href);
        QFETCH(QString, dialled);
        FakeWebView view;
        QSignalSpy started(&view, &WebView::loadStarted);
        QVERIFY(!view.tapLink(href));
        QCOMPARE(started.size(), 0);
        QCOMPARE(view.url(), QUrl());
        QCOMPARE(m_opened, dialled.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(dialled)});
        QCOMPARE(m_unreadable, dialled.isEmpty() ? 1 : 0);
    }

    // With a question installed, a call goes to it with its view, and nothing is dialled until
    // the question does; an unreadable one never reaches it.
    void theQuestionGetsTheCall()
    {
        QList<QPair<WebView *, QUrl>> asked;
        WebView::setCallQuestion([&](WebView *view, const QUrl &call) { asked.append({view, call}); });
        FakeWebView view;
        view.tapLink(QStringLiteral("tel://2125551234"));
        view.tapLink(QStringLiteral("tel:abc"));
        view.clickLink(QUrl(QStringLiteral("tel://2125551234")));
        view.clickLink(QUrl(QStringLiteral("tel:010-62345678")));
        WebView::setCallQuestion({});
        const QList<QPair<WebView *, QUrl>> expected{{&view, QUrl(QStringLiteral("tel:2125551234"))},
                                                     {&view, QUrl(QStringLiteral("tel:01062345678"))}};
        QCOMPARE(asked, expected);
        QCOMPARE(m_unreadable, 2);
        QVERIFY(m_opened.isEmpty());
    }

    // An owner's policy decides every address the page asks to open; a view with one makes no
    // call, and a tapped call link, which is no address to open, is not put to it.
    void ownerPolicyReplacesTheRule()
    {
        FakeWebView view;
        QList<QUrl> asked;
        view.setNavigationPolicy([&](const QUrl &url) {
            asked.append(url);
            return url.host() == QLatin1String("127.0.0.1");
        });
        QVERIFY(view.clickLink(QUrl(QStringLiteral("http://127.0.0.1/a"))));
        QVERIFY(!view.clickLink(QUrl(QStringLiteral("http://example.com/a"))));
        QVERIFY(!view.clickLink(QUrl(QStringLiteral("tel:110"))));
        QCOMPARE(asked.size(), 3);
        QVERIFY(!view.tapLink(QStringLiteral("tel:110")));
        QCOMPARE(asked.size(), 3);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_unreadable, 0);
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
