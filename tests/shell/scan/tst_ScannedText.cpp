// Deciding what a scanned text is: the kinds, the working copy it is decided on (full-width
// colons, the Shift-JIS round trip) and used for, and the share marker of a web address.
#include "shell/scan/ScannedText.h"

#include "platform/TextEncoding.h"

#include <QtTest>

namespace {
// How a reader that takes UTF-8 bytes for Shift-JIS hands a text on.
QString readAsShiftJis(const QString &text)
{
    // Encodes the text as UTF-8 and decodes those bytes as Shift-JIS. When the bytes have no
    // Shift-JIS reading, it returns a fixed marker string, so a row built on such text compares
    // against that marker instead of against something that looks plausible.
    return TextEncoding::fromShiftJis(text.toUtf8()).value_or(QStringLiteral("<not shift-jis>"));
}
} // namespace

class tst_ScannedText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives what the reader scanned, the kind expected, and the text the result should
    // carry. The text differs from the scanned input only in the full-width colon row and the
    // Shift-JIS row, where classify works on a repaired copy.
    void kinds_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // Only a JSON object whose "type" is the string "login" is a sign-in code. A "share" type,
        // a numeric type, and an array that holds a login object all stay plain text.
        const QString code = QStringLiteral(
            R"({"type":"login","loginurl":"desk.example.test/webdesk/login","clientid":"c-1","equipmentnumber":"e-1"})");
        // A null scanned string gives Empty with an empty text.
        QTest::newRow("nothing read") << QString() << int(ScannedText::Empty) << QString();
        QTest::newRow("web-desk code") << code << int(ScannedText::WebDeskSignIn) << code;
        QTest::newRow("another type")
            << QStringLiteral(R"({"type":"share","loginurl":"x"})") << int(ScannedText::PlainText)
            << QStringLiteral(R"({"type":"share","loginurl":"x"})");
        QTest::newRow("type not text") << QStringLiteral(R"({"type":1})") << int(ScannedText::PlainText)
                                       << QStringLiteral(R"({"type":1})");
        QTest::newRow("json list") << QStringLiteral(R"([{"type":"login"}])") << int(ScannedText::PlainText)
                                   << QStringLiteral(R"([{"type":"login"}])");
        // Only the http and https schemes make a web address. ftp, javascript: and a host with no
        // scheme are plain text, as the rows below show.
        QTest::newRow("http") << QStringLiteral("http://m.example.com/a?b=1") << int(ScannedText::WebAddress)
                              << QStringLiteral("http://m.example.com/a?b=1");
        QTest::newRow("https") << QStringLiteral("https://m.example.com/") << int(ScannedText::WebAddress)
                               << QStringLiteral("https://m.example.com/");
        QTest::newRow("ftp shows as text")
            << QStringLiteral("ftp://files.example.com/a.zip") << int(ScannedText::PlainText)
            << QStringLiteral("ftp://files.example.com/a.zip");
        QTest::newRow("javascript shows as text")
            << QStringLiteral("javascript:alert(1)") << int(ScannedText::PlainText)
            << QStringLiteral("javascript:alert(1)");
        QTest::newRow("host without scheme")
            << QStringLiteral("www.example.com/shop") << int(ScannedText::PlainText)
            << QStringLiteral("www.example.com/shop");
        QTest::newRow("plain chinese") << QStringLiteral("京A12345 黑色帕萨特") << int(ScannedText::PlainText)
                                       << QStringLiteral("京A12345 黑色帕萨特");
        // Decided on the copy with ":" and used as such.
        QTest::newRow("full-width colon address")
            << QStringLiteral("http：//m.example.com/") << int(ScannedText::WebAddress)
            << QStringLiteral("http://m.example.com/");
        // Text that was read right has no UTF-8 Shift-JIS form: it stays as it is.
        QTest::newRow("japanese read right")
            << QStringLiteral("日本語テキスト") << int(ScannedText::PlainText)
            << QStringLiteral("日本語テキスト");
        // The input is the garbled form a mis-reading scanner hands on. classify must return the
        // original Chinese as text(), while scanned() still returns the garbled input.
        QTest::newRow("utf-8 taken for shift-jis") << readAsShiftJis(QStringLiteral("二手车"))
                                                   << int(ScannedText::PlainText) << QStringLiteral("二手车");
    }
    // The kind column is an int, so kind() is cast before comparing. scanned() must equal the raw
    // input in every row, including rows whose text() was rewritten.
    void kinds()
    {
        QFETCH(QString, scanned);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const ScannedText result = ScannedText::classify(scanned);
        QCOMPARE(int(result.kind()), kind);
        QCOMPARE(result.text(), text);
        QCOMPARE(result.scanned(), scanned);
    }

    // The same sign-in code with non-ASCII values is given in three forms. The fields must be read
    // from the repaired copy, so each form yields the same loginUrl, clientId and equipmentNumber.
    void aSignInCodeIsReadFromWhatWasDecidedOn_data()
    {
        QTest::addColumn<QString>("scanned");
        const QString code = QStringLiteral(
            R"({"type":"login","loginurl":"desk.example.test/汽车","clientid":"客户-7","equipmentnumber":"e-1"})");
        QTest::newRow("as written") << code;
        // Neither of these parses as JSON as it came from the reader.
        QTest::newRow("full-width colons") << QString(code).replace(QLatin1Char(':'), QStringLiteral("："));
        // Builds the scanner's mis-read version of the whole code, non-ASCII values included.
        QTest::newRow("utf-8 taken for shift-jis") << readAsShiftJis(code);
    }
    void aSignInCodeIsReadFromWhatWasDecidedOn()
    {
        QFETCH(QString, scanned);
        const ScannedText result = ScannedText::classify(scanned);
        QCOMPARE(result.kind(), ScannedText::WebDeskSignIn);
        QCOMPARE(result.loginUrl(), QStringLiteral("desk.example.test/汽车"));
        QCOMPARE(result.clientId(), QStringLiteral("客户-7"));
        QCOMPARE(result.equipmentNumber(), QStringLiteral("e-1"));
    }

    // The kind depends only on "type" being "login". A missing loginurl and a numeric clientid
    // both give empty strings, and the code is still classified as WebDeskSignIn.
    void aSignInCodeWithFieldsMissing()
    {
        const ScannedText result = ScannedText::classify(QStringLiteral(R"({"type":"login","clientid":7})"));
        QCOMPARE(result.kind(), ScannedText::WebDeskSignIn);
        QVERIFY(result.loginUrl().isEmpty());
        QVERIFY(result.clientId().isEmpty());
    }

    // According to these rows, the marker counts only inside the query, after the first '?',
    // either as part of a value or as a name. In the path, or after a second '?', it does not mark
    // the address.
    void shareMarker_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("marked");
        QTest::newRow("in the query") << "https://m.example.com/car?id=1&src=qzvmobile_app" << true;
        QTest::newRow("first piece") << "https://m.example.com/car?qzvmobile=1" << true;
        QTest::newRow("no query") << "https://m.example.com/qzvmobile/car" << false;
        QTest::newRow("query without it") << "https://m.example.com/car?id=1&src=app" << false;
        QTest::newRow("after a second ?") << "https://m.example.com/car?id=1?src=qzvmobile" << false;
    }
    void shareMarker()
    {
        QFETCH(QString, address);
        QFETCH(bool, marked);
        // Each address goes through classify, so isAdWeb is judged on the classified result rather
        // than on the raw string.
        QCOMPARE(ScannedText::classify(address).isAdWeb(), marked);
    }

    void textThatIsNotAnAddressIsNeverShareable()
    {
        // Without an http or https scheme the text is PlainText, so even a query-like piece
        // holding the marker does not make it shareable.
        QVERIFY(!ScannedText::classify(QStringLiteral("see ?from=qzvmobile")).isAdWeb());
    }
};

QTEST_GUILESS_MAIN(tst_ScannedText)
#include "tst_ScannedText.moc"
