// The question before a web page's call (screens/WebPage): what it shows is what "呼叫" dials,
// over call links written every way a page writes them, and it asks one call at a time. The view
// is the light fake, which hands a tapped call link on as written, as the engine does.
#include "tests/support/PhoneFixture.h"
#include "tests/support/ToastRecord.h"

#include "platform/UrlOpener.h"
#include "screens/WebPage.h"
#include "ui/AlertView.h"
#include "ui/FakeWebView.h"

#include <QtTest>

namespace {
// The question before a page's call, shown in the phone window, if any.
ui::AlertView *callQuestion()
{
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        if (alert->tag() == WebPage::CallAlertTag)
            return alert;
    return nullptr;
}

int callQuestions()
{
    int count = 0;
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        count += alert->tag() == WebPage::CallAlertTag ? 1 : 0;
    return count;
}

// The characters a call dials: digits, "*" and "#", after a "+" where one begins it.
bool isDialled(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') || c == QLatin1Char('#');
}

// One call link as a page may write it, made of a number's groups and how they are written.
struct Written
{
    QString href;
    QString number; // what the link's number dials: "+" where written, its digits, "*" and "#"
    bool readable = true; // whether its number can be read (else the dealer is told it cannot)
};

// A character as a Chinese input method types it: its full-width form.
QString fullWidth(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            out.append(QChar(0x3000));
        else if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            out.append(QChar(char16_t(c.unicode() + 0xFEE0)));
        else
            out.append(c);
    }
    return out;
}

// Every character percent-encoded (its UTF-8 bytes).
QString percentEncoded(const QString &text)
{
    QString out;
    for (const char byte : text.toUtf8())
        out.append(QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper());
    return out;
}

// The numbers a page's call links carry, by kind, as groups of their dialled characters. The
// plan's numbers have at most 15 digits, after an international "00" at most 17.
struct Number
{
    const char *kind;
    QString plus; // "+" or nothing
    QStringList groups; // its dialled characters, and brackets where a page writes them
    bool fits = true; // a number the telephone takes
};

QList<Number> numbers()
{
    const auto g = [](std::initializer_list<const char *> groups) {
        QStringList out;
        for (const char *group : groups)
            out.append(QString::fromLatin1(group));
        return out;
    };
    return {
        {"mobile", {}, g({"138", "0013", "8000"})},
        {"landline", {}, g({"010", "6234", "5678"})},
        {"landline of a province", {}, g({"0571", "8765", "4321"})},
        {"area code in brackets", {}, g({"(010)", "6234", "5678"})},
        {"service line", {}, g({"400", "810", "8888"})},
        {"short number", {}, g({"10086"})},
        {"local line", {}, g({"8234", "5678"})},
        {"country code", QStringLiteral("+"), g({"86", "138", "0013", "8000"})},
        {"country code, landline", QStringLiteral("+"), g({"86", "571", "8765", "4321"})},
        {"00 country code", {}, g({"0086", "138", "0013", "8000"})},
        {"another country", QStringLiteral("+"), g({"1", "212", "555", "1234"})},
        {"star and hash", {}, g({"*#06#"})},
        {"caller id hidden", {}, g({"#31#", "138", "0013", "8000"})},
        {"15 digits", QStringLiteral("+"), g({"86", "138", "0013", "8000", "12"})},
        {"17 digits from 00", {}, g({"00", "86", "138", "0013", "8000", "12"})},
        {"16 digits", QStringLiteral("+"), g({"86", "138", "0013", "8000", "123"}), false},
        {"16 digits from 0", {}, g({"0138", "0013", "8000", "1234"}), false},
        {"18 digits from 00", {}, g({"00", "86", "138", "0013", "8000", "123"}), false},
        {"two numbers in one", {}, g({"19005550000", "10086"}), false},
    };
}

// How the groups are apart.
struct Grouping
{
    const char *name;
    QString separator;
};

QList<Grouping> groupings()
{
    return {
        {"together", {}},
        {"dashes", QStringLiteral("-")},
        {"spaces", QStringLiteral(" ")},
        {"dots", QStringLiteral(".")},
        {"two spaces", QStringLiteral("  ")},
        {"a dash between spaces", QStringLiteral(" - ")},
        {"four spaces", QStringLiteral("    ")},
        {"300 spaces", QString(300, QLatin1Char(' '))},
    };
}

// What may follow the number: nothing, RFC 3966 parameters, pauses before menu keys; or
// something that makes the link no call.
struct Tail
{
    const char *name;
    QString text;
    bool fits = true;
};

QList<Tail> tails()
{
    return {
        {"", {}},
        {"an extension", QStringLiteral(";ext=802")},
        {"a phone context", QStringLiteral(";phone-context=+86-571")},
        {"a domain context", QStringLiteral(";phone-context=example.com")},
        {"an extension and a context", QStringLiteral(";ext=802;phone-context=+86")},
        {"a subaddress", QStringLiteral(";isub=1234")},
        {"two pauses", QStringLiteral(",,2")},
        {"a pause p", QStringLiteral("p2")},
        {"a wait w", QStringLiteral("w3#")},
        {"a pause and an extension", QStringLiteral(",2;ext=1")},
        {"an extension of letters", QStringLiteral(";ext=javascript"), false},
        {"a query", QStringLiteral("?body=1"), false},
        {"javascript after it", QStringLiteral(";javascript:alert(1)"), false},
        {"letters", QStringLiteral("abc"), false},
    };
}

const QStringList Prefixes{QStringLiteral("tel:"), QStringLiteral("TEL:"), QStringLiteral("tel://"),
                           QStringLiteral("tel:///"), QStringLiteral(" tel:")};
enum Encoding { Plain, PercentEncoded, FullWidth, FullWidthPercentEncoded, EncodingCount };
const char *const EncodingNames[] = {"plain", "percent-encoded", "full-width", "full-width percent-encoded"};

Written write(const Number &number, const Grouping &grouping, const Tail &tail, const QString &prefix,
              Encoding encoding)
{
    QString text = number.plus + number.groups.join(grouping.separator);
    // The longest run of separators (brackets too) between its characters.
    int longestRun = 0;
    int run = 0;
    for (const QChar c : text) {
        run = QStringLiteral(" -.()").contains(c) ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    if (encoding == FullWidth || encoding == FullWidthPercentEncoded)
        text = fullWidth(text);
    if (encoding == PercentEncoded || encoding == FullWidthPercentEncoded)
        text = percentEncoded(text);
    Written written;
    written.href = prefix + text + tail.text;
    written.number = number.plus;
    for (const QChar c : number.groups.join(QString()))
        if (isDialled(c))
            written.number.append(c);
    written.readable = number.fits && longestRun <= UrlOpener::MaxSeparatorsInARow && tail.fits &&
                       written.href.size() <= UrlOpener::MaxCallLinkLength;
    return written;
}
} // namespace

class tst_WebPage : public QObject
{
    Q_OBJECT
private:
    PhoneFixture *m_phone = nullptr;
    FakeWebView *m_view = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        WebPage::askBeforeCalling();
        UrlOpener::setHandler([](const QUrl &) { return true; });
    }
    void cleanupTestCase()
    {
        UrlOpener::setHandler({});
        WebView::setCallQuestion({});
        WebView::setUnreadableCall({});
    }
    void init()
    {
        m_phone = new PhoneFixture;
        ui::View *screen = m_phone->plainScreen();
        m_view = new FakeWebView(screen);
        m_view->setGeometry(screen->rect());
        m_view->show();
        UrlOpener::clearOpenedUrls();
        ToastRecord::clear();
    }
    void cleanup() { delete m_phone; }

    // Whatever a tapped call link's page wrote, the dealer is either told that its number cannot
    // be read, and nothing is dialled, or asked "拨打 <number>?" and "呼叫" dials exactly that
    // number: the written digits in order, with "*" and "#" and a leading "+", nothing else (no
    // separators, parameters, pauses or menu keys). Over numbers of every kind and grouping,
    // written with every prefix, tail and encoding, and hrefs too long to be read.
    void whatIsAskedIsWhatIsDialled_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("readable");
        const QList<Number> allNumbers = numbers();
        const QList<Grouping> allGroupings = groupings();
        const QList<Tail> allTails = tails();
        int row = 0;
        for (const Number &number : allNumbers) {
            for (const Grouping &grouping : allGroupings) {
                // Two of the tails, prefixes and encodings for each number and grouping, in turn, so
                // that each meets the others in many combinations.
                for (int turn = 0; turn < 2; ++turn, ++row) {
                    const Tail &tail = allTails.at((row * 5) % allTails.size());
                    const QString &prefix = Prefixes.at((row * 3 + row / 5) % Prefixes.size());
                    const auto encoding = Encoding((row + row / 7) % EncodingCount);
                    const Written written = write(number, grouping, tail, prefix, encoding);
                    QTest::addRow("%s, %s, %s%s%s, %s", number.kind, grouping.name, qPrintable(prefix),
                                  *tail.name ? ", " : "", tail.name, EncodingNames[encoding])
                        << written.href << written.number << written.readable;
                }
            }
        }
        const QString call = QStringLiteral("tel:138-0013-8000");
        QTest::addRow("an href at the bound")
            << call + QStringLiteral(";phone-context=") +
                   QString(UrlOpener::MaxCallLinkLength - call.size() - 15, QLatin1Char('a'))
            << "13800138000" << true;
        QTest::addRow("an href one over the bound")
            << call + QStringLiteral(";phone-context=") +
                   QString(UrlOpener::MaxCallLinkLength - call.size() - 14, QLatin1Char('a'))
            << "13800138000" << false;
        QTest::addRow("100 kB of digits")
            << QStringLiteral("tel:") + QString(100 * 1024, QLatin1Char('1')) << "" << false;
        QTest::addRow("a number and 1 MB of spaces")
            << call + QString(1024 * 1024, QLatin1Char(' ')) << "13800138000" << false;
        QTest::addRow("a number and 10 MB of digits")
            << call + QString(10 * 1024 * 1024, QLatin1Char('8')) << "" << false;
    }
    void whatIsAskedIsWhatIsDialled()
    {
        QFETCH(QString, href);
        QFETCH(QString, number);
        QFETCH(bool, readable);
        m_view->tapLink(href);
        if (!readable) {
            QCOMPARE(ToastRecord::texts(), QStringList{WebPage::unreadableCallText()});
            QVERIFY(!callQuestion());
            QVERIFY(UrlOpener::openedUrls().isEmpty());
            return;
        }
        QVERIFY2(callQuestion(), qPrintable(ToastRecord::texts().join(QLatin1Char('/'))));
        const QString question = callQuestion()->message();
        QVERIFY2(question.startsWith(QStringLiteral("拨打 ")) && question.endsWith(QLatin1Char('?')),
                 qPrintable(question));
        const QString asked = question.mid(3, question.size() - 4);
        QVERIFY(PhoneFixture::tap(callQuestion()->button(1)));
        QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls().size(), 1, LongWaitMs);
        const QUrl dialled = UrlOpener::openedUrls().constFirst();
        // The rule: the question names what is dialled, and that is the written number's digits in
        // order, after its "+", nothing else.
        QCOMPARE(dialled.scheme(), QStringLiteral("tel"));
        QCOMPARE(dialled.path(QUrl::FullyDecoded), asked);
        QCOMPARE(dialled, QUrl(QStringLiteral("tel:") +
                               QString(asked).replace(QLatin1Char('#'), QStringLiteral("%23"))));
        const QString digits = asked.startsWith(QLatin1Char('+')) ? asked.mid(1) : asked;
        QVERIFY2(std::all_of(digits.cbegin(), digits.cend(), isDialled), qPrintable(asked));
        QCOMPARE(asked, number);
        QCOMPARE(ToastRecord::texts(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(!callQuestion(), LongWaitMs);
    }

    // One question at a time: a call that comes while the dealer is being asked is not asked
    // (nor dialled); once he has answered, the next call is asked with its own number.
    void oneQuestionAtATime()
    {
        m_view->tapLink(QStringLiteral("tel:13800138000"));
        QVERIFY(callQuestion());
        m_view->tapLink(QStringLiteral("tel:19005550000"));
        m_view->clickLink(QUrl(QStringLiteral("tel:19005550001")));
        QCOMPARE(callQuestions(), 1);
        QCOMPARE(callQuestion()->message(), QStringLiteral("拨打 13800138000?"));
        QVERIFY(PhoneFixture::tap(callQuestion()->button(0)));
        QTRY_VERIFY_WITH_TIMEOUT(!callQuestion(), LongWaitMs);
        QVERIFY(UrlOpener::openedUrls().isEmpty());

        m_view->tapLink(QStringLiteral("tel:4008108888"));
        QVERIFY(callQuestion());
        QCOMPARE(callQuestion()->message(), QStringLiteral("拨打 4008108888?"));
        QVERIFY(PhoneFixture::tap(callQuestion()->button(1)));
        QTRY_COMPARE_WITH_TIMEOUT(UrlOpener::openedUrls(),
                                  QList<QUrl>{QUrl(QStringLiteral("tel:4008108888"))}, LongWaitMs);
        QCOMPARE(ToastRecord::texts(), QStringList());
    }
};

QTEST_MAIN(tst_WebPage)
#include "tst_WebPage.moc"
