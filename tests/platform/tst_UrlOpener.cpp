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
        QTest::newRow("tel with a hash, a fragment") << "tel:*#06#" << false << false;
        QTest::newRow("tel with a percent-encoded hash") << "tel:*%2306%23" << true << false;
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
    // full-width forms as ASCII, read up to its RFC 3966 parameters (";ext=", ";phone-context=")
    // or a pause before menu keys (",", "p", "w"); the address given holds the number's digits
    // alone, with "+", "*" and "#", and keeps them whole through a round trip as text ("#" is no
    // fragment). What is no number the telephone takes is no call: more digits than a number has,
    // separators that hide its digits, an href longer than the bound.
    void callAddressOfLink_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("number"); // empty: no call

        QTest::newRow("tel:") << "tel:13800138000"
                              << "13800138000";
        QTest::newRow("landline") << "tel:010-62345678"
                                  << "01062345678";
        QTest::newRow("tel:// country code") << "tel://+8613800138000"
                                             << "+8613800138000";
        QTest::newRow("tel:// country code with dashes") << "tel://+86-138-0013-8000"
                                                         << "+8613800138000";
        QTest::newRow("tel:// area code in brackets") << "tel://(010)62345678"
                                                      << "01062345678";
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
                                                << "+8613800138000";
        QTest::newRow("dots") << "tel:+1.212.555.1234"
                              << "+12125551234";
        QTest::newRow("percent-encoded plus") << "tel:%2B8613800138000"
                                              << "+8613800138000";
        QTest::newRow("percent-encoded spaces") << "tel:010%2062345678"
                                                << "01062345678";
        QTest::newRow("spaces around") << "  tel:010-62345678 \n"
                                       << "01062345678";
        QTest::newRow("a line break inside") << "tel:010-\n62345678"
                                             << "01062345678";
        QTest::newRow("full-width digits") << "tel:１３８００１３８０００"
                                           << "13800138000";
        QTest::newRow("full-width brackets and plus") << "tel:＋８６（０１０）６２３４５６７８"
                                                      << "+861062345678";
        // A trunk prefix written after the country code is not dialled: a "(0)" of its own after
        // any code, a "0" right after China's.
        QTest::newRow("+86, (0) and the area code apart") << "tel:+86 (0) 571 8765 4321"
                                                          << "+8657187654321";
        QTest::newRow("+86 and the trunk zero after a dash") << "tel:+86-0571-8765-4321"
                                                             << "+8657187654321";
        QTest::newRow("+86 and the trunk zero run on") << "tel:+8605718765432"
                                                       << "+865718765432";
        QTest::newRow("+86 and the area code in brackets") << "tel:+86(0571)87654321"
                                                           << "+8657187654321";
        QTest::newRow("0086 and the trunk zero") << "tel:0086-0571-87654321"
                                                 << "008657187654321";
        QTest::newRow("00 alone, 86 and the trunk zero") << "tel:00 86 0571 8765 4321"
                                                         << "008657187654321";
        QTest::newRow("another country's (0)") << "tel:+44 (0)20 7946 0958"
                                               << "+442079460958";
        QTest::newRow("another country's zero without brackets") << "tel:+39 06 1234 5678"
                                                                 << "+390612345678";
        QTest::newRow("a bracketed group of more than the zero") << "tel:+44 (01) 20 7946"
                                                                 << "+4401207946";
        QTest::newRow("a zero after 86 that is no trunk prefix") << "tel:+886 0912 345 678"
                                                                 << "+8860912345678";
        QTest::newRow("full-width, percent-encoded") << "tel:%EF%BC%91%EF%BC%91%EF%BC%90"
                                                     << "110";
        QTest::newRow("star and hash") << "tel:*#06#"
                                       << "*#06#";
        QTest::newRow("percent-encoded hash") << "tel:*31%2313800138000"
                                              << "*31#13800138000";
        QTest::newRow("an extension") << "tel:+86-571-8765-4321;ext=802"
                                      << "+8657187654321";
        QTest::newRow("a phone context") << "tel:8765-4321;phone-context=+86-571"
                                         << "87654321";
        QTest::newRow("a phone context of a domain") << "tel:7042;phone-context=example.com"
                                                     << "7042";
        QTest::newRow("an extension and a context") << "tel:010-62345678;ext=801;phone-context=+86"
                                                    << "01062345678";
        QTest::newRow("a subaddress") << "tel:+8613800138000;isub=1234"
                                      << "+8613800138000";
        QTest::newRow("another parameter") << "tel:+8613800138000;tgrp=TG-1;trunk-context=example.com"
                                           << "+8613800138000";
        QTest::newRow("a parameter without a value") << "tel:13800138000;npdi"
                                                     << "13800138000";
        QTest::newRow("two pauses before a menu key") << "tel:4006998888,,2"
                                                      << "4006998888";
        QTest::newRow("a pause p") << "tel:4006998888p2"
                                   << "4006998888";
        QTest::newRow("a wait w") << "tel:4006998888w2#"
                                  << "4006998888";
        QTest::newRow("a full-width pause") << "tel:4006998888，，2"
                                            << "4006998888";
        QTest::newRow("15 digits") << "tel:+86-138-0013-8000-12"
                                   << "+861380013800012";
        QTest::newRow("17 digits from 00") << "tel:00 86 138 0013 8000 12"
                                           << "00861380013800012";
        QTest::newRow("three separators in a row") << "tel:010 - 62345678"
                                                   << "01062345678";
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
        QTest::newRow("an extension of letters") << "tel:13800138000;ext=javascript"
                                                 << "";
        QTest::newRow("a phone context of no domain") << "tel:7042;phone-context=a b"
                                                      << "";
        QTest::newRow("an empty parameter") << "tel:13800138000;"
                                            << "";
        QTest::newRow("letters after a pause") << "tel:4006998888,,abc"
                                               << "";
        QTest::newRow("a pause before any digit") << "tel:,,2"
                                                  << "";
        QTest::newRow("user info") << "tel://a@13800138000"
                                   << "";
        QTest::newRow("a port") << "tel://4008108888:80"
                                << "";
        QTest::newRow("a query") << "tel:13800138000?body=您好"
                                 << "";
        QTest::newRow("转 an extension") << "tel:010-62345678转801"
                                         << "";
        QTest::newRow("a slash inside") << "tel:010/62345678"
                                        << "";
        QTest::newRow("a plus inside") << "tel:86+13800138000"
                                       << "";
        QTest::newRow("a percent-encoded line break") << "tel:138%0A00138000"
                                                      << "";
        QTest::newRow("a stray percent") << "tel:138%00138000%"
                                         << "";
        QTest::newRow("16 digits") << "tel:+86-138-0013-8000-123"
                                   << "";
        QTest::newRow("16 digits from 0") << "tel:0138001380001234"
                                          << "";
        QTest::newRow("18 digits from 00") << "tel:008613800138000123"
                                           << "";
        QTest::newRow("a number and another after spaces")
            << QStringLiteral("tel:19005550000") + QString(300, QLatin1Char(' ')) + QStringLiteral("10086")
            << "";
        QTest::newRow("digits apart by four spaces") << "tel:1900555    0000"
                                                     << "";
        QTest::newRow("digits apart by many percent-encoded spaces")
            << QStringLiteral("tel:1900555") + QStringLiteral("%20").repeated(40) + QStringLiteral("0000")
            << "";
        QTest::newRow("an href at the bound")
            << QStringLiteral("tel:13800138000;phone-context=") +
                   QString(UrlOpener::MaxCallLinkLength - 30, QLatin1Char('a'))
            << "13800138000";
        QTest::newRow("an href one over the bound")
            << QStringLiteral("tel:13800138000;phone-context=") +
                   QString(UrlOpener::MaxCallLinkLength - 29, QLatin1Char('a'))
            << "";
        QTest::newRow("100 kB of digits")
            << QStringLiteral("tel:") + QString(100 * 1024, QLatin1Char('1')) << "";
        QTest::newRow("a number and 1 MB of spaces")
            << QStringLiteral("tel:13800138000") + QString(1024 * 1024, QLatin1Char(' ')) << "";
        QTest::newRow("10 MB of digits")
            << QStringLiteral("tel:") + QString(10 * 1024 * 1024, QLatin1Char('8')) << "";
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
            QVERIFY2(!call.isValid(), qPrintable(call.toString().left(200)));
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
    // "tel://" the number is a host, which the parse may have read as an IPv4 address. What is
    // kept is read as a written call link's number is.
    void callAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("number"); // empty: no call

        QTest::newRow("tel:") << "tel:13800138000"
                              << "13800138000";
        QTest::newRow("spaces") << "tel:+86 138 0013 8000"
                                << "+8613800138000";
        QTest::newRow("percent-encoded plus") << "tel:%2B8613800138000"
                                              << "+8613800138000";
        QTest::newRow("upper-case scheme") << "TEL:010-62345678"
                                           << "01062345678";
        QTest::newRow("an extension") << "tel:+86-571-8765-4321;ext=802"
                                      << "+8657187654321";
        QTest::newRow("pauses") << "tel:4006998888,,2"
                                << "4006998888";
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
        QTest::newRow("a fragment") << "tel:*#06#"
                                    << "";
        QTest::newRow("an extension of letters") << "tel:13800;ext=javascript"
                                                 << "";
        QTest::newRow("16 digits") << "tel:+8613800138000123"
                                   << "";
        QTest::newRow("1 MB of digits")
            << QStringLiteral("tel:") + QString(1024 * 1024, QLatin1Char('1')) << "";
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
