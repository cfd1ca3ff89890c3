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
        QTest::newRow("tel with spaces and a percent-encoded plus")
            << "tel:%2B86 138 0013 8000" << true << false;
        QTest::newRow("tel with a query") << "tel:13800138000?body=hi" << false << false;
        QTest::newRow("tel with a fragment") << "tel:13800138000#javascript" << false << false;
        QTest::newRow("tel written tel://") << "tel://13800138000" << false << false;
        QTest::newRow("tel written tel:///") << "tel:///13800138000" << false << false;
        QTest::newRow("tel without a digit") << "tel:+()-" << false << false;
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

    // A call link's number as its page wrote it: after "tel:" and any slashes, percent-decoded,
    // trimmed, full-width forms as ASCII; what is no number the telephone takes is no call. The
    // address given keeps the number whole through a round trip as text ("#" is no fragment).
    void callAddressOfLink_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("number"); // empty: no call

        QTest::newRow("tel:") << "tel:13800138000"
                              << "13800138000";
        QTest::newRow("landline") << "tel:010-62345678"
                                  << "010-62345678";
        QTest::newRow("tel:// country code") << "tel://+8613800138000"
                                             << "+8613800138000";
        QTest::newRow("tel:// country code with dashes") << "tel://+86-138-0013-8000"
                                                         << "+86-138-0013-8000";
        QTest::newRow("tel:// area code in brackets") << "tel://(010)62345678"
                                                      << "(010)62345678";
        QTest::newRow("tel:// 12 digits from 0") << "tel://035671561530"
                                                 << "035671561530";
        QTest::newRow("tel:// 10 digits") << "tel://2125551234"
                                          << "2125551234";
        QTest::newRow("tel:// service line") << "tel://4008108888"
                                             << "4008108888";
        QTest::newRow("tel:// local line") << "tel://82345678"
                                           << "82345678";
        QTest::newRow("tel:///") << "tel:///4008108888"
                                 << "4008108888";
        QTest::newRow("tel:// with a slash after") << "tel://4008108888/"
                                                   << "4008108888";
        QTest::newRow("upper case with spaces") << "TEL:+86 138 0013 8000"
                                                << "+86 138 0013 8000";
        QTest::newRow("percent-encoded plus") << "tel:%2B8613800138000"
                                              << "+8613800138000";
        QTest::newRow("percent-encoded spaces") << "tel:010%2062345678"
                                                << "010 62345678";
        QTest::newRow("spaces around") << "  tel:010-62345678 \n"
                                       << "010-62345678";
        QTest::newRow("a line break inside") << "tel:010-\n62345678"
                                             << "010-62345678";
        QTest::newRow("full-width digits") << "tel:１３８００１３８０００"
                                           << "13800138000";
        QTest::newRow("full-width brackets and plus") << "tel:＋８６（０１０）６２３４５６７８"
                                                      << "+86(010)62345678";
        QTest::newRow("full-width, percent-encoded") << "tel:%EF%BC%91%EF%BC%91%EF%BC%90"
                                                     << "110";
        QTest::newRow("star and hash") << "tel:*#06#"
                                       << "*#06#";
        QTest::newRow("no number") << "tel:"
                                   << "";
        QTest::newRow("tel:// without a number") << "tel://"
                                                 << "";
        QTest::newRow("no digit") << "tel:+()"
                                  << "";
        QTest::newRow("letters") << "tel:abc"
                                 << "";
        QTest::newRow("javascript inside") << "tel:javascript:alert(1)"
                                           << "";
        QTest::newRow("javascript after the number") << "tel:13800138000;javascript:alert(1)"
                                                     << "";
        QTest::newRow("user info") << "tel://a@13800138000"
                                   << "";
        QTest::newRow("a port") << "tel://4008108888:80"
                                << "";
        QTest::newRow("a query") << "tel:13800138000?body=您好"
                                 << "";
        QTest::newRow("an extension") << "tel:010-62345678;ext=801"
                                      << "";
        QTest::newRow("转 an extension") << "tel:010-62345678转801"
                                         << "";
        QTest::newRow("a slash inside") << "tel:010/62345678"
                                        << "";
        QTest::newRow("a percent-encoded line break") << "tel:138%0A00138000"
                                                      << "";
        QTest::newRow("a stray percent") << "tel:138%00138000%"
                                         << "";
        QTest::newRow("not tel") << "http://127.0.0.1/tel:13800138000"
                                 << "";
        QTest::newRow("tel: later") << "javascript:location='tel:13800138000'"
                                    << "";
    }
    void callAddressOfLink()
    {
        QFETCH(QString, written);
        QFETCH(QString, number);
        const QUrl call = UrlOpener::callAddressOfLink(written);
        if (number.isEmpty()) {
            QVERIFY2(!call.isValid(), qPrintable(call.toString()));
            return;
        }
        QCOMPARE(call.scheme(), QStringLiteral("tel"));
        QCOMPARE(call.path(QUrl::FullyDecoded), number);
        QVERIFY(UrlOpener::isAllowed(call));
        const QUrl again(call.toString());
        QCOMPARE(again, call);
        QCOMPARE(again.path(QUrl::FullyDecoded), number);
    }

    // An address already parsed keeps its number only when it was written "tel:<number>": after
    // "tel://" the number is a host, which the parse may have read as an IPv4 address.
    void callAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("number"); // empty: no call

        QTest::newRow("tel:") << "tel:13800138000"
                              << "13800138000";
        QTest::newRow("spaces") << "tel:+86 138 0013 8000"
                                << "+86 138 0013 8000";
        QTest::newRow("percent-encoded plus") << "tel:%2B8613800138000"
                                              << "+8613800138000";
        QTest::newRow("upper-case scheme") << "TEL:010-62345678"
                                           << "010-62345678";
        QTest::newRow("tel:// read as IPv4") << "tel://2125551234"
                                             << "";
        QTest::newRow("tel:// read as IPv4 from octal") << "tel://035671561530"
                                                        << "";
        QTest::newRow("tel:// service line") << "tel://4008108888"
                                             << "";
        QTest::newRow("tel:// mobile") << "tel://13800138000"
                                       << "";
        QTest::newRow("tel:// with a plus, invalid") << "tel://+8613800138000"
                                                     << "";
        QTest::newRow("tel:// with brackets, invalid") << "tel://(010)62345678"
                                                       << "";
        QTest::newRow("tel:///") << "tel:///4008108888"
                                 << "";
        QTest::newRow("a query") << "tel:13800138000?body=1"
                                 << "";
        QTest::newRow("letters") << "tel:13800;ext=javascript"
                                 << "";
        QTest::newRow("no number") << "tel:"
                                   << "";
        QTest::newRow("http") << "http://127.0.0.1/"
                              << "";
    }
    void callAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, number);
        const QUrl call = UrlOpener::callAddress(QUrl(address));
        if (number.isEmpty()) {
            QVERIFY2(!call.isValid(), qPrintable(call.toString()));
            return;
        }
        QCOMPARE(call.scheme(), QStringLiteral("tel"));
        QCOMPARE(call.path(QUrl::FullyDecoded), number);
        QVERIFY(UrlOpener::isAllowed(call));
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
