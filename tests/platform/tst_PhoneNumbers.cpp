// The phone number reader over generated texts: numbers of every kind, written as people write
// them, among what people write beside them. The rule it keeps: the number dialled is one that
// was written. Chosen rows (and the call button's address) are in tests/leads/tst_LeadRows.cpp.
#include "platform/PhoneNumbers.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <utility>

namespace {
// One way of writing a number, and what it dials when it is all the text.
struct Written
{
    QString text;
    QString dialled;
};

// Mobiles of every prefix libphonenumber's data of China holds, in every grouping people use.
QList<Written> mobiles()
{
    const QStringList prefixes{
        QStringLiteral("130"), QStringLiteral("131"), QStringLiteral("132"), QStringLiteral("133"),
        QStringLiteral("134"), QStringLiteral("135"), QStringLiteral("136"), QStringLiteral("137"),
        QStringLiteral("138"), QStringLiteral("139"), QStringLiteral("145"), QStringLiteral("147"),
        QStringLiteral("150"), QStringLiteral("151"), QStringLiteral("152"), QStringLiteral("153"),
        QStringLiteral("155"), QStringLiteral("156"), QStringLiteral("157"), QStringLiteral("158"),
        QStringLiteral("159"), QStringLiteral("166"), QStringLiteral("173"), QStringLiteral("175"),
        QStringLiteral("176"), QStringLiteral("177"), QStringLiteral("178"), QStringLiteral("180"),
        QStringLiteral("181"), QStringLiteral("182"), QStringLiteral("183"), QStringLiteral("184"),
        QStringLiteral("185"), QStringLiteral("186"), QStringLiteral("187"), QStringLiteral("188"),
        QStringLiteral("189"), QStringLiteral("191"), QStringLiteral("198"), QStringLiteral("199")};
    const QStringList rests{QStringLiteral("12345678"), QStringLiteral("00138000"),
                            QStringLiteral("98765432"), QStringLiteral("11112222")};
    QList<Written> numbers;
    for (qsizetype p = 0; p < prefixes.size(); ++p) {
        const QString &prefix = prefixes.at(p);
        const QString &rest = rests.at(p % rests.size());
        const QString digits = prefix + rest;
        const QString a = rest.left(4);
        const QString b = rest.mid(4);
        numbers.append({digits, digits});
        // The grouping changes with the prefix, so every grouping meets many prefixes.
        switch (p % 6) {
        case 0:
            numbers.append({prefix + QLatin1Char(' ') + a + QLatin1Char(' ') + b, digits});
            break;
        case 1:
            numbers.append({prefix + QLatin1Char('-') + a + QLatin1Char('-') + b, digits});
            break;
        case 2:
            numbers.append({prefix + QLatin1Char('.') + a + QLatin1Char('.') + b, digits});
            break;
        case 3:
            numbers.append({QStringLiteral("+86 ") + prefix + QLatin1Char(' ') + a + QLatin1Char(' ') + b,
                            QStringLiteral("+86") + digits});
            break;
        case 4:
            numbers.append({QStringLiteral("0086-") + digits, QStringLiteral("+86") + digits});
            break;
        default:
            numbers.append({QStringLiteral("86 ") + prefix + QLatin1Char(' ') + a + QLatin1Char(' ') + b,
                            QStringLiteral("+86") + digits});
            break;
        }
    }
    return numbers;
}

// Landlines with three- and four-digit area codes, local numbers of seven and eight digits.
QList<Written> landlines()
{
    struct Line
    {
        const char *area;
        const char *local;
    };
    const Line lines[] = {
        {"010", "62345678"},  {"020", "83456789"},  {"021", "54321098"},  {"022", "23456789"},
        {"023", "68765432"},  {"024", "31234567"},  {"025", "84567890"},  {"027", "87654321"},
        {"028", "85123456"},  {"029", "88765432"},  {"0755", "82345678"}, {"0571", "87654321"},
        {"0371", "65432109"}, {"0512", "67891234"}, {"0731", "84567890"}, {"0591", "87123456"},
        {"0898", "66123456"}, {"0931", "8123456"},  {"0951", "5123456"},  {"0871", "63123456"}};
    QList<Written> numbers;
    int k = 0;
    for (const Line &line : lines) {
        const QString area = QString::fromLatin1(line.area);
        const QString local = QString::fromLatin1(line.local);
        const QString national = area + local;
        const QString half = local.left(local.size() - 4);
        const QString tail = local.right(4);
        numbers.append({area + QLatin1Char('-') + local, national});
        switch (k++ % 5) {
        case 0:
            numbers.append(
                {QLatin1Char('(') + area + QStringLiteral(") ") + half + QLatin1Char(' ') + tail, national});
            break;
        case 1:
            numbers.append({area + QLatin1Char(' ') + half + QLatin1Char(' ') + tail, national});
            break;
        case 2:
            numbers.append({national, national});
            break;
        case 3:
            numbers.append({QStringLiteral("+86 ") + area.mid(1) + QLatin1Char(' ') + local,
                            QStringLiteral("+86") + national.mid(1)});
            break;
        default:
            numbers.append({QStringLiteral("+86 (0)") + area.mid(1) + QLatin1Char(' ') + local,
                            QStringLiteral("+86") + national.mid(1)});
            break;
        }
    }
    return numbers;
}

// Local lines across their whole range: every first digit from 2 to 9, seven and eight digits,
// among them lines whose first digits are an area code ("2395-1234", "2851-2345").
QList<Written> localLines()
{
    QList<Written> numbers;
    QRandomGenerator random(20261216);
    for (int first = 2; first <= 9; ++first) {
        for (int length : {7, 8}) {
            for (int n = 0; n < 3; ++n) {
                QString digits = QString::number(first);
                while (digits.size() < length)
                    digits += QChar(u'0' + char16_t(random.bounded(10)));
                const QString split = digits.left(length - 4) +
                                      (n == 1 ? QLatin1Char('-') : QLatin1Char(' ')) + digits.right(4);
                numbers.append({n == 0 ? digits : split, digits});
            }
        }
    }
    numbers.append({QStringLiteral("2395-1234"), QStringLiteral("23951234")});
    numbers.append({QStringLiteral("2851 2345"), QStringLiteral("28512345")});
    numbers.append({QStringLiteral("2345678"), QStringLiteral("2345678")});
    numbers.append({QStringLiteral("234 5678"), QStringLiteral("2345678")});
    return numbers;
}

QList<Written> serviceAndInternational()
{
    return {
        {QStringLiteral("400-820-8820"), QStringLiteral("4008208820")},
        {QStringLiteral("4006998888"), QStringLiteral("4006998888")},
        {QStringLiteral("400 810 8888"), QStringLiteral("4008108888")},
        {QStringLiteral("800-810-1234"), QStringLiteral("8008101234")},
        {QStringLiteral("+1 415 555 2671"), QStringLiteral("+14155552671")},
        {QStringLiteral("+1-212-555-1234"), QStringLiteral("+12125551234")},
        {QStringLiteral("+44 20 7946 0958"), QStringLiteral("+442079460958")},
        {QStringLiteral("+852 2345 6789"), QStringLiteral("+85223456789")},
        {QStringLiteral("+81 3-1234-5678"), QStringLiteral("+81312345678")},
        {QStringLiteral("001 415 555 2671"), QStringLiteral("+14155552671")},
        {QStringLiteral("00852 2345 6789"), QStringLiteral("+85223456789")},
    };
}

QList<Written> everyNumber()
{
    QList<Written> numbers = mobiles();
    numbers += landlines();
    numbers += localLines();
    numbers += serviceAndInternational();
    return numbers;
}

// What people write beside a number: none of it is a number, alone or with the number.
const QStringList &besides()
{
    static const QStringList texts{
        // prices
        QStringLiteral("12.5万"), QStringLiteral("¥128000"), QStringLiteral("￥12.8万"),
        QStringLiteral("128000元"), QStringLiteral("售价12.5万"), QStringLiteral("$12,800"),
        QStringLiteral("12.5 万"), QStringLiteral("3.5"),
        // dates
        QStringLiteral("2024-12-16"), QStringLiteral("2024/12/16"), QStringLiteral("2024.12.16"),
        QStringLiteral("12-16"), QStringLiteral("12.16"), QStringLiteral("12/16"), QStringLiteral("1-5"),
        QStringLiteral("2024年12月16日"), QStringLiteral("12月16日"), QStringLiteral("２０２４－１２－１６"),
        QStringLiteral("2024-12"), QStringLiteral("2019.3"),
        // times
        QStringLiteral("20:30"), QStringLiteral("8:30-17:30"), QStringLiteral("8点后"),
        QStringLiteral("20:30:15"), QStringLiteral("9:00前"),
        // ids
        QStringLiteral("QQ 2851234567"), QStringLiteral("QQ:82345678"), QStringLiteral("QQ号：1234567890"),
        QStringLiteral("qq 12345678"), QStringLiteral("京A12345"), QStringLiteral("粤B·8888X"),
        QStringLiteral("沪A 12345"), QStringLiteral("LSVAU2180N2183294"),
        QStringLiteral("VIN:LFV2A21K5K3012345"), QStringLiteral("1HGCM82633A004352"),
        QStringLiteral("110101199003074518"), QStringLiteral("11010119900307451X"),
        QStringLiteral("身份证 110101199003074518"),
        // labels and remarks
        QStringLiteral("电话"), QStringLiteral("手机："), QStringLiteral("座机"), QStringLiteral("联系电话:"),
        QStringLiteral("Tel"), QStringLiteral("TEL:"), QStringLiteral("张先生"),
        QStringLiteral("（微信同号）"), QStringLiteral("微信同号"), QStringLiteral("3台"),
        QStringLiteral("24小时"), QStringLiteral("1、"), QStringLiteral("第2辆"), QStringLiteral("No.5")};
    return texts;
}

// Whether `dialled` is the digits of one number written in `text`: a run of digits joined by
// spaces, dashes, dots and brackets only, taken whole from its first digit to its last (never a
// part of a longer run), with a country code as "+", "00" or the code alone, a trunk "(0)" after
// the code left out. Read from the text's characters alone, apart from the reader.
bool isWrittenIn(const QString &text, const QString &dialled)
{
    QString plain = text;
    for (QChar &c : plain) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (c.isSpace())
            c = QLatin1Char(' ');
        else if ((u >= 0x2010 && u <= 0x2015) || u == 0x2212)
            c = QLatin1Char('-');
    }
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const auto isMark = [](QChar c) { return QStringLiteral(" -.()").contains(c); };
    const bool international = dialled.startsWith(QLatin1Char('+'));
    const QString wanted = international ? dialled.mid(1) : dialled;
    for (qsizetype start = 0; start < plain.size(); ++start) {
        if (!isDigit(plain.at(start)) || (start > 0 && isDigit(plain.at(start - 1))))
            continue;
        const bool plus = start > 0 && plain.at(start - 1) == QLatin1Char('+');
        // Every run of groups from this one, ending after any of its groups.
        QString digits;
        QString withoutTrunk; // the same, a "(0)" after the first group left out
        for (qsizetype i = start; i < plain.size(); ++i) {
            const QChar c = plain.at(i);
            if (isDigit(c)) {
                digits += c;
                const bool trunk = i > start && plain.mid(i - 1, 3) == QLatin1String("(0)");
                if (!trunk)
                    withoutTrunk += c;
                const bool groupEnds = i + 1 == plain.size() || !isDigit(plain.at(i + 1));
                if (!groupEnds)
                    continue;
                if (!international && !plus && digits == wanted)
                    return true;
                if (international) {
                    for (const QString &d : {digits, withoutTrunk}) {
                        if (d == wanted)
                            return true;
                        if (!plus && d.startsWith(QLatin1String("00")) && d.mid(2) == wanted)
                            return true;
                    }
                }
            } else if (!isMark(c)) {
                break;
            }
        }
    }
    return false;
}

// The texts joined as people join them: a space, a full-width comma, or nothing.
QString joined(const QString &a, const QString &b, int way)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    switch (way % 3) {
    case 0:
        return a + QLatin1Char(' ') + b;
    case 1:
        return a + QStringLiteral("，") + b;
    default:
        return a + QStringLiteral("  ") + b;
    }
}
} // namespace

class tst_PhoneNumbers : public QObject
{
    Q_OBJECT

    // Up to this many texts that broke the rule are named in a failure.
    static constexpr int kShownFailures = 60;

    static void check(const QString &text, const QString &expected, QStringList &failures)
    {
        const QString dialled = PhoneNumbers::dialNumber(text);
        if (dialled != expected && failures.size() < kShownFailures)
            failures.append(QStringLiteral("\"%1\" dialled \"%2\", not \"%3\"").arg(text, dialled, expected));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(PhoneNumbers::hasModule(), "the phone number module is missing"); }

    // Each number of the table alone dials its written digits; nothing written beside it dials
    // anything alone.
    void numbersAndTheirCompanyAlone()
    {
        QStringList failures;
        for (const Written &number : everyNumber())
            check(number.text, number.dialled, failures);
        for (const QString &beside : besides())
            check(beside, QString(), failures);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // Every number among every thing people write beside it, before it and after it, joined as
    // people join them: the number written is dialled, never digits joined across a price, a
    // date, a time or an id, never a number rewritten.
    void everyNumberAmongWhatIsWrittenBesideIt()
    {
        QStringList failures;
        int way = 0;
        const QList<Written> numbers = everyNumber();
        const QStringList &others = besides();
        for (const Written &number : numbers) {
            for (const QString &beside : others) {
                check(joined(beside, number.text, way++), number.dialled, failures);
                check(joined(number.text, beside, way++), number.dialled, failures);
            }
        }
        // And between two of them, a sample of pairs.
        QRandomGenerator random(16122026);
        for (int n = 0; n < 4000; ++n) {
            const Written &number = numbers.at(random.bounded(int(numbers.size())));
            const QString &before = others.at(random.bounded(int(others.size())));
            const QString &after = others.at(random.bounded(int(others.size())));
            check(joined(joined(before, number.text, way), after, way + 1), number.dialled, failures);
            ++way;
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // Letters glued to a number: a label before it, a remark after it, an extension word with
    // its digits; the number is dialled, the extension and no letter as a keypad digit.
    void lettersGluedToANumber()
    {
        QStringList failures;
        const QStringList before{QStringLiteral("Tel"),  QStringLiteral("TEL"),  QStringLiteral("tel:"),
                                 QStringLiteral("Tel."), QStringLiteral("手机"), QStringLiteral("电话:")};
        const QStringList after{
            QStringLiteral("QQ同号"),     QStringLiteral("（微信同号）"), QStringLiteral("微信同号"),
            QStringLiteral("ext801"),     QStringLiteral(" ext. 801"),    QStringLiteral("转801"),
            QStringLiteral(" 分机 8012"), QStringLiteral("#801"),         QStringLiteral("abc")};
        for (const Written &number : everyNumber()) {
            if (number.text.startsWith(QLatin1Char('+')) || number.text.startsWith(QLatin1String("00")))
                continue; // a label glued to a country code is tried below
            for (const QString &b : before) {
                for (const QString &a : after)
                    check(b + number.text + a, number.dialled, failures);
            }
        }
        check(QStringLiteral("234 5678 ext. 801"), QStringLiteral("2345678"), failures);
        check(QStringLiteral("Tel+86 138 0013 8000"), QStringLiteral("+8613800138000"), failures);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // Any text at all: whatever is dialled is the digits of one number written in it (no digit
    // added or dropped, no letter read as a digit, no part of a longer run of digits).
    void whateverIsDialledWasWritten()
    {
        const QStringList pieces{
            QStringLiteral("0"),   QStringLiteral("1"),    QStringLiteral("2"),    QStringLiteral("3"),
            QStringLiteral("5"),   QStringLiteral("8"),    QStringLiteral("9"),    QStringLiteral("13"),
            QStringLiteral("86"),  QStringLiteral("00"),   QStringLiteral("400"),  QStringLiteral("0755"),
            QStringLiteral("138"), QStringLiteral("8234"), QStringLiteral("5678"), QStringLiteral("0013"),
            QStringLiteral(" "),   QStringLiteral("-"),    QStringLiteral("."),    QStringLiteral("("),
            QStringLiteral(")"),   QStringLiteral("+"),    QStringLiteral(":"),    QStringLiteral("/"),
            QStringLiteral("ext"), QStringLiteral("x"),    QStringLiteral("A"),    QStringLiteral("Tel"),
            QStringLiteral("QQ"),  QStringLiteral("转"),   QStringLiteral("万"),   QStringLiteral("年"),
            QStringLiteral("，"),  QStringLiteral("１"),   QStringLiteral("－"),   QStringLiteral("#")};
        QRandomGenerator random(1216);
        QStringList failures;
        int dialledTexts = 0;
        for (int n = 0; n < 20000; ++n) {
            QString text;
            const int count = 1 + random.bounded(14);
            for (int k = 0; k < count; ++k)
                text += pieces.at(random.bounded(int(pieces.size())));
            const QString dialled = PhoneNumbers::dialNumber(text);
            if (dialled.isEmpty())
                continue;
            ++dialledTexts;
            if (!isWrittenIn(text, dialled) && failures.size() < kShownFailures)
                failures.append(QStringLiteral("\"%1\" dialled \"%2\"").arg(text, dialled));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY(dialledTexts > 100); // the texts make numbers often enough to test the rule
    }

    // Past the bound nothing is read, nor the number the bound cuts; what is read of a long text
    // is read as any text.
    void longTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dialled");
        const qsizetype bound = PhoneNumbers::kMaxTextLength;
        const QString filler = QStringLiteral("车况良好 ");
        QString before;
        while (before.size() + filler.size() <= bound - 20)
            before += filler;
        QTest::newRow("a number within the bound") << before + QStringLiteral("13800138000") << "13800138000";
        // The bound cuts the number: none of it is read.
        QString cut = before;
        while (cut.size() < bound - 5)
            cut += QLatin1Char('x');
        cut += QStringLiteral(" 0755-8234-5678");
        QTest::newRow("a number the bound cuts") << cut << "";
        QTest::newRow("a number past the bound")
            << before + QString(200, QLatin1Char(' ')) + QStringLiteral("13800138000") << "";
        QTest::newRow("a number, then a long remark")
            << QStringLiteral("13800138000 ") + QString(100000, QChar(0x8F66)) << "13800138000";
        QTest::newRow("a megabyte of digit groups")
            << QString(500000, QLatin1Char('1')).replace(QStringLiteral("11"), QStringLiteral("1 ")) << "";
        QTest::newRow("a megabyte of one run") << QString(1000000, QLatin1Char('8')) << "";
    }
    void longTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, dialled);
        QCOMPARE(PhoneNumbers::dialNumber(text), dialled);
    }
};

QTEST_GUILESS_MAIN(tst_PhoneNumbers)
#include "tst_PhoneNumbers.moc"
