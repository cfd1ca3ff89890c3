// Rules of the API client that need no peer: which scanned web-desk addresses may receive the
// credentials, and what the log may show of a request.

#include "core/AccountOperations.h"
#include "core/ApiLog.h"

#include <QtTest>

// Each private slot is a QtTest case, and each `*_data` slot fills a table whose rows QtTest feeds
// one at a time to the slot of the same name without the suffix.
class tst_HttpRequestRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void webDeskAddress_data();
    void webDeskAddress();
    void redaction_data();
    void redaction();
};

// Each row pairs a scanned address and the listed web-desk entries with whether the credentials
// may go to it. Only the host that would really be contacted counts, together with its scheme and
// port.
void tst_HttpRequestRules::webDeskAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("allowed");

    const QStringList desk{QStringLiteral("desk.example.com")};
    const QStringList withPort{QStringLiteral("127.0.0.1:8808")};

    QTest::newRow("listed host with a path") << "desk.example.com/webdesk/login" << desk << true;
    QTest::newRow("host compared without case") << "DESK.Example.COM/login" << desk << true;
    QTest::newRow("https allowed") << "https://desk.example.com/login" << desk << true;
    // An entry without a port accepts only the scheme's default port. Writing out ":80" for http
    // or ":443" for https still passes, while ":8080" is refused.
    QTest::newRow("scheme default port written out") << "http://desk.example.com:80/login" << desk << true;
    QTest::newRow("https default port") << "https://desk.example.com:443/x" << desk << true;
    QTest::newRow("other port than the default") << "desk.example.com:8080/login" << desk << false;
    // An entry with a port demands exactly that port, so the bare host and port 8809 are both
    // refused.
    QTest::newRow("listed port matches") << "127.0.0.1:8808/webdesk/login" << withPort << true;
    QTest::newRow("listed port required") << "127.0.0.1/webdesk/login" << withPort << false;
    QTest::newRow("wrong port") << "127.0.0.1:8809/webdesk/login" << withPort << false;
    // In these rows the listed name appears only as user info, a path, a longer or shorter host
    // label, a fragment or a query. The host actually reached is another one, so each row is
    // refused.
    QTest::newRow("user info: listed@evil") << "desk.example.com@evil.com/login" << desk << false;
    QTest::newRow("user info with password") << "desk.example.com:x@evil.com" << desk << false;
    QTest::newRow("listed host as a path") << "evil.com/desk.example.com" << desk << false;
    QTest::newRow("listed host as a prefix") << "desk.example.com.evil.com/login" << desk << false;
    QTest::newRow("listed host as a suffix") << "evildesk.example.com/login" << desk << false;
    QTest::newRow("listed host in a fragment") << "evil.com#desk.example.com" << desk << false;
    QTest::newRow("listed host in a query") << "evil.com?desk.example.com" << desk << false;
    QTest::newRow("backslash trick") << "evil.com\\@desk.example.com" << desk << false;
    QTest::newRow("fragment after a listed host") << "desk.example.com/login#x" << desk << true;
    // Only http and https are accepted, even when the listed host appears somewhere in the text.
    QTest::newRow("other scheme") << "ftp://desk.example.com/login" << desk << false;
    QTest::newRow("javascript") << "javascript:alert(1)//desk.example.com" << desk << false;
    // Both an empty address and an empty list are refused.
    QTest::newRow("empty") << "" << desk << false;
    QTest::newRow("nothing listed") << "desk.example.com/login" << QStringList() << false;
    // An entry written with a scheme pins that scheme, so an https entry turns away the same host
    // over http.
    QTest::newRow("listed entry with its scheme")
        << "https://desk.example.com/login" << QStringList{QStringLiteral("https://desk.example.com")}
        << true;
    QTest::newRow("listed scheme must match")
        << "http://desk.example.com/login" << QStringList{QStringLiteral("https://desk.example.com")}
        << false;
}

// Runs once per row and compares the client's verdict with the expected one.
void tst_HttpRequestRules::webDeskAddress()
{
    QFETCH(QString, address);
    QFETCH(QStringList, listed);
    QFETCH(bool, allowed);
    QCOMPARE(AccountOperations::isWebDeskAddressAllowed(address, listed), allowed);
}

// The values of password, token and sign become "***" in a URL query and in a form body alike, and
// so does the value of a JSON "Token" member. Every other parameter keeps its text, escapes
// included.
void tst_HttpRequestRules::redaction_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("query")
        << "http://h/dealerapp/Pellinor/Account/Login.api?username=demo&password=2F1h%2BU5q&timestamp=1"
           "&EquipmentNumber=AB&token=t%2Bk&sign=0A79"
        << "http://h/dealerapp/Pellinor/Account/Login.api?username=demo&password=***&timestamp=1"
           "&EquipmentNumber=AB&token=***&sign=***";
    QTest::newRow("form") << "user=demo&password=abc%253D&clientid=1&token=xyz"
                          << "user=demo&password=***&clientid=1&token=***";
    QTest::newRow("JSON reply") << R"({"Status":100,"Result":{"Token":"secret-token","UserName":"demo"}})"
                                << R"({"Status":100,"Result":{"Token":"***","UserName":"demo"}})";
    // Parameter names must match whole, so "mytoken" and "passwordHint" are left as they are.
    QTest::newRow("names only matched whole") << "?mytoken=1&passwordHint=2"
                                              << "?mytoken=1&passwordHint=2";
}

// Each row's text must come back from redact exactly as expected.
void tst_HttpRequestRules::redaction()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ApiLog::redact(text), expected);
}

// Builds a QCoreApplication without a GUI and runs every slot in order.
QTEST_GUILESS_MAIN(tst_HttpRequestRules)
#include "tst_HttpRequestRules.moc"
