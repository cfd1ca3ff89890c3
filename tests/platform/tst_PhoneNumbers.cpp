// The phone number reader over generated texts: numbers of every kind, written as people write
// them, among what people write beside them. The rules it keeps: the number dialled is one that
// was written, taken whole; text beside a number never makes another number. Chosen rows (and the
// call button's address) are in tests/leads/tst_LeadRows.cpp.
//
// The oracles read the text apart from the reader. Where they need to know whether digits are a
// valid number, they ask libphonenumber itself, through the module's entry point.
#include "platform/PhoneNumberEntryPoints.h"
#include "platform/PhoneNumbers.h"
#include "platform/UrlOpener.h"

#include <QLibrary>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <utility>

namespace {
// One way of writing a number, and what it dials when it is all the text.
struct Written
{
    QString text;
    QString dialled;
};

// The prefixes of China's mobiles in libphonenumber's data: every one
// (everyMobilePrefixOfTheData holds the list against the data).
const QStringList &mobilePrefixes()
{
    static const QStringList prefixes = [] {
        QStringList list;
        for (int p : {130, 131, 132, 133, 134, 135, 136, 137,   138,   139,   145,   147,   150,  151, 152,
                      153, 155, 156, 157, 158, 159, 162, 165,   166,   167,   170,   171,   172,  173, 175,
                      176, 177, 178, 180, 181, 182, 183, 184,   185,   186,   187,   188,   189,  190, 191,
                      192, 193, 195, 196, 197, 198, 199, 17400, 17401, 17402, 17403, 17404, 17405})
            list.append(QString::number(p));
        return list;
    }();
    return prefixes;
}

// Mobiles of every prefix libphonenumber's data of China holds, in every grouping people use.
QList<Written> mobiles()
{
    const QStringList &prefixes = mobilePrefixes();
    const QStringList rests{QStringLiteral("12345678"), QStringLiteral("00138000"),
                            QStringLiteral("98765432"), QStringLiteral("11112222")};
    QList<Written> numbers;
    for (qsizetype p = 0; p < prefixes.size(); ++p) {
        // A five-digit prefix ("17400") is written as a three-digit one with the rest after it.
        const QString prefix = prefixes.at(p).left(3);
        const QString rest = (prefixes.at(p).mid(3) + rests.at(p % rests.size())).left(8);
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
        // The area code in square or lenticular brackets, or after a country code with its trunk
        // "0" still written: the trunk "0" is left out of what is dialled.
        const QString international = QStringLiteral("+86") + national.mid(1);
        switch (k % 6) {
        case 0:
            numbers.append({QLatin1Char('[') + area + QLatin1Char(']') + local, national});
            break;
        case 1:
            numbers.append({QStringLiteral("【") + area + QStringLiteral("】") + local, national});
            break;
        case 2:
            numbers.append({QStringLiteral("+86-") + area + QLatin1Char('-') + local, international});
            break;
        case 3:
            numbers.append({QStringLiteral("+86(") + area + QLatin1Char(')') + local, international});
            break;
        case 4:
            numbers.append({QStringLiteral("0086-") + area + QLatin1Char('-') + local, international});
            break;
        default:
            numbers.append(
                {QStringLiteral("+86 (0) ") + area.mid(1) + QLatin1Char(' ') + half + QLatin1Char(' ') + tail,
                 international});
            break;
        }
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
        {QStringLiteral("400-6998-888"), QStringLiteral("4006998888")},
        {QStringLiteral("400 6998 888"), QStringLiteral("4006998888")},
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
        QStringLiteral("2024-12"), QStringLiteral("2019.3"), QStringLiteral("24/12/16"),
        QStringLiteral("16/12/2024"), QStringLiteral("12-16-24"), QStringLiteral("16.12.24"),
        // amounts
        QStringLiteral("售价８９，８００元"), QStringLiteral("1,280,000元"), QStringLiteral("5678元"),
        QStringLiteral("3次"), QStringLiteral("1201室"), QStringLiteral("50%"),
        // times
        QStringLiteral("20:30"), QStringLiteral("8:30-17:30"), QStringLiteral("8点后"),
        QStringLiteral("20:30:15"), QStringLiteral("9:00前"),
        // ids
        QStringLiteral("QQ 2851234567"), QStringLiteral("QQ:82345678"), QStringLiteral("QQ号：1234567890"),
        QStringLiteral("qq 12345678"), QStringLiteral("京A12345"), QStringLiteral("粤B·8888X"),
        QStringLiteral("沪A 12345"), QStringLiteral("LSVAU2180N2183294"),
        QStringLiteral("VIN:LFV2A21K5K3012345"), QStringLiteral("1HGCM82633A004352"),
        QStringLiteral("110101199003074518"), QStringLiteral("11010119900307451X"),
        QStringLiteral("身份证 110101199003074518"), QStringLiteral("微信号：wang_8234567"),
        QStringLiteral("wang.8234567"), QStringLiteral("A1-8234567"),
        // labels and remarks
        QStringLiteral("电话"), QStringLiteral("手机："), QStringLiteral("座机"), QStringLiteral("联系电话:"),
        QStringLiteral("Tel"), QStringLiteral("TEL:"), QStringLiteral("张先生"),
        QStringLiteral("（微信同号）"), QStringLiteral("微信同号"), QStringLiteral("3台"),
        QStringLiteral("24小时"), QStringLiteral("1、"), QStringLiteral("第2辆"), QStringLiteral("No.5")};
    return texts;
}

// libphonenumber itself, through the phone number module's entry point: what its metadata says of
// digits, apart from how the reader finds them in a text.
class Library
{
public:
    Library()
    {
        QLibrary library(PhoneNumbers::modulePath());
        library.setLoadHints(QLibrary::PreventUnloadHint);
        m_judge =
            reinterpret_cast<PhoneNumberModule::JudgeNumber>(library.resolve(PhoneNumberModule::JudgeName));
    }
    bool isLoaded() const { return m_judge != nullptr; }

    // The number libphonenumber dials for `digits` (perhaps after "+") where it finds them a valid
    // number; empty otherwise.
    QString validNumber(const QString &digits)
    {
        const auto known = m_valid.constFind(digits);
        if (known != m_valid.cend())
            return *known;
        char dialled[64] = {};
        const int bits = m_judge(digits.toLatin1().constData(), "CN", dialled, int(sizeof dialled));
        const QString number =
            bits >= 0 && (bits & PhoneNumberModule::ValidNumber) ? QString::fromLatin1(dialled) : QString();
        m_valid.insert(digits, number);
        return number;
    }

private:
    PhoneNumberModule::JudgeNumber m_judge = nullptr;
    QHash<QString, QString> m_valid;
};

Library &library()
{
    static Library loaded;
    return loaded;
}

// The text with full-width digits and marks as ASCII, every space a space, every dash "-", and
// square and lenticular brackets as round ones, as people mean them in a number.
QString plainText(const QString &text)
{
    QString plain = text;
    for (QChar &c : plain) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E && u != 0xFF0C)
            c = QChar(char16_t(u - 0xFEE0));
        else if (c.isSpace())
            c = QLatin1Char(' ');
        else if ((u >= 0x2010 && u <= 0x2015) || u == 0x2212)
            c = QLatin1Char('-');
        else if (u == u'[' || u == u'【' || u == u'〔')
            c = QLatin1Char('(');
        else if (u == u']' || u == u'】' || u == u'〕')
            c = QLatin1Char(')');
    }
    return plain;
}

// The same number however it is dialled: its national digits without a trunk "0" where it is
// Chinese ("+861062345678", "01062345678" and "1062345678" are one), "+" and the digits
// otherwise ("0014155552671" is "+14155552671").
QString sameNumber(const QString &dialled)
{
    if (dialled.startsWith(QLatin1String("+86")))
        return dialled.mid(3);
    if (dialled.startsWith(QLatin1String("0086")))
        return dialled.mid(4);
    if (dialled.startsWith(QLatin1String("00")))
        return QLatin1Char('+') + dialled.mid(2);
    if (dialled.startsWith(QLatin1Char('0')))
        return dialled.mid(1);
    return dialled;
}

// One group of digits as written, and what stands between it and the group before.
struct WrittenGroup
{
    QString digits;
    QString before; // the marks between it and the group before (empty for a run's first)
    bool plus = false;
};

// Whether the digits at `at` of `plain` are an id's: in a word of letters, digits and "_" (with "-"
// or "." between two of them) letters stand before them, and not a phone label alone at its start
// ("wang_8234567", "x1-91"; not "Tel13800138000").
bool isIdDigits(const QString &plain, qsizetype at)
{
    const auto isWord = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
    };
    const auto isLetter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    };
    qsizetype begin = at;
    while (begin > 0 &&
           (isWord(plain.at(begin - 1)) || (QStringLiteral("-.").contains(plain.at(begin - 1)) && begin > 1 &&
                                            isWord(plain.at(begin - 2)) && isWord(plain.at(begin)))))
        --begin;
    const QString before = plain.mid(begin, at - begin);
    if (!std::any_of(before.cbegin(), before.cend(), isLetter))
        return false;
    static const QStringList labels{
        QStringLiteral("tel"),  QStringLiteral("phone"), QStringLiteral("mobile"), QStringLiteral("mob"),
        QStringLiteral("cell"), QStringLiteral("call"),  QStringLiteral("hotline")};
    qsizetype letters = 0;
    while (letters < before.size() && isLetter(before.at(letters)))
        ++letters;
    const bool labelled = labels.contains(before.left(letters).toLower()) &&
                          !std::any_of(before.cbegin() + letters, before.cend(), isLetter);
    return !labelled;
}

// The runs of a text: groups of digits with only " ", "-", ".", "(" and ")" between them, without
// a decimal, a date, the hour of a time ("13:00") and an id's digits (isIdDigits).
QList<QList<WrittenGroup>> writtenRuns(const QString &text)
{
    // A decimal ("12.5", "00.2") and a date ("2024-12-16", "16/12/24", "1-13") are no number's.
    static const QList<QRegularExpression> things{
        QRegularExpression(QStringLiteral(R"((?<![\d.])\d+\.\d+(?![\d]|\.\d))")),
        QRegularExpression(
            QStringLiteral(R"((?<![\d.\-/+])(?:19|20)\d\d[-/.]\d{1,2}(?:[-/.]\d{1,2})?(?![\d]|[-/.]\d))")),
        QRegularExpression(
            QStringLiteral(R"((?<![\d.\-/+])\d{1,2}([-/.])\d{1,2}\1(?:(?:19|20)\d\d|\d\d)(?![\d]|[-/.]\d))")),
        QRegularExpression(QStringLiteral(
            R"((?<![\d.\-/+])(?:0?[1-9]|1[0-2])[-/.](?:0?[1-9]|[12]\d|3[01])(?![\d]|[-/.]\d))")),
    };
    QString plain = plainText(text);
    for (const QRegularExpression &thing : things) {
        for (QRegularExpressionMatchIterator m = thing.globalMatch(plain); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i)
                plain[i] = QLatin1Char('|');
        }
    }
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const auto isMark = [](QChar c) { return QStringLiteral(" -.()").contains(c); };
    QList<QList<WrittenGroup>> runs;
    QList<WrittenGroup> run;
    QString marks;
    const auto partRuns = [&] {
        if (!run.isEmpty())
            runs.append(run);
        run.clear();
        marks.clear();
    };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (isDigit(c)) {
            const bool starts = i == 0 || !isDigit(plain.at(i - 1));
            if (starts && isIdDigits(plain, i)) {
                partRuns();
                while (i + 1 < plain.size() && isDigit(plain.at(i + 1)))
                    ++i;
                continue;
            }
            // A "+" begins a number where no digit stands right before it; anything else parts runs.
            const bool plus =
                i > 0 && plain.at(i - 1) == QLatin1Char('+') && (i < 2 || !isDigit(plain.at(i - 2)));
            if (plus)
                partRuns();
            if (starts)
                run.append({QString(), run.isEmpty() ? QString() : marks, plus});
            run.last().digits += c;
            marks.clear();
        } else if (isMark(c) && !run.isEmpty()) {
            marks += c;
        } else {
            // The hour of a time ("13:00") is no number's.
            const bool time = c == QLatin1Char(':') && i > 0 && isDigit(plain.at(i - 1)) &&
                              i + 2 < plain.size() && isDigit(plain.at(i + 1)) && isDigit(plain.at(i + 2)) &&
                              (i + 3 == plain.size() || !isDigit(plain.at(i + 3)));
            if (time && !run.isEmpty() && run.last().digits.size() <= 2)
                run.removeLast();
            partRuns();
        }
    }
    partRuns();
    return runs;
}

// Whether libphonenumber finds `digits` (perhaps after "+") a valid number dialled with those
// digits: none put in front of them or left out, but "00" or "+" before a country code and a trunk
// "0" right after China's.
bool isValidAsWritten(const QString &digits)
{
    const QString valid = library().validNumber(digits);
    if (valid.isEmpty())
        return false;
    const auto written = [](QString d) {
        if (d.startsWith(QLatin1Char('+')))
            d = d.mid(1);
        else if (d.startsWith(QLatin1String("00")))
            d = d.mid(2);
        if (d.startsWith(QLatin1String("860")))
            d = QStringLiteral("86") + d.mid(3);
        return d;
    };
    return written(valid) == written(digits) || (!valid.startsWith(QLatin1Char('+')) && valid == digits);
}

// Whether `dialled` is a number written whole in `text`: the digits of groups of one run, which
// begin where the run begins, after a space or an opening bracket or at a "+", and end where it
// ends, before a space or an opening bracket, or before an extension (a last group of at most six digits after a dash); dialled as written
// (the digits themselves) or as libphonenumber dials them; and no part of a longer number (no
// more groups around them, begun and ended so, are a number libphonenumber finds valid). Read
// from the text apart from the reader.
bool isWrittenWhole(const QString &text, const QString &dialled)
{
    for (const QList<WrittenGroup> &run : writtenRuns(text)) {
        const qsizetype n = run.size();
        // A space parts numbers, and an opening bracket begins one.
        const auto apart = [&run](qsizetype i) {
            return run.at(i).before.contains(QLatin1Char(' ')) || run.at(i).before.contains(QLatin1Char('('));
        };
        const auto begins = [&](qsizetype i) { return i == 0 || apart(i) || run.at(i).plus; };
        const auto ends = [&](qsizetype j) {
            if (j == n || apart(j))
                return true;
            const QString &marks = run.at(j).before;
            return (j + 1 == n || apart(j + 1)) && marks.count(QLatin1Char('-')) == marks.size() &&
                   run.at(j).digits.size() <= 6;
        };
        const auto digitsOf = [&run](qsizetype i, qsizetype j) {
            QString digits = run.at(i).plus ? QStringLiteral("+") : QString();
            for (qsizetype k = i; k < j; ++k)
                digits += run.at(k).digits;
            return digits;
        };
        for (qsizetype i = 0; i < n; ++i) {
            if (!begins(i))
                continue;
            for (qsizetype j = i + 1; j <= n; ++j) {
                if (!ends(j))
                    continue;
                const QString digits = digitsOf(i, j);
                if (digits.size() > 18)
                    break;
                const QString valid = library().validNumber(digits);
                // A country code and a trunk prefix written after it ("+86 (0)10 …", "+86-0571-…")
                // are dialled the way libphonenumber dials them.
                if (digits != dialled && (valid.isEmpty() || sameNumber(valid) != sameNumber(dialled)))
                    continue;
                // A longer number has no opening bracket inside, but for its area code after its
                // country code.
                const auto bracketInside = [&](qsizetype a, qsizetype b) {
                    for (qsizetype k = a + 1; k < b; ++k) {
                        const bool code = run.at(a).plus || run.at(a).digits == QLatin1String("86") ||
                                          run.at(a).digits.startsWith(QLatin1String("00"));
                        if (run.at(k).before.contains(QLatin1Char('(')) && !(k == a + 1 && code))
                            return true;
                    }
                    return false;
                };
                // "00" alone before a country code of its own ("00 852 …").
                const auto loneIdd = [&](qsizetype a, qsizetype b) {
                    return run.at(a).digits == QLatin1String("00") &&
                           (b - a < 3 || run.at(a + 1).digits.size() > 3);
                };
                bool part = false;
                for (qsizetype a = 0; a <= i && !part; ++a) {
                    for (qsizetype b = j; b <= n && !part; ++b) {
                        if ((a != i || b != j) && begins(a) && ends(b) && digitsOf(a, b).size() <= 18 &&
                            !bracketInside(a, b) && !loneIdd(a, b))
                            part = isValidAsWritten(digitsOf(a, b));
                    }
                }
                if (!part)
                    return true;
            }
        }
    }
    return false;
}

// Whether the digits of `text` around the number `number` written in it read as another number
// too: some digits of one run (only spaces, dashes, dots and brackets between them), some of the
// number's and some beside it, cut anywhere, that libphonenumber finds a valid number as written,
// or a local line where the number is one ("806 4003 128000元" holds 806 4003 128). There nothing
// tells which is meant, and the reader dials nothing.
bool readsAnotherWay(const QString &text, const Written &number)
{
    const qsizetype at = text.indexOf(number.text);
    if (at < 0)
        return false;
    const qsizetype end = at + number.text.size();
    const QString plain = plainText(text);
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const bool local = !number.dialled.startsWith(QLatin1Char('0')) &&
                       !number.dialled.startsWith(QLatin1Char('1')) &&
                       !number.dialled.startsWith(QLatin1Char('+')) && number.dialled.size() <= 8;
    // The digits of each run, with where each stands in the text.
    QList<QList<qsizetype>> runs{{}};
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (isDigit(plain.at(i)))
            runs.last().append(i);
        else if (!QStringLiteral(" -.()").contains(plain.at(i)) && !runs.last().isEmpty())
            runs.append(QList<qsizetype>());
    }
    for (const QList<qsizetype> &run : std::as_const(runs)) {
        for (qsizetype i = 0; i < run.size(); ++i) {
            QString digits;
            for (qsizetype j = i; j < run.size() && digits.size() < 17; ++j) {
                digits += plain.at(run.at(j));
                const bool inNumber = run.at(i) < end && run.at(j) >= at;
                const bool beside = run.at(i) < at || run.at(j) >= end;
                if (!inNumber || !beside || digits.size() < 7)
                    continue;
                if (isValidAsWritten(digits) ||
                    (local && digits.size() <= 8 && digits.front() >= QLatin1Char('2')))
                    return true;
            }
        }
    }
    return false;
}

// What people write beside a number, drawn at random: digit groups of every length with and
// without units, labels with and without digits, ids, amounts with every thousands mark, dates in
// every order, words. Alone, some of it is a number (a group of eleven digits may be a mobile).
class Beside
{
public:
    explicit Beside(quint32 seed) : m_random(seed) { }

    QString next()
    {
        QString text = piece();
        if (m_random.bounded(4) == 0)
            text += (m_random.bounded(2) ? QStringLiteral(" ") : QString()) + piece();
        return text;
    }

private:
    QString piece()
    {
        switch (m_random.bounded(7)) {
        case 0:
        case 1:
            return digitGroups() + (m_random.bounded(2) ? pick(units()) : QString());
        case 2:
            return pick(labels()) + (m_random.bounded(3) == 0 ? QString()
                                     : m_random.bounded(2)    ? digitGroups()
                                                              : id());
        case 3:
            return id();
        case 4:
            return amount();
        case 5:
            return date();
        default:
            return pick(words());
        }
    }

    static const QStringList &units()
    {
        static const QStringList list{QStringLiteral("万"), QStringLiteral("元"), QStringLiteral("号"),
                                      QStringLiteral("款"), QStringLiteral("室"), QStringLiteral("天"),
                                      QStringLiteral("次"), QStringLiteral("%")};
        return list;
    }
    static const QStringList &labels()
    {
        static const QStringList list{
            QStringLiteral("尾号"), QStringLiteral("微信号："), QStringLiteral("QQ "),
            QStringLiteral("QQ"),   QStringLiteral("Fax"),      QStringLiteral("Fax "),
            QStringLiteral("分机"), QStringLiteral("尾号 "),    QStringLiteral("微信号")};
        return list;
    }
    static const QStringList &words()
    {
        static const QStringList list{QStringLiteral("张先生"), QStringLiteral("车况良好"),
                                      QStringLiteral("看车"),   QStringLiteral("（微信同号）"),
                                      QStringLiteral("或"),     QStringLiteral("联系电话")};
        return list;
    }

    QString pick(const QStringList &list) { return list.at(m_random.bounded(int(list.size()))); }

    QString digits(int count)
    {
        QString text;
        for (int k = 0; k < count; ++k)
            text += QChar(u'0' + char16_t(m_random.bounded(10)));
        return text;
    }

    // One to three groups of one to twelve digits, apart by a space or a dash.
    QString digitGroups()
    {
        QString text = digits(1 + m_random.bounded(12));
        for (int more = m_random.bounded(4) == 0 ? 1 + m_random.bounded(2) : 0; more > 0; --more)
            text += (m_random.bounded(2) ? QStringLiteral(" ") : QStringLiteral("-")) +
                    digits(1 + m_random.bounded(5));
        return text;
    }

    // Letters, "_", "-", "." and digits, beginning with letters.
    QString id()
    {
        static const QString letters = QStringLiteral("abcdefwangLSVAUN");
        static const QStringList joins{QStringLiteral("_"), QStringLiteral("-"), QStringLiteral("."),
                                       QString()};
        QString text;
        for (int part = 0, parts = 2 + m_random.bounded(3); part < parts; ++part) {
            if (part > 0)
                text += pick(joins);
            if (part % 2 == 0) {
                for (int k = 0, n = 1 + m_random.bounded(5); k < n; ++k)
                    text += letters.at(m_random.bounded(int(letters.size())));
            } else {
                text += digits(1 + m_random.bounded(8));
            }
        }
        return text;
    }

    // An amount with a thousands mark: ",", "，", or in full-width digits; perhaps with its sign,
    // a word or a unit.
    QString amount()
    {
        static const QStringList marks{QStringLiteral(","), QStringLiteral("，")};
        const QString mark = pick(marks);
        QString text = QString::number(1 + m_random.bounded(999));
        for (int k = 0, n = 1 + m_random.bounded(2); k < n; ++k)
            text += mark + digits(3);
        if (m_random.bounded(3) == 0) {
            for (QChar &c : text) {
                if (c.isDigit())
                    c = QChar(char16_t(c.unicode() + 0xFEE0));
            }
        }
        static const QStringList before{QString(), QStringLiteral("预算"), QStringLiteral("售价"),
                                        QStringLiteral("¥")};
        static const QStringList after{QString(), QStringLiteral("元"), QStringLiteral("万")};
        return pick(before) + text + pick(after);
    }

    // A date in any order: year, month and day with "-", "/" or ".", the year in four digits or
    // two, first or last; or in words.
    QString date()
    {
        const int year = 2000 + m_random.bounded(30);
        const QString y =
            m_random.bounded(2) ? QString::number(year) : QString::number(year % 100).rightJustified(2, u'0');
        const QString m = QString::number(1 + m_random.bounded(12));
        const QString d = QString::number(1 + m_random.bounded(28));
        static const QStringList marks{QStringLiteral("-"), QStringLiteral("/"), QStringLiteral(".")};
        const QString mark = pick(marks);
        switch (m_random.bounded(6)) {
        case 0:
            return y + mark + m + mark + d;
        case 1:
            return d + mark + m + mark + y;
        case 2:
            return m + mark + d + mark + y;
        case 3:
            return m + mark + d;
        case 4:
            return QString::number(year) + QStringLiteral("年") + m + QStringLiteral("月") + d +
                   QStringLiteral("日");
        default:
            return m + QStringLiteral("月") + d + QStringLiteral("日");
        }
    }

    QRandomGenerator m_random;
};

// Whether `dialled` is written in `beside` alone: its digits are digits of one run of `beside`
// (a number of the text beside the number, which the rule leaves alone).
bool isWrittenBeside(const QString &beside, const QString &dialled)
{
    QString wanted = dialled;
    wanted.remove(QLatin1Char('+'));
    for (const QList<WrittenGroup> &run : writtenRuns(beside)) {
        QString digits;
        for (const WrittenGroup &group : run)
            digits += group.digits;
        if (digits.contains(wanted) || digits.contains(sameNumber(dialled)))
            return true;
    }
    return false;
}

// Whether the text beside a number and the number touch with digits: joined by nothing, a digit of
// one against a digit of the other. Then the digits there are one group, and the text is another
// text: that of another number (or none) beside other text ("1380013" and "8000 5678" written
// against each other are the mobile 138 0013 8000 and "5678"). No reader can tell where one ends.
bool digitsTouch(const QString &before, const QString &join, const QString &after)
{
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const QString a = plainText(before);
    const QString b = plainText(after);
    return join.isEmpty() && !a.isEmpty() && !b.isEmpty() && isDigit(a.back()) &&
           (isDigit(b.front()) || (b.front() == QLatin1Char('+') && b.size() > 1 && isDigit(b.at(1))));
}

// What a text of `beside` and a number may dial, joined by `join` with the number after it
// (`numberAfter`) or before it: the number; a number written in `beside` alone (its digits are all
// `beside`'s); or a number written across the two whole: all the number's digits with the groups
// of digits of `beside` that stand next to it ("138" before "8234 5678" writes the mobile
// 138 8234 5678, "0755" before "8234 5678" a landline), where libphonenumber finds them a valid
// number. Never a part of the number, nor a number of a part of it and digits of `beside`. As
// sameNumber() gives them.
QSet<QString> mayDial(const QString &beside, const QString &join, const Written &number, bool numberAfter)
{
    QSet<QString> allowed{sameNumber(number.dialled)};
    const QString plainJoin = plainText(join);
    if (!plainJoin.isEmpty() && plainJoin != QLatin1String(" "))
        return allowed; // a comma parts them
    // The groups of `beside` next to the number, nearest first, as one run with its digits.
    const QList<QList<WrittenGroup>> besideRuns = writtenRuns(beside);
    const QString plainBeside = plainText(beside);
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const bool touches =
        !besideRuns.isEmpty() && (numberAfter ? isDigit(plainBeside.back()) : isDigit(plainBeside.front()));
    if (!touches)
        return allowed;
    const QList<WrittenGroup> run = numberAfter ? besideRuns.last() : besideRuns.first();
    QString numberDigits;
    for (const QChar c : plainText(number.text)) {
        if (isDigit(c))
            numberDigits += c;
    }
    for (qsizetype k = 1; k <= run.size(); ++k) {
        QString digits;
        for (qsizetype g = 0; g < k; ++g)
            digits += numberAfter ? run.at(run.size() - k + g).digits : run.at(g).digits;
        const QString across = numberAfter ? digits + numberDigits : numberDigits + digits;
        if (across.size() > 18)
            break;
        const bool plus =
            numberAfter ? run.at(run.size() - k).plus : number.text.startsWith(QLatin1Char('+'));
        const QString valid = library().validNumber(plus ? QLatin1Char('+') + across : across);
        if (!valid.isEmpty())
            allowed.insert(sameNumber(valid));
    }
    return allowed;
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

    // `number` is dialled, or nothing where the text around it reads as another number too
    // (readsAnotherWay).
    static void checkAmong(const QString &text, const Written &number, QStringList &failures)
    {
        const QString dialled = PhoneNumbers::dialNumber(text);
        if (dialled != number.dialled && !(dialled.isEmpty() && readsAnotherWay(text, number)) &&
            failures.size() < kShownFailures)
            failures.append(
                QStringLiteral("\"%1\" dialled \"%2\", not \"%3\"").arg(text, dialled, number.dialled));
    }

    static void check(const QString &text, const QString &expected, QStringList &failures)
    {
        const QString dialled = PhoneNumbers::dialNumber(text);
        if (dialled != expected && failures.size() < kShownFailures)
            failures.append(QStringLiteral("\"%1\" dialled \"%2\", not \"%3\"").arg(text, dialled, expected));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(PhoneNumbers::hasModule(), "the phone number module is missing");
        QVERIFY(library().isLoaded());
    }

    // The prefixes the tables write mobiles with are those of libphonenumber's data, every one: an
    // eleven-digit number of any other prefix is no valid number.
    void everyMobilePrefixOfTheData()
    {
        const QStringList &prefixes = mobilePrefixes();
        const QStringList rests{QStringLiteral("00000000"), QStringLiteral("12345678"),
                                QStringLiteral("98765432")};
        QStringList wrong;
        for (int three = 100; three < 200; ++three) {
            QStringList tried{QString::number(three)};
            // A prefix the data holds only in part ("1740x") is tried by its five digits.
            if (std::any_of(prefixes.cbegin(), prefixes.cend(), [three](const QString &p) {
                    return p.size() > 3 && p.startsWith(QString::number(three));
                })) {
                tried.clear();
                for (int more = 0; more < 100; ++more)
                    tried.append(QString::number(three) + QString::number(more).rightJustified(2, u'0'));
            }
            for (const QString &prefix : std::as_const(tried)) {
                bool valid = false;
                for (const QString &rest : rests)
                    valid = valid || !library().validNumber(prefix + rest.left(11 - prefix.size())).isEmpty();
                if (valid != prefixes.contains(prefix))
                    wrong.append(prefix +
                                 (valid ? QStringLiteral(" is in the data") : QStringLiteral(" is not")));
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Text beside a number never makes another number. Every number the reader dials, with
    // things people write beside it drawn at random (tens of thousands of texts), before it and
    // after it, joined as people join them (a space, an ideographic space, a comma, a full-width
    // comma, nothing, but where digits would touch digits: digitsTouch): the call dials the number,
    // or a number written in the text beside it, or a number written across the two whole, or
    // nothing (mayDial); never a part of the number, nor digits of the text beside it joined to a
    // part of it. The number is dialled in most of them.
    void textBesideANumberMakesNoOtherNumber()
    {
        const QStringList joins{QStringLiteral(" "), QStringLiteral("\u3000"), QStringLiteral(","),
                                QStringLiteral("，"), QString()};
        Beside beside(59);
        QStringList failures;
        int texts = 0;
        int dialledTheNumber = 0;
        for (const Written &number : everyNumber()) {
            for (int n = 0; n < 60; ++n) {
                const QString other = beside.next();
                const QString &join = joins.at(n % joins.size());
                const bool numberAfter = n % 2 == 0;
                if (numberAfter ? digitsTouch(other, join, number.text)
                                : digitsTouch(number.text, join, other))
                    continue;
                const QString text = numberAfter ? other + join + number.text : number.text + join + other;
                const QString dialled = PhoneNumbers::dialNumber(text);
                ++texts;
                if (dialled.isEmpty())
                    continue;
                if (sameNumber(dialled) == sameNumber(number.dialled))
                    ++dialledTheNumber;
                else if (!mayDial(other, join, number, numberAfter).contains(sameNumber(dialled)) &&
                         !isWrittenBeside(other, dialled) && failures.size() < kShownFailures)
                    failures.append(QStringLiteral("\"%1\" dialled \"%2\", not \"%3\"")
                                        .arg(text, dialled, number.dialled));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY2(
            dialledTheNumber * 10 > texts * 6,
            qPrintable(
                QStringLiteral("the number was dialled in %1 of %2 texts").arg(dialledTheNumber).arg(texts)));
    }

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
    // date, a time or an id, never a number rewritten; nothing only where the digits around it
    // read as another number too.
    void everyNumberAmongWhatIsWrittenBesideIt()
    {
        QStringList failures;
        int way = 0;
        const QList<Written> numbers = everyNumber();
        const QStringList &others = besides();
        for (const Written &number : numbers) {
            for (const QString &beside : others) {
                checkAmong(joined(beside, number.text, way++), number, failures);
                checkAmong(joined(number.text, beside, way++), number, failures);
            }
        }
        // And between two of them, a sample of pairs.
        QRandomGenerator random(16122026);
        for (int n = 0; n < 4000; ++n) {
            const Written &number = numbers.at(random.bounded(int(numbers.size())));
            const QString &before = others.at(random.bounded(int(others.size())));
            const QString &after = others.at(random.bounded(int(others.size())));
            checkAmong(joined(joined(before, number.text, way), after, way + 1), number, failures);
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

    // Any text at all: whatever is dialled is one number written in it, taken whole (no digit
    // added or dropped, no letter read as a digit, no part of a longer number: isWrittenWhole).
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
            if (!isWrittenWhole(text, dialled) && failures.size() < kShownFailures)
                failures.append(QStringLiteral("\"%1\" dialled \"%2\"").arg(text, dialled));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY(dialledTexts > 100); // the texts make numbers often enough to test the rule
    }

    // A number written with its country code is dialled alike by the call button and by a page's
    // call link: a trunk prefix written after the code ("(0)" after any code, a "0" right after
    // China's) is left out by both ("00" and "+" are one).
    void aCallLinkDialsWhatTheCallButtonDials_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("dialled");
        QTest::newRow("+86 (0) apart") << "+86 (0) 571 8765 4321"
                                       << "+8657187654321";
        QTest::newRow("+86 (0) before Beijing") << "+86 (0)10 6234 5678"
                                                << "+861062345678";
        QTest::newRow("+86 and a dash before the zero") << "+86-0571-8765-4321"
                                                        << "+8657187654321";
        QTest::newRow("+86 and the area code in brackets") << "+86(0571)87654321"
                                                           << "+8657187654321";
        QTest::newRow("+86 and the zero run on") << "+86057187654321"
                                                 << "+8657187654321";
        QTest::newRow("0086 and the zero") << "0086-0571-87654321"
                                           << "+8657187654321";
        QTest::newRow("another country's (0)") << "+44 (0)20 7946 0958"
                                               << "+442079460958";
        QTest::newRow("+86 and a mobile") << "+86 138 0013 8000"
                                          << "+8613800138000";
        QTest::newRow("+86 and Beijing without the zero") << "+86 10 6234 5678"
                                                          << "+861062345678";
        QTest::newRow("0086 and Beijing without the zero") << "0086 10 6234 5678"
                                                           << "+861062345678";
        QTest::newRow("Hong Kong") << "+852 2345 6789"
                                   << "+85223456789";
    }
    void aCallLinkDialsWhatTheCallButtonDials()
    {
        QFETCH(QString, written);
        QFETCH(QString, dialled);
        QCOMPARE(PhoneNumbers::dialNumber(written), dialled);
        const QString link =
            UrlOpener::callAddressOfLink(QStringLiteral("tel:") + written).path(QUrl::FullyDecoded);
        QCOMPARE(link.startsWith(QLatin1String("00")) ? QLatin1Char('+') + link.mid(2) : link, dialled);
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
        // The bound cuts only the word it falls in: the number and the words before it stay.
        QTest::newRow("a mobile, then a long remark in English")
            << QStringLiteral(
                   "13800138000 Mr Wang, please call after six in the evening; the car is in the "
                   "showroom on the second floor and can be seen any day of the week except Sunday.")
            << "13800138000";
        QTest::newRow("a mobile, then a long remark the bound cuts after a space")
            << QStringLiteral("13800138000") + QString(PhoneNumbers::kMaxTextLength - 11, QLatin1Char(' ')) +
                   QStringLiteral("remark")
            << "13800138000";
        QTest::newRow("a run of numbers the bound cuts between its groups")
            << before + QStringLiteral("13800138000 0755 8234 5678 0755 8234 5678") << "";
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
