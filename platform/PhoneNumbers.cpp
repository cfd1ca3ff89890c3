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
// apart (for China it finds any seven or eight digits a possible length), so it is not asked: the
// reader tells a local line by its digits and by what stands around it.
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
// space (Chinese input methods type them), every space, the dashes below, the full-width yen sign.
// The full-width comma stays as it is: it is what a Chinese text puts between two numbers, and
// also a thousands mark ("８９，８００"). One UTF-16 unit for one, so positions stay those of the
// text.
QChar plainForm(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E && u != 0xFF0C)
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
    case u'[':
    case u']':
    case u'【':
    case u'】':
    case u'〔':
    case u'〕':
    case u'〖':
    case u'〗':
        return Join::Bracket;
    case u'.':
        return Join::Dot;
    default:
        return Join::Start;
    }
}

bool isJoinMark(QChar c)
{
    return markJoin(c) != Join::Start;
}

bool isOpeningBracket(QChar c)
{
    return c == QLatin1Char('(') || c == QLatin1Char('[') || c == u'【' || c == u'〔' || c == u'〖';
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

// Why a character of the text is no part of a number.
enum class Off : char {
    No, // it may be
    // A date, a time, a decimal, a plate: something of its own, written whole.
    Whole,
    // An id, an account, an extension, a price, an amount with its unit or in thousands, what
    // follows a "+" after a digit: something of its own read from digits alone, which may as well
    // be a part of a number written against it ("…S157 9876 5432", "20，136 9876 5432").
    Loose,
};

using OffMarks = std::vector<Off>;

void markOff(OffMarks &off, qsizetype from, qsizetype to, Off why)
{
    for (qsizetype i = from; i < to; ++i) {
        if (off[size_t(i)] == Off::No)
            off[size_t(i)] = why;
    }
}

// Dates, times, decimals, plates, prices and amounts: digits that are no part of a number. Their
// characters are marked in `off`, so no number is read from them or across them.
void markNoNumbers(const QString &plain, OffMarks &off)
{
    // Written with the plain forms (full-width digits and marks are ASCII by now).
    static const QList<QRegularExpression> patterns{
        // A date with its year first: "2024-12-16", "2024/12/16", "2024.12.16", "2024年12月16日", and
        // a month of a year ("2024-12").
        QRegularExpression(QStringLiteral(
            R"((?<![\d.\-/+])(?:19|20)\d\d *[-/.年] *\d{1,2}(?: *[-/.月] *\d{1,2} *[日号]?| *月)?(?![\d]|[-/.]\d))")),
        // A date with its year last or its year in two digits, in any order of day and month:
        // "16/12/2024", "12-16-2024", "24/12/16", "16.12.24". The same mark between its parts.
        QRegularExpression(
            QStringLiteral(R"((?<![\d.\-/+])\d{1,2}([-/.])\d{1,2}\1(?:(?:19|20)\d\d|\d\d)(?![\d]|[-/.]\d))")),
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
    };
    // Read once the above are marked, and only where none of their digits are: a date or a time
    // before a comma is no amount ("12/16，138 0013 8000"). Read from digits alone (Off::Loose).
    static const QList<QRegularExpression> amounts{
        // A price with its currency sign: "¥128000", "$12,800". (An amount with its unit, "12万",
        // "128000元", needs none: the unit stands between it and any number.)
        QRegularExpression(QStringLiteral(R"([\x{A5}$] *(?:\d{1,3}(?:,\d{3})+(?!\d)|\d+)(?:\.\d+)?)")),
        // An amount in thousands, the same mark between them: "89,800", "８９，８００", "1,280,000" (a
        // comma that stands between two numbers has more digits before it or after it:
        // "13800138000，13900139000").
        QRegularExpression(
            QStringLiteral(R"((?<![\d.,，'’\-/:+])\d{1,3}([,，'’])\d{3}(?:\1\d{3})*(?!\d|[-.]\d))")),
        // An amount with its unit: "128000元", "12万", "3台", "1201室", "50%".
        QRegularExpression(QStringLiteral(
            R"((?<![\d.])\d+(?:万|元|块|千|百|亿|公里|米|吨|台|辆|次|天|年|月|日|号|款|室|厅|个|位|人|岁|%|％|折|成|度|秒|小时|周|期|层|楼|栋|排|km|KM|Km))")),
    };
    const auto mark = [&](const QList<QRegularExpression> &list, bool overOff, Off why) {
        for (const QRegularExpression &pattern : list) {
            QRegularExpressionMatchIterator matches = pattern.globalMatch(plain);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                const qsizetype from = match.capturedStart();
                const qsizetype to = match.capturedEnd();
                if (!overOff &&
                    std::any_of(off.cbegin() + from, off.cbegin() + to, [](Off o) { return o != Off::No; }))
                    continue;
                markOff(off, from, to, why);
            }
        }
    };
    mark(patterns, true, Off::Whole);
    mark(amounts, false, Off::Loose);
}

// The characters of an id written with letters and digits: "_", and a "-" or "." between two of
// them ("wang_8234567", "LSVAU2180N2183294", "A1-8234567").
bool isWordCharacter(QChar c)
{
    return isLetter(c) || isDigit(c) || c == QLatin1Char('_');
}

// Ids written with letters and digits (a plate "京A12345", a VIN "LSVAU2180N2183294", a user name
// "wang_8234567"): in a word of letters, digits, "_" and inner "-" or ".", a run of digits after
// letters (but after a phone label alone: "Tel13800138000", "Tel-0755-82345678") or between letters
// and more digits is no number. Marked in `off`. A run of digits right before letters alone
// ("18611112222QQ同号") stays a number.
void markIds(const QString &plain, OffMarks &off)
{
    // A "+" right after a digit begins no country code: it and the groups of digits after it
    // (joined by spaces, dashes, dots and brackets) are no number ("86+13812345678",
    // "4191+852 2345 6789").
    for (qsizetype i = 1; i + 1 < plain.size(); ++i) {
        if (plain.at(i) != QLatin1Char('+') || !isDigit(plain.at(i - 1)))
            continue;
        qsizetype end = i + 1;
        for (qsizetype k = i + 1; k < plain.size() && (isDigit(plain.at(k)) || isJoinMark(plain.at(k)));
             ++k) {
            if (isDigit(plain.at(k)))
                end = k + 1;
        }
        markOff(off, i, end, Off::Loose);
        i = end - 1;
    }
    const auto isConnector = [&plain](qsizetype at) {
        const QChar c = plain.at(at);
        return (c == QLatin1Char('-') || c == QLatin1Char('.')) && at > 0 && at + 1 < plain.size() &&
               isWordCharacter(plain.at(at - 1)) && isWordCharacter(plain.at(at + 1));
    };
    qsizetype i = 0;
    while (i < plain.size()) {
        if (!isWordCharacter(plain.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < plain.size() && (isWordCharacter(plain.at(end)) || isConnector(end)))
            ++end;
        // The word from i to end, as runs of letters and of digits; what else stands in it
        // ("_", "-", ".") only parts them.
        qsizetype firstLetters = -1; // the word's first run of letters
        qsizetype firstLettersEnd = -1;
        int letterRuns = 0;
        qsizetype at = i;
        while (at < end) {
            const QChar c = plain.at(at);
            if (!isLetter(c) && !isDigit(c)) {
                ++at;
                continue;
            }
            qsizetype runEnd = at;
            const bool digits = isDigit(c);
            while (runEnd < end && (digits ? isDigit(plain.at(runEnd)) : isLetter(plain.at(runEnd))))
                ++runEnd;
            if (!digits) {
                if (letterRuns++ == 0) {
                    firstLetters = at;
                    firstLettersEnd = runEnd;
                }
                at = runEnd;
                continue;
            }
            // After letters: an id, unless the only letters before it are a phone label that begins
            // the word.
            const bool labelled =
                letterRuns == 1 && firstLetters == i &&
                isPhoneLabel(QStringView(plain).mid(firstLetters, firstLettersEnd - firstLetters));
            // Letters, then digits after it: an id, unless the letters are an extension word.
            qsizetype lettersEnd = runEnd;
            while (lettersEnd < end && !isDigit(plain.at(lettersEnd)))
                ++lettersEnd;
            QString between;
            for (qsizetype k = runEnd; k < lettersEnd; ++k) {
                if (isLetter(plain.at(k)))
                    between += plain.at(k);
            }
            const bool lettersBetween =
                !between.isEmpty() && lettersEnd < end && !endsWithExtensionWord(between);
            if ((letterRuns > 0 && !labelled) || lettersBetween)
                markOff(off, at, runEnd, Off::Loose);
            at = runEnd;
        }
        i = end;
    }
}

// The digits after a QQ label (an account) and after an extension word (an extension): the group
// of digits that follows the label, perhaps after spaces, ":", "." or "号", with the groups joined
// to it by dashes, dots or brackets ("QQ 0755-82345678", "分机400-699-8888": none of it is a number
// to dial, nor a part of one). Marked in `off`.
void markLabelledDigits(const QString &plain, OffMarks &off)
{
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (!isDigit(plain.at(i)) || off[size_t(i)] != Off::No || (i > 0 && isDigit(plain.at(i - 1))))
            continue;
        const QStringView before = labelBefore(plain, i);
        if (!endsWithAccountLabel(before) && !endsWithExtensionWord(before))
            continue;
        qsizetype end = i;
        while (end < plain.size()) {
            if (isDigit(plain.at(end))) {
                ++end;
                continue;
            }
            // Marks other than spaces, then more digits: still the same account or extension.
            qsizetype next = end;
            while (next < plain.size() && isJoinMark(plain.at(next)) && plain.at(next) != QLatin1Char(' '))
                ++next;
            if (next == end || next == plain.size() || !isDigit(plain.at(next)))
                break;
            end = next;
        }
        markOff(off, i, end, Off::Loose);
        i = end;
    }
}

// One group of digits as written: its digits, where it begins in the text, whether a "+" stands
// right before it, what joins it to the group before, and whether a space stands between them.
struct Group
{
    QString digits;
    qsizetype begin = 0;
    bool plus = false;
    Join join = Join::Start;
    bool spaced = false;
    bool opens = false; // an opening bracket stands between them: "…(010) …"
    Off off = Off::No; // in a run read as if nothing were off, why it is no part of a number
};

// One run of digit groups joined by spaces, dashes, dots and brackets only, with nothing else
// between: the places a number can be written in.
struct Run
{
    QList<Group> groups;
    qsizetype begin = 0; // in the text, its first digit (or "+")
    qsizetype end = 0; // after its last digit
    // Digits that are no number (a date, an id, an account) stand right before its first group or
    // right after its last, with dashes, dots, brackets or a "+" between and no space
    // ("12-16-13800138000", "8234131(0755万"): the run is a part of what is written there.
    bool gluedBefore = false;
    bool gluedAfter = false;
};

// Whether digits stand next to position `at` of the text, going back (`step` -1) or on (1), with
// only marks that join groups but a space, or a "+", between.
bool gluedToDigits(const QString &plain, qsizetype at, int step)
{
    for (qsizetype k = at; k >= 0 && k < plain.size(); k += step) {
        const QChar c = plain.at(k);
        if (isDigit(c))
            return true;
        if (c == QLatin1Char(' ') || (!isJoinMark(c) && c != QLatin1Char('+')))
            return false;
    }
    return false;
}

// The runs of the text, in order. A "+" right before digits begins a run of its own.
QList<Run> digitRuns(const QString &plain, const OffMarks &off)
{
    QList<Run> runs;
    Run run;
    bool inGroup = false;
    Join join = Join::Start;
    bool spaced = false;
    bool opens = false;
    const auto finish = [&]() {
        if (!run.groups.isEmpty()) {
            const qsizetype first = run.groups.first().begin - (run.groups.first().plus ? 2 : 1);
            run.gluedBefore = gluedToDigits(plain, first, -1);
            run.gluedAfter = gluedToDigits(plain, run.end, 1);
            runs.append(run);
        }
        run = Run();
        inGroup = false;
    };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (off[size_t(i)] != Off::No) {
            finish();
        } else if (isDigit(c)) {
            if (!inGroup) {
                const bool plus =
                    i > 0 && plain.at(i - 1) == QLatin1Char('+') && off[size_t(i - 1)] == Off::No;
                if (plus)
                    finish(); // a "+" begins another number
                if (run.groups.isEmpty()) {
                    run.begin = plus ? i - 1 : i;
                    join = Join::Start;
                    spaced = false;
                    opens = false;
                }
                run.groups.append({QString(), i, plus, join, spaced, opens});
                join = Join::Start;
                spaced = false;
                opens = false;
            }
            run.groups.last().digits += c;
            run.end = i + 1;
            inGroup = true;
        } else if (const Join mark = markJoin(c); mark != Join::Start && !run.groups.isEmpty()) {
            join = std::max(join, mark);
            spaced = spaced || mark == Join::Space;
            opens = opens || isOpeningBracket(c);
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

// The country code of China (PhoneNumbers::withoutChinaTrunkPrefix).
constexpr QLatin1String kChinaCode("86", 2);

// Whether libphonenumber dials a valid number with the digits written: without a country code,
// those digits themselves; with one ("+", "00" or China's code alone), "+", the code and the
// national digits written, where a trunk prefix written after the code is left out: a "(0)" of its
// own after the code's group ("+44 (0)20 …", any country) or a "0" right after China's code.
// Anything else rewrites the number (a trunk "0" or an area code put in front, a prefix dropped)
// and is not the number written. Where "00" stands alone, the country code is the group after it
// ("00 852 2345 6789"), never the first digits of a longer group ("00 15012345678" is no call to
// +1).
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
    // The group the country code is written in, and the digits after "+" or "00".
    qsizetype codeGroup = from;
    QString international = digits;
    if (!plus && digits.startsWith(QLatin1String("00"))) {
        if (groups.at(from).digits == QLatin1String("00")) {
            if (count < 3 || groups.at(from + 1).digits.size() > 3)
                return false;
            codeGroup = from + 1;
        }
        international = digits.mid(2);
    }
    const QStringView dialled = QStringView(judged.dialled).mid(1);
    if (dialled == international)
        return true;
    const qsizetype end = from + count;
    if (codeGroup + 2 < end && groups.at(codeGroup + 1).digits == QLatin1String("0") &&
        groups.at(codeGroup + 1).join == Join::Bracket && groups.at(codeGroup + 2).join == Join::Bracket) {
        QString trunkless;
        for (qsizetype k = codeGroup; k < end; ++k) {
            if (k != codeGroup + 1)
                trunkless += groups.at(k).digits;
        }
        if (codeGroup == from && !plus && digits.startsWith(QLatin1String("00")))
            trunkless = trunkless.mid(2);
        return dialled == trunkless;
    }
    return dialled == PhoneNumbers::withoutChinaTrunkPrefix(international);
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
    // An opening bracket begins a number ("(010) 6234 5678"), or its area code after the country
    // code ("+86 (10) …", "+86(0571)…", "+86 (0)10 …"); a number never runs on into one
    // ("15667522(024) 3123 4567" is a number and a landline).
    const Group &first = groups.at(from);
    const bool code =
        first.plus || first.digits == kChinaCode || first.digits.startsWith(QLatin1String("00"));
    for (qsizetype k = from + 1; k < from + count; ++k) {
        if (groups.at(k).opens && !(k == from + 1 && code))
            return {};
    }
    const bool plus = first.plus;
    const Judged judged = judge(plus ? QLatin1Char('+') + digits : digits);
    if (dialsAsWritten(judged, groups, from, count, digits))
        return {Reading::Valid, judged.dialled};
    // In one group, or in two as a local line is grouped: three or four digits, then four
    // ("823-4567", "8234 5678").
    const bool localGroups = count == 1 || (count == 2 && groups.at(from).digits.size() >= 3 &&
                                            groups.at(from + 1).digits.size() == 4);
    if (!plus && localGroups && joinedPlainly(groups, from, from + count) &&
        digits.size() >= kMinLocalDigits && digits.size() <= kMaxLocalDigits &&
        digits.front() >= QLatin1Char('2'))
        return {Reading::LocalLine, digits};
    return {Reading::None, QString(), judged.has(PhoneNumberModule::TooLong)};
}

// One way to read some groups of a run as a number: the groups from `from` to before `to`, and an
// extension after them up to `extent`.
struct Candidate
{
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype extent = 0;
    Reading reading;
    bool contested = false; // another reading takes some of its groups
};

// Every way the groups of a run read as a whole number. One begins where the run begins, after a
// space, at a "+" or at an opening bracket (never right after a dash, a dot or a closing bracket:
// a part of what is written there); it ends where the run ends, before a space or an opening
// bracket, or before an extension (at most six digits after a dash, where the run ends or another
// number begins: "0755-82345678-801"). More digits joined to it otherwise make it no number
// ("0755-82345678-1234567"), and so does something of its own glued to the run (Run::gluedBefore,
// gluedAfter).
QList<Candidate> candidates(Judge &judge, const Run &run)
{
    const QList<Group> &groups = run.groups;
    QList<Candidate> found;
    for (qsizetype from = 0; from < groups.size(); ++from) {
        const Group &first = groups.at(from);
        if (from == 0 ? run.gluedBefore : !first.spaced && !first.plus && !first.opens)
            continue;
        for (qsizetype count = 1; from + count <= groups.size(); ++count) {
            const Reading reading = wholeNumber(judge, groups, from, count);
            if (reading.tooLong)
                break;
            if (reading.kind == Reading::None)
                continue;
            const qsizetype next = from + count;
            qsizetype extent = next;
            if (next == groups.size() && run.gluedAfter)
                continue;
            if (next < groups.size() && !groups.at(next).spaced && !groups.at(next).opens) {
                // An extension: at most six digits after a dash, where the run ends or another
                // number begins after it ("0755-82345678-801 13900139000").
                const Group &after = groups.at(next);
                const bool last = next + 1 == groups.size();
                const bool extension =
                    after.join == Join::Dash && after.digits.size() <= kMaxExtensionDigits &&
                    (last ? !run.gluedAfter : groups.at(next + 1).spaced || groups.at(next + 1).opens);
                if (!extension)
                    continue;
                extent = next + 1;
            }
            found.append({from, next, extent, reading, false});
        }
    }
    return found;
}

// Where the groups of a run stand in the run of the text's digit groups that holds them, read as
// if nothing were off (a date, an id, an account are digits there too).
struct InDigits
{
    const Run *run = nullptr; // the run of all digits
    qsizetype offset = 0; // where the run's first group is in it
};

// The readings of a run that stand: a reading whose groups all lie in a longer one is a part of
// that number and goes ("0755 8234 5678" is no local line "8234 5678"; "400-6998-888" no
// "400-6998" with an extension). Where two readings that remain share a group, the text can be read
// both ways and nothing in it tells which ("尾号5678 8234 5678", "800 139 1234 5678"): neither is
// dialled. So where a local line may be a part of a valid number that takes in digits that are
// something of their own read from digits alone, at one end ("分机 136 9876 5432", "20，136 9876
// 5432": a mobile, never its last eight digits; "A00852 2345 6789": "+852 2345 6789", never
// "2345 6789").
QList<Candidate> standingReadings(Judge &judge, const QList<Group> &groups, const QList<Candidate> &found,
                                  const InDigits &inDigits)
{
    QList<Candidate> standing;
    for (const Candidate &c : found) {
        const bool part = std::any_of(found.cbegin(), found.cend(), [&c](const Candidate &other) {
            return other.from <= c.from && c.to <= other.to && (other.from != c.from || other.to != c.to);
        });
        if (!part)
            standing.append(c);
    }
    for (qsizetype a = 0; a < standing.size(); ++a) {
        for (qsizetype b = a + 1; b < standing.size(); ++b) {
            Candidate &x = standing[a];
            Candidate &y = standing[b];
            if (x.from < y.extent && y.from < x.extent)
                x.contested = y.contested = true;
        }
    }
    // A local line that a reading of all the digits takes in part.
    const QList<Group> &digits = inDigits.run->groups;
    if (digits.size() == groups.size())
        return standing;
    const QList<Candidate> inAllDigits = candidates(judge, *inDigits.run);
    for (Candidate &c : standing) {
        if (c.contested || c.reading.kind != Reading::LocalLine)
            continue;
        const qsizetype from = inDigits.offset + c.from;
        const qsizetype to = inDigits.offset + c.to;
        for (const Candidate &other : inAllDigits) {
            // Digits of something of their own that is read from digits alone may stand at one end
            // of that number, never inside it.
            const qsizetype offGroups =
                std::count_if(digits.cbegin() + other.from, digits.cbegin() + other.to,
                              [](const Group &g) { return g.off != Off::No; });
            const Off atAnEnd = digits.at(other.from).off != Off::No ? digits.at(other.from).off
                                                                     : digits.at(other.to - 1).off;
            const bool offAtAnEnd = offGroups == 0 || (offGroups == 1 && atAnEnd == Off::Loose);
            if (other.reading.kind == Reading::Valid && offAtAnEnd && other.from < to && from < other.to &&
                (other.from != from || other.to != to))
                c.contested = true;
        }
    }
    return standing;
}

// The group of digits that stands nearest before position `at` of the text, and whether only
// the marks that join groups (spaces, dashes, dots, brackets) stand between them.
struct GroupBefore
{
    qsizetype begin = -1; // -1: none
    qsizetype end = -1;
    bool joined = false;
};

GroupBefore groupBefore(const QString &plain, qsizetype at)
{
    GroupBefore before;
    before.joined = true;
    qsizetype k = at;
    while (k > 0 && !isDigit(plain.at(k - 1))) {
        if (!isJoinMark(plain.at(k - 1)))
            before.joined = false;
        --k;
    }
    if (k == 0)
        return {};
    before.end = k;
    while (k > 0 && isDigit(plain.at(k - 1)))
        --k;
    before.begin = k;
    return before;
}

// An area code as written: the trunk "0" and two or three digits ("010", "0755").
bool isAreaCode(QStringView digits)
{
    return (digits.size() == 3 || digits.size() == 4) && digits.front() == QLatin1Char('0') &&
           digits.at(1) != QLatin1Char('0');
}

// Whether the local line that begins at position `at` of the text is read. Never where the nearest
// group of digits before it is an area code, whatever stands between ("【0571】87654321" read
// apart, "Fax0755-82345678", "QQ 0755 82345678", "区号0571，82345678"): a landline whose area code
// is written is dialled with it or not at all. Where only marks that join groups stand between,
// that group must be something of its own (a date, a price, an id, an account: "12-16 8234 5678",
// "QQ 2851234567 2355905"), an index or a count of one or two digits standing alone ("No 5 8234
// 5678") or more digits than any number ("110101199003074518 8234 5678"): otherwise the line may be
// the end of a longer number or of a remark's digits ("100 8234 5678").
bool readsLocalLineAt(Judge &judge, const QString &plain, const OffMarks &off, qsizetype at)
{
    const GroupBefore before = groupBefore(plain, at);
    if (before.begin < 0)
        return true;
    const QString digits = plain.mid(before.begin, before.end - before.begin);
    if (isAreaCode(digits))
        return false;
    if (!before.joined || off[size_t(before.begin)] != Off::No)
        return true;
    if (digits.size() <= 2 && !groupBefore(plain, before.begin).joined)
        return true;
    return digits.size() > kMaxDigits ||
           (digits.size() >= kMinDigits && judge(digits).has(PhoneNumberModule::TooLong));
}

// The numbers of one run: the first valid number and the first local line that stand
// (standingReadings) and are dialled as they stand.
struct RunNumbers
{
    QString valid;
    QString localLine;
};

RunNumbers runNumbers(Judge &judge, const QString &plain, const OffMarks &off, const Run &run,
                      const InDigits &inDigits)
{
    // In the order they begin in (candidates() finds them so).
    const QList<Candidate> standing = standingReadings(judge, run.groups, candidates(judge, run), inDigits);
    RunNumbers found;
    for (const Candidate &c : std::as_const(standing)) {
        if (c.contested)
            continue;
        if (c.reading.kind == Reading::Valid) {
            found.valid = c.reading.dialled;
            return found;
        }
        if (found.localLine.isEmpty() && readsLocalLineAt(judge, plain, off, run.groups.at(c.from).begin))
            found.localLine = c.reading.dialled;
    }
    return found;
}

// The short service or emergency number a text is as a whole, as libphonenumber's metadata of the
// region knows it ("110", "120", "10086", "95555"): three to six digits in one group, or in two of
// at least two digits apart by a space or a dash ("95-555"; never "1-10"), perhaps after a
// phone label ("Tel: 119").
QString shortNumber(Judge &judge, const QString &plain, const QList<Run> &runs, const OffMarks &off)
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
    if (std::any_of(off.cbegin(), off.cend(), [](Off o) { return o != Off::No; }))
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

// The part of a phone text that is read: its first kMaxTextLength characters, less what the bound
// cuts in two. A word the bound cuts (letters, digits and "_") goes; where it cuts a run of digit
// groups (a number, perhaps with more numbers or digits joined to it by spaces, dashes, dots or
// brackets), the whole run goes, so no part of a number is read as one. A number or a word before
// it, and the spaces after them, stay ("13800138000 call me after six…" cut in "after" reads
// "13800138000 call me ").
QString boundedText(const QString &text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    const auto plainAt = [&text](qsizetype at) { return plainForm(text.at(at)); };
    const auto inWord = [&](qsizetype at) {
        const QChar c = plainAt(at);
        return isWordCharacter(c) || c.isSurrogate();
    };
    qsizetype end = kMaxTextLength;
    // A word or a group of digits cut in two.
    if (inWord(end - 1) && inWord(end)) {
        while (end > 0 && inWord(end - 1))
            --end;
    }
    // A run of digit groups cut in two: digits on both sides of the bound, with only marks that
    // join groups between them and the bound.
    qsizetype after = kMaxTextLength;
    while (after < text.size() && isJoinMark(plainAt(after)))
        ++after;
    const bool digitsAfter =
        after < text.size() && (isDigit(plainAt(after)) || plainAt(after) == QLatin1Char('+'));
    qsizetype before = end;
    while (before > 0 && isJoinMark(plainAt(before - 1)))
        --before;
    if (digitsAfter && before > 0 && isDigit(plainAt(before - 1))) {
        // Back over the run: its digits and the marks between them, and a "+" that begins it.
        qsizetype k = before;
        while (k > 0) {
            const QChar c = plainAt(k - 1);
            if (isDigit(c)) {
                --k;
                continue;
            }
            qsizetype m = k;
            while (m > 0 && isJoinMark(plainAt(m - 1)))
                --m;
            if (m < k && m > 0 && isDigit(plainAt(m - 1))) {
                k = m;
                continue;
            }
            break;
        }
        if (k > 0 && plainAt(k - 1) == QLatin1Char('+'))
            --k;
        // Letters glued to its first digits are a part of it too ("Tel13800…").
        while (k > 0 && inWord(k - 1))
            --k;
        end = k;
    }
    return text.left(end);
}
} // namespace

QString PhoneNumbers::withoutChinaTrunkPrefix(const QString &international)
{
    if (international.size() > kChinaCode.size() && international.startsWith(kChinaCode) &&
        international.at(kChinaCode.size()) == QLatin1Char('0'))
        return kChinaCode + international.mid(kChinaCode.size() + 1);
    return international;
}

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
    OffMarks off(size_t(plain.size()), Off::No);
    markNoNumbers(plain, off);
    markIds(plain, off);
    markLabelledDigits(plain, off);
    const QList<Run> runs = digitRuns(plain, off);
    QList<Run> allDigits = digitRuns(plain, OffMarks(off.size(), Off::No));
    for (Run &digits : allDigits) {
        for (Group &group : digits.groups)
            group.off = off[size_t(group.begin)];
    }

    Judge judge;
    QString localLine;
    for (const Run &run : runs) {
        InDigits inDigits;
        for (const Run &digits : allDigits) {
            for (qsizetype k = 0; k < digits.groups.size() && !inDigits.run; ++k) {
                if (digits.groups.at(k).begin == run.groups.first().begin)
                    inDigits = {&digits, k};
            }
        }
        const RunNumbers numbers = runNumbers(judge, plain, off, run, inDigits);
        if (!numbers.valid.isEmpty())
            return numbers.valid;
        if (localLine.isEmpty())
            localLine = numbers.localLine;
    }
    if (!localLine.isEmpty())
        return localLine;
    return shortNumber(judge, plain, runs, off);
}
