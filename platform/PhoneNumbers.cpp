#include "PhoneNumbers.h"

#include "Folders.h"
#include "PhoneNumberEntryPoints.h"

#include <QDebug>
#include <QHash>
#include <QLibrary>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <vector>

using PhoneNumberModule::JudgeName;
using PhoneNumberModule::JudgeNumber;

namespace {
// The characters of a phone text that are read; see PhoneNumbers::kMaxTextLength.
constexpr qsizetype kMaxTextLength = PhoneNumbers::kMaxTextLength;
// The most digits a number is written with: the international numbering plan's 15, and the "00"
// of an international call. Longer runs are no number, and are not handed to the judge.
constexpr qsizetype kMaxDigits = 17;
// The fewest digits a whole number is written with, its country code counted: the shortest
// numbers of the plan (a country code and four digits) and a local line have seven. Fewer are
// judged only as a short number.
constexpr qsizetype kMinDigits = 7;
// A group of at most this many digits joined to a whole number by a dash is its extension.
constexpr qsizetype kMaxExtensionDigits = 6;
// A short service or emergency number has three to six digits ("110", "10086", "95555",
// "955555").
constexpr qsizetype kMinShortDigits = 3;
constexpr qsizetype kMaxShortDigits = 6;
// A local line (a landline without its area code) has seven or eight digits and does not begin
// with "0" (the trunk prefix) or "1" (mobiles and service numbers). libphonenumber cannot tell one
// apart: for China it finds any seven or eight digits a possible length of a whole number.
constexpr qsizetype kMinLocalDigits = 7;
constexpr qsizetype kMaxLocalDigits = 8;

// The region numbers are read as written in: a number without a country code is Chinese.
constexpr const char *kRegion = "CN";
// Room for a dialled number: "+", at most 17 digits and the NUL, with some to spare.
constexpr int kNumberRoom = 64;

// ---- The module ----------------------------------------------------------------------------

JudgeNumber loadJudge()
{
    const QString path = PhoneNumbers::modulePath();
    if (path.isEmpty()) {
        qWarning().noquote() << "the phone number module is missing: no number is dialled";
        return nullptr;
    }
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto judge = reinterpret_cast<JudgeNumber>(library.resolve(JudgeName));
    if (!judge) {
        qWarning().noquote() << "the phone number module could not be loaded, no number is dialled:"
                             << library.errorString();
    }
    return judge;
}

// Loaded once, on the first number read.
JudgeNumber moduleJudge()
{
    static const JudgeNumber loaded = loadJudge();
    return loaded;
}

// What libphonenumber says of a number's digits (PhoneNumberModule::Judgement bits, 0 when it
// reads no number), and the number as it would dial it where it is valid.
struct Judged
{
    int bits = 0;
    QString dialled;

    bool has(PhoneNumberModule::Judgement judgement) const { return (bits & judgement) != 0; }
};

// The judgements of one reading: a text's candidates share many digit strings.
class Judge
{
public:
    Judged operator()(const QString &number)
    {
        const auto known = m_judged.constFind(number);
        if (known != m_judged.cend())
            return *known;
        char dialled[kNumberRoom] = {};
        const int bits = moduleJudge()(number.toLatin1().constData(), kRegion, dialled, kNumberRoom);
        const Judged judged = bits < 0 ? Judged{} : Judged{bits, QString::fromLatin1(dialled)};
        m_judged.insert(number, judged);
        return judged;
    }

private:
    QHash<QString, Judged> m_judged;
};

// ---- The text as read ----------------------------------------------------------------------

// The forms people type the same character in, read as one: full-width ASCII and the ideographic
// space (Chinese input methods type them), every space, the dashes, the full-width yen sign.
// One UTF-16 unit for one, so positions stay those of the text.
QChar plainForm(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E && u != 0xFF0C) // the full-width comma stays: no thousands mark
        return QChar(char16_t(u - 0xFEE0));
    if (c.isSpace())
        return QLatin1Char(' ');
    switch (u) {
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2012: // figure dash
    case 0x2013: // en dash
    case 0x2014: // em dash
    case 0x2015: // horizontal bar
    case 0x2212: // minus sign
    case 0xFE58: // small em dash
    case 0xFE63: // small hyphen-minus
        return QLatin1Char('-');
    case 0xFFE5: // full-width yen
        return QChar(0x00A5);
    default:
        return c;
    }
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// What joins a group of digits to the group before it, as people group the digits of a number.
// Where several marks stand between two groups the last listed here counts ("(010) 6234" is
// bracketed, "1. 138" dotted).
enum class Join {
    Start, // the first group
    Space,
    Dash,
    Bracket,
    Dot,
};

Join markJoin(QChar c)
{
    switch (c.unicode()) {
    case u' ':
        return Join::Space;
    case u'-':
        return Join::Dash;
    case u'(':
    case u')':
        return Join::Bracket;
    case u'.':
        return Join::Dot;
    default:
        return Join::Start;
    }
}

// The label that may stand right before a number's digits ("Tel13800138000", "TEL: 0755-...").
bool isPhoneLabel(QStringView letters)
{
    static const QStringList labels{
        QStringLiteral("tel"),  QStringLiteral("phone"), QStringLiteral("mobile"), QStringLiteral("mob"),
        QStringLiteral("cell"), QStringLiteral("call"),  QStringLiteral("hotline")};
    return std::any_of(labels.cbegin(), labels.cend(), [letters](const QString &label) {
        return letters.compare(label, Qt::CaseInsensitive) == 0;
    });
}

// The words that put an extension after a number ("0755-82345678转801", "ext. 801").
bool endsWithExtensionWord(QStringView before)
{
    static const QStringList words{QStringLiteral("转"),        QStringLiteral("轉"),  QStringLiteral("分机"),
                                   QStringLiteral("分機"),      QStringLiteral("ext"), QStringLiteral("extn"),
                                   QStringLiteral("extension"), QStringLiteral("#")};
    for (const QString &word : words) {
        if (!before.endsWith(word, Qt::CaseInsensitive))
            continue;
        const qsizetype at = before.size() - word.size();
        if (isLetter(word.front()) && at > 0 && isLetter(before.at(at - 1)))
            continue; // the end of another word ("text 123")
        return true;
    }
    return false;
}

// The label of a QQ account before its digits ("QQ 2851234567", "QQ号：2851234567"): the digits
// are the account, no phone number. Not where "QQ" shares a label with the phone ("手机/QQ").
bool endsWithAccountLabel(QStringView before)
{
    if (!before.endsWith(QLatin1String("qq"), Qt::CaseInsensitive))
        return false;
    const qsizetype at = before.size() - 2;
    if (at == 0)
        return true;
    const QChar c = before.at(at - 1);
    return !isLetter(c) && c != QLatin1Char('/') && c != QLatin1Char('&') && c != QChar(0x3001) /* 、 */ &&
           c != QChar(0x548C) /* 和 */;
}

// What stands right before position `at`, without the spaces and the marks of a label
// (":", ".", "号") between a label and its digits.
QStringView labelBefore(const QString &plain, qsizetype at)
{
    while (at > 0) {
        const QChar c = plain.at(at - 1);
        if (c != QLatin1Char(' ') && c != QLatin1Char(':') && c != QLatin1Char('.') &&
            c != QChar(0x53F7) /* 号 */)
            break;
        --at;
    }
    return QStringView(plain).left(at);
}

// Dates, times, prices, decimals and plates: digits that are no part of a number. Their characters are
// marked in `off`, so no number is read from them or across them.
void markNoNumbers(const QString &plain, std::vector<bool> &off)
{
    // Written with the plain forms (full-width digits and marks are ASCII by now).
    static const QList<QRegularExpression> patterns{
        // A date with its year: "2024-12-16", "2024/12/16", "2024.12.16", "2024年12月16日", and a
        // month of a year ("2024-12").
        QRegularExpression(QStringLiteral(
            R"((?<![\d.\-/+])(?:19|20)\d\d *[-/.年] *\d{1,2}(?: *[-/.月] *\d{1,2} *[日号]?| *月)?(?![\d]|[-/.]\d))")),
        // A day of a month: "12-16", "12.16", "12/16", "12月16日".
        QRegularExpression(QStringLiteral(
            R"((?<![\d.\-/+])(?:0?[1-9]|1[0-2]) *[-/.月] *(?:0?[1-9]|[12]\d|3[01]) *[日号]?(?![\d]|[-/.]\d))")),
        // A time: "20:30", "8:30:00".
        QRegularExpression(QStringLiteral(R"((?<!\d)\d{1,2}:\d\d(?::\d\d)?(?!\d))")),
        // A decimal, a price among them: "12.5", "12.5万" (never the dotted groups of a number,
        // "138.1234.5678").
        QRegularExpression(QStringLiteral(R"((?<![\d.])\d+\.\d+(?![\d]|\.\d))")),
        // A plate: a province, a letter and five or six letters and digits ("京A12345", "粤B·8888X",
        // "沪A 12345").
        QRegularExpression(QStringLiteral(
            R"([京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼][A-Za-z][ ·•.\-]?[A-Za-z0-9]{5,6}(?![A-Za-z0-9]))")),
        // A price with its currency sign: "¥128000", "$12,800". (An amount with its unit, "12万",
        // "128000元", needs none: the unit stands between it and any number.)
        QRegularExpression(QStringLiteral(R"([\x{A5}$] *(?:\d{1,3}(?:,\d{3})+(?!\d)|\d+)(?:\.\d+)?)")),
    };
    for (const QRegularExpression &pattern : patterns) {
        QRegularExpressionMatchIterator matches = pattern.globalMatch(plain);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i)
                off[size_t(i)] = true;
        }
    }
}

// Ids written with letters and digits (a plate "京A12345", a VIN "LSVAU2180N2183294"): a run of
// digits right after letters (but a phone label's: "Tel13800138000") or between letters and more
// digits is no number. Marked in `off`. A run of digits right before letters alone
// ("18611112222QQ同号") stays a number.
void markIds(const QString &plain, std::vector<bool> &off)
{
    // A "+" right after a digit begins no country code: it and the digits after it are no number
    // ("86+13812345678").
    for (qsizetype i = 1; i + 1 < plain.size(); ++i) {
        if (plain.at(i) != QLatin1Char('+') || !isDigit(plain.at(i - 1)))
            continue;
        off[size_t(i)] = true;
        for (qsizetype k = i + 1; k < plain.size() && isDigit(plain.at(k)); ++k)
            off[size_t(k)] = true;
    }
    qsizetype i = 0;
    while (i < plain.size()) {
        if (!isLetter(plain.at(i)) && !isDigit(plain.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < plain.size() && (isLetter(plain.at(end)) || isDigit(plain.at(end))))
            ++end;
        // The word from i to end, as runs of letters and of digits.
        qsizetype at = i;
        qsizetype lettersFrom = -1; // the letter run before the digit run at `at`
        while (at < end) {
            qsizetype runEnd = at;
            const bool digits = isDigit(plain.at(at));
            while (runEnd < end && isDigit(plain.at(runEnd)) == digits)
                ++runEnd;
            if (digits) {
                const bool afterLetters = lettersFrom >= 0;
                const bool labelled =
                    afterLetters && lettersFrom == i && isPhoneLabel(QStringView(plain).mid(i, at - i));
                // Letters then digits after it: an id, unless the letters begin an extension.
                qsizetype next = runEnd;
                while (next < end && isLetter(plain.at(next)))
                    ++next;
                const bool lettersBetween =
                    next > runEnd && next < end &&
                    !endsWithExtensionWord(QStringView(plain).mid(runEnd, next - runEnd));
                if ((afterLetters && !labelled) || lettersBetween) {
                    for (qsizetype k = at; k < runEnd; ++k)
                        off[size_t(k)] = true;
                }
            } else {
                lettersFrom = at;
            }
            at = runEnd;
        }
        i = end;
    }
}

// The digits after a QQ label (an account) and after an extension word (an extension): the one
// group of digits that follows the label, perhaps after spaces, ":", "." or "号". Marked in `off`.
void markLabelledDigits(const QString &plain, std::vector<bool> &off)
{
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (!isDigit(plain.at(i)) || off[size_t(i)] || (i > 0 && isDigit(plain.at(i - 1))))
            continue;
        const QStringView before = labelBefore(plain, i);
        if (!endsWithAccountLabel(before) && !endsWithExtensionWord(before))
            continue;
        for (qsizetype k = i; k < plain.size() && isDigit(plain.at(k)); ++k)
            off[size_t(k)] = true;
    }
}

// One group of digits as written: its digits, whether a "+" stands right before it, what joins
// it to the group before, and whether a space stands between them.
struct Group
{
    QString digits;
    bool plus = false;
    Join join = Join::Start;
    bool spaced = false;
};

// One run of digit groups joined by spaces, dashes, dots and brackets only, with nothing else
// between: the places a number can be written in.
struct Run
{
    QList<Group> groups;
    qsizetype begin = 0; // in the text, its first digit (or "+")
    qsizetype end = 0; // after its last digit
};

// The runs of the text, in order. A "+" right before digits begins a run of its own.
QList<Run> digitRuns(const QString &plain, const std::vector<bool> &off)
{
    QList<Run> runs;
    Run run;
    bool inGroup = false;
    Join join = Join::Start;
    bool spaced = false;
    const auto finish = [&]() {
        if (!run.groups.isEmpty())
            runs.append(run);
        run = Run();
        inGroup = false;
    };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (off[size_t(i)]) {
            finish();
        } else if (isDigit(c)) {
            if (!inGroup) {
                const bool plus = i > 0 && plain.at(i - 1) == QLatin1Char('+') && !off[size_t(i - 1)];
                if (plus)
                    finish(); // a "+" begins another number
                if (run.groups.isEmpty()) {
                    run.begin = plus ? i - 1 : i;
                    join = Join::Start;
                    spaced = false;
                }
                run.groups.append({QString(), plus, join, spaced});
                join = Join::Start;
                spaced = false;
            }
            run.groups.last().digits += c;
            run.end = i + 1;
            inGroup = true;
        } else if (const Join mark = markJoin(c); mark != Join::Start && !run.groups.isEmpty()) {
            join = std::max(join, mark);
            spaced = spaced || mark == Join::Space;
            inGroup = false;
        } else if (c == QLatin1Char('+') && i + 1 < plain.size() && isDigit(plain.at(i + 1))) {
            inGroup = false; // its digits begin a run (above)
        } else {
            finish();
        }
    }
    finish();
    return runs;
}

// ---- Numbers -------------------------------------------------------------------------------

// A number read, of the kind that makes it one.
struct Reading
{
    enum Kind {
        None, // no number
        Valid, // a number libphonenumber finds valid, dialled with the digits written
        LocalLine, // a landline without its area code
    };
    Kind kind = None;
    QString dialled; // empty for None
    bool tooLong = false; // no more digits make it a number
};

// Whether the groups from `from` to before `to` are joined by spaces and dashes only: no decimal
// point and no brackets between them.
bool joinedPlainly(const QList<Group> &groups, qsizetype from, qsizetype to)
{
    for (qsizetype k = from + 1; k < to; ++k) {
        if (groups.at(k).join != Join::Space && groups.at(k).join != Join::Dash)
            return false;
    }
    return true;
}

// Whether libphonenumber dials a valid number with the digits written: without a country code,
// those digits themselves; with one ("+", "00" or the code alone), "+", the code and the national
// digits written, a trunk "(0)" written after the code left out. Anything else rewrites the
// number (a trunk "0" or an area code put in front, a prefix dropped) and is not the number
// written.
bool dialsAsWritten(const Judged &judged, const QList<Group> &groups, qsizetype from, qsizetype count,
                    const QString &digits)
{
    if (!judged.has(PhoneNumberModule::ValidNumber))
        return false;
    const bool plus = groups.at(from).plus;
    if (!plus && judged.dialled == digits)
        return true;
    if (!judged.dialled.startsWith(QLatin1Char('+')))
        return false;
    QStringList written{digits};
    // A trunk "(0)" after the country code: "+86 (0)10 6234 5678".
    if (count > 2 && groups.at(from + 1).digits == QLatin1String("0") &&
        groups.at(from + 1).join == Join::Bracket && groups.at(from + 2).join == Join::Bracket) {
        written.append(groups.at(from).digits + digits.mid(groups.at(from).digits.size() + 1));
    }
    for (const QString &w : std::as_const(written)) {
        if (judged.dialled.mid(1) == w)
            return true;
        if (!plus && w.startsWith(QLatin1String("00")) && judged.dialled.mid(1) == w.mid(2))
            return true;
    }
    return false;
}

// The number the `count` groups from `from` write, where they write a whole one.
Reading wholeNumber(Judge &judge, const QList<Group> &groups, qsizetype from, qsizetype count)
{
    QString digits;
    for (qsizetype k = from; k < from + count; ++k)
        digits += groups.at(k).digits;
    if (digits.size() > kMaxDigits)
        return {Reading::None, QString(), true};
    if (digits.size() < kMinDigits)
        return {};
    const bool plus = groups.at(from).plus;
    const Judged judged = judge(plus ? QLatin1Char('+') + digits : digits);
    if (dialsAsWritten(judged, groups, from, count, digits))
        return {Reading::Valid, judged.dialled};
    const bool localLength =
        judged.has(PhoneNumberModule::PossibleLength) || judged.has(PhoneNumberModule::LocalOnlyLength);
    // In two groups as a local line is grouped: three or four digits, then four ("823-4567",
    // "8234 5678"), never an index before it ("5 2355905").
    const bool localGroups = count == 1 || (count == 2 && groups.at(from).digits.size() >= 3 &&
                                            groups.at(from + 1).digits.size() == 4);
    if (!plus && localGroups && joinedPlainly(groups, from, from + count) &&
        digits.size() >= kMinLocalDigits && digits.size() <= kMaxLocalDigits &&
        digits.front() >= QLatin1Char('2') && localLength)
        return {Reading::LocalLine, digits};
    return {Reading::None, QString(), judged.has(PhoneNumberModule::TooLong)};
}

Reading numberFrom(Judge &judge, const QList<Group> &groups, qsizetype from, qsizetype &end);

// Whether the groups from `from` on begin with a whole number.
bool beginsWithNumber(Judge &judge, const QList<Group> &groups, qsizetype from)
{
    qsizetype end = 0;
    return numberFrom(judge, groups, from, end).kind != Reading::None;
}

// The number the groups from `from` begin with: they are read as one number until it is whole;
// what then follows must be written apart from it (after a space), an extension after a dash,
// or another number. None otherwise; `end` is the group after the number.
Reading numberFrom(Judge &judge, const QList<Group> &groups, qsizetype from, qsizetype &end)
{
    for (qsizetype count = 1; from + count <= groups.size(); ++count) {
        const Reading reading = wholeNumber(judge, groups, from, count);
        if (reading.tooLong)
            break;
        if (reading.kind == Reading::None)
            continue;
        const qsizetype next = from + count;
        end = next;
        if (next == groups.size() || groups.at(next).spaced)
            return reading;
        const Group &after = groups.at(next);
        const bool extension = after.join == Join::Dash && next + 1 == groups.size() &&
                               after.digits.size() <= kMaxExtensionDigits;
        if (extension || beginsWithNumber(judge, groups, next))
            return reading;
        return {}; // more digits written onto a whole number: not that number
    }
    return {};
}

// The numbers of one run: the first valid number, and the first local line. A number begins at
// the run's start or after a space; a local line only at the start, after a first group of one or
// two digits (an index or a count) or right after a group of more digits than any number (an id:
// "110101199003074518 8234 5678"), so no part of a longer number is read as one ("192 8234 5678"
// never dials 82345678).
struct RunNumbers
{
    QString valid;
    QString localLine;
};

RunNumbers runNumbers(Judge &judge, const Run &run)
{
    const QList<Group> &groups = run.groups;
    RunNumbers found;
    qsizetype from = 0;
    while (from < groups.size()) {
        // Where a local line may begin: the run's start, after an index or a count alone before
        // it ("No.5 8234 5678"), or after an id.
        const bool localStart = from == 0 || (from == 1 && groups.first().digits.size() <= 2) ||
                                wholeNumber(judge, groups, from - 1, 1).tooLong;
        qsizetype end = from + 1;
        const Reading reading = numberFrom(judge, groups, from, end);
        if (reading.kind == Reading::Valid) {
            found.valid = reading.dialled;
            return found;
        }
        if (reading.kind == Reading::LocalLine && localStart && found.localLine.isEmpty())
            found.localLine = reading.dialled;
        else if (reading.kind != Reading::LocalLine)
            end = from + 1;
        // The next number begins after a space, never inside a local line just read.
        from = std::max(end, from + 1);
        while (from < groups.size() && !groups.at(from).spaced)
            ++from;
    }
    return found;
}

// The short service or emergency number a text is as a whole, as libphonenumber's metadata of the
// region knows it ("110", "120", "10086", "95555"): three to six digits in one group, or in two of
// at least two digits apart by a space or a dash ("95-555"; never "1-10"), perhaps after a
// phone label ("Tel: 119").
QString shortNumber(Judge &judge, const QString &plain, const QList<Run> &runs, const std::vector<bool> &off)
{
    if (runs.size() != 1)
        return QString();
    const Run &run = runs.first();
    const QList<Group> &groups = run.groups;
    if (groups.size() > 2 || groups.first().plus || !joinedPlainly(groups, 0, groups.size()))
        return QString();
    // Nothing else in the text but spaces and a phone label.
    for (qsizetype i = run.end; i < plain.size(); ++i) {
        if (plain.at(i) != QLatin1Char(' '))
            return QString();
    }
    QStringView before = QStringView(plain).left(run.begin).trimmed();
    while (!before.isEmpty() && (before.back() == QLatin1Char(':') || before.back() == QLatin1Char('.')))
        before.chop(1);
    if (!before.isEmpty() && !isPhoneLabel(before.trimmed()))
        return QString();
    if (std::any_of(off.cbegin(), off.cend(), [](bool o) { return o; }))
        return QString();
    QString digits;
    for (const Group &group : groups) {
        if (groups.size() > 1 && group.digits.size() < 2)
            return QString();
        digits += group.digits;
    }
    if (digits.size() < kMinShortDigits || digits.size() > kMaxShortDigits)
        return QString();
    const Judged judged = judge(digits);
    if (judged.has(PhoneNumberModule::ValidShortNumber) || judged.has(PhoneNumberModule::EmergencyNumber))
        return digits;
    return QString();
}

// The part of a phone text that is read: its first kMaxTextLength characters, less a word or a
// number the bound cuts (so no part of a number is read as one).
QString boundedText(const QString &text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    const auto inWord = [](QChar c) {
        c = plainForm(c);
        return isDigit(c) || isLetter(c) || markJoin(c) != Join::Start || c == QLatin1Char('+') ||
               c.isSurrogate();
    };
    qsizetype end = kMaxTextLength;
    if (inWord(text.at(end))) {
        while (end > 0 && inWord(text.at(end - 1)))
            --end;
    }
    return text.left(end);
}
} // namespace

QString PhoneNumbers::modulePath()
{
    return Folders::besideApplication(QStringLiteral("morvaline_phonenumber.so"));
}

bool PhoneNumbers::hasModule()
{
    return moduleJudge() != nullptr;
}

QString PhoneNumbers::dialNumber(const QString &text)
{
    if (!hasModule())
        return QString();
    QString plain = boundedText(text);
    for (QChar &c : plain)
        c = plainForm(c);
    std::vector<bool> off(size_t(plain.size()), false);
    markNoNumbers(plain, off);
    markIds(plain, off);
    markLabelledDigits(plain, off);
    const QList<Run> runs = digitRuns(plain, off);

    Judge judge;
    QString localLine;
    for (const Run &run : runs) {
        const RunNumbers numbers = runNumbers(judge, run);
        if (!numbers.valid.isEmpty())
            return numbers.valid;
        if (localLine.isEmpty())
            localLine = numbers.localLine;
    }
    if (!localLine.isEmpty())
        return localLine;
    return shortNumber(judge, plain, runs, off);
}
