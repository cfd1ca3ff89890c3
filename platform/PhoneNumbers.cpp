#include "PhoneNumbers.h"

#include "Folders.h"
#include "PhoneNumberEntryPoints.h"

#include <QByteArray>
#include <QDebug>
#include <QLibrary>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <utility>

using PhoneNumberModule::FindName;
using PhoneNumberModule::FindNumber;
using PhoneNumberModule::JudgeName;
using PhoneNumberModule::JudgeNumber;

namespace {
// What joins a group of digits to the group before it, as people group the digits of a number.
// Where several marks stand between two groups the last listed here counts ("(010) 6234" is
// bracketed, "12. 5" dotted).
enum class Join {
    Start, // the first group
    Space, // spaces of any kind (QChar::isSpace)
    Dash, // dashes: ASCII, typographic and full-width
    Bracket, // brackets, ASCII and full-width
    Dot, // a dot, ASCII or full-width: a decimal point as well as a grouping mark
};

// How the mark joins groups of digits; Join::Start when it is none of the grouping marks.
Join markJoin(QChar c)
{
    if (c.isSpace())
        return Join::Space;
    switch (c.unicode()) {
    case u'-':
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2012: // figure dash
    case 0x2013: // en dash
    case 0x2212: // minus sign
    case 0xFF0D: // full-width -
        return Join::Dash;
    case u'(':
    case u')':
    case 0xFF08: // full-width (
    case 0xFF09: // full-width )
        return Join::Bracket;
    case u'.':
    case 0xFF0E: // full-width .
        return Join::Dot;
    default:
        return Join::Start;
    }
}

// What stands between two numbers of a list: commas, slashes, the enumeration comma and
// semicolons, ASCII and full-width.
bool isListSeparator(QChar c)
{
    switch (c.unicode()) {
    case u',':
    case u'/':
    case u';':
    case 0x3001: // 、
    case 0xFF0C: // full-width ,
    case 0xFF0F: // full-width /
    case 0xFF1B: // full-width ;
        return true;
    default:
        return false;
    }
}

// Full-width digits and "+" (Chinese input methods type them) read as their ASCII forms.
QChar halfWidth(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19)
        return QChar(char16_t(u'0' + (u - 0xFF10)));
    if (u == 0xFF0B)
        return QLatin1Char('+');
    return c;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The words that put an extension after a number: "转" (transfer to), "分机" (extension) and
// "ext" ("ext.", "extn", "extension"), followed by an optional colon.
const QStringList &extensionWords()
{
    static const QStringList words{
        QStringLiteral("extension"), QStringLiteral("extn"), QStringLiteral("ext"), QStringLiteral("转"),
        QStringLiteral("轉"),        QStringLiteral("分机"), QStringLiteral("分機")};
    return words;
}

// The most digits a number is written with: the international numbering plan's 15, and the "00"
// of an international call. Longer runs are no number, and are not handed to the judge.
constexpr qsizetype kMaxDigits = 17;
// A group of at most this many digits after a whole number is its extension.
constexpr qsizetype kMaxExtensionDigits = 6;
// A short service or emergency number has three to five digits ("110", "10086", "95555").
constexpr qsizetype kMinShortDigits = 3;
constexpr qsizetype kMaxShortDigits = 5;
// A local line (a landline without its area code) has seven or eight digits and does not begin
// with "0" (the trunk prefix) or "1" (mobiles and service numbers). libphonenumber cannot tell one
// apart: for China it finds 7 and 8 digits a possible length of a whole number and only 5 and 6
// digits possible as local numbers alone.
constexpr qsizetype kMinLocalDigits = 7;
constexpr qsizetype kMaxLocalDigits = 8;

// One group of digits as written: its digits, whether a "+" stands in front of it, and what joins
// it to the group before.
struct Group
{
    QString digits;
    bool plus = false;
    Join join = Join::Start;
};

// The digit groups of one number's text. False when anything but digits, spaces, grouping marks
// and a "+" in front of a group (at the start or after a space) is in it: a colon (a time, "20:30"),
// a currency sign or a word makes the text no number.
bool digitGroups(QStringView text, QList<Group> &groups)
{
    bool inGroup = false;
    bool plus = false; // a "+" waiting for its digits
    bool spaced = true; // the start, or a space since the last digit
    Join join = Join::Start; // the strongest mark since the last digit
    for (QChar c : text) {
        c = halfWidth(c);
        if (isAsciiDigit(c)) {
            if (!inGroup)
                groups.append({QString(), std::exchange(plus, false), std::exchange(join, Join::Start)});
            groups.last().digits += c;
            inGroup = true;
            spaced = false;
        } else if (c == QLatin1Char('+')) {
            if (plus || !spaced)
                return false;
            plus = true;
        } else if (const Join mark = markJoin(c); mark != Join::Start) {
            if (groups.isEmpty())
                join = Join::Start; // marks before the first digit join nothing
            else
                join = std::max(join, mark);
            inGroup = false;
            spaced = spaced || mark == Join::Space;
        } else {
            return false;
        }
    }
    return !plus && !groups.isEmpty();
}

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

// The region numbers are read as written in: a number without a country code is Chinese.
constexpr const char *kRegion = "CN";
// Room for a dialled number: "+", at most 15 digits and the NUL, with some to spare.
constexpr int kNumberRoom = 64;

// The phone number module's entry points; both null when it is missing or did not load.
struct Module
{
    FindNumber find = nullptr;
    JudgeNumber judge = nullptr;
};

Module loadModule()
{
    const QString path = PhoneNumbers::modulePath();
    if (path.isEmpty()) {
        qWarning().noquote() << "the phone number module is missing: no number is dialled";
        return {};
    }
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    Module module{reinterpret_cast<FindNumber>(library.resolve(FindName)),
                  reinterpret_cast<JudgeNumber>(library.resolve(JudgeName))};
    if (!module.find || !module.judge) {
        qWarning().noquote() << "the phone number module could not be loaded, no number is dialled:"
                             << library.errorString();
        return {};
    }
    return module;
}

// Loaded once, on the first number read.
const Module &module()
{
    static const Module loaded = loadModule();
    return loaded;
}

// What libphonenumber says of a number's digits (PhoneNumberModule::Judgement bits, 0 when it
// reads no number), and the number as dialled where it is valid.
struct Judged
{
    int bits = 0;
    QString dialled;

    bool has(PhoneNumberModule::Judgement judgement) const { return (bits & judgement) != 0; }
};

Judged judge(const QString &number)
{
    char dialled[kNumberRoom] = {};
    const int bits = module().judge(number.toLatin1().constData(), kRegion, dialled, kNumberRoom);
    if (bits < 0)
        return {};
    return {bits, QString::fromLatin1(dialled)};
}

// A number our own reader reads, of the kind libphonenumber or the local line's form makes it.
struct Reading
{
    enum Kind {
        None, // no number
        Valid, // a number libphonenumber finds valid
        LocalLine, // a landline without its area code
        Short, // a short service or emergency number
    };
    Kind kind = None;
    QString dialled; // empty for None
    bool tooLong = false; // no more digits make it a number
};

// The number written by the `count` groups from `from`, where it is a whole number: valid as
// libphonenumber finds it, whatever its grouping ("0755-8234-5678", "138.1234.5678": no decimal
// number, date or time has the ten digits and more of a valid number), or a local line written in
// one group or two apart by a space or a dash ("82345678", "8234-5678"; never "2024-12-16",
// "12.5").
Reading wholeNumber(const QList<Group> &groups, qsizetype from, qsizetype count)
{
    const bool plus = groups.at(from).plus;
    QString digits = plus ? QStringLiteral("+") : QString();
    for (qsizetype k = from; k < from + count; ++k)
        digits += groups.at(k).digits;
    if (digits.size() > kMaxDigits)
        return {Reading::None, QString(), true};
    const Judged judged = judge(digits);
    if (judged.has(PhoneNumberModule::ValidNumber))
        return {Reading::Valid, judged.dialled};
    const bool localLength =
        judged.has(PhoneNumberModule::PossibleLength) || judged.has(PhoneNumberModule::LocalOnlyLength);
    const bool localLine = !plus && count <= 2 && joinedPlainly(groups, from, from + count) &&
                           digits.size() >= kMinLocalDigits && digits.size() <= kMaxLocalDigits &&
                           digits.front() >= QLatin1Char('2') && localLength;
    if (localLine)
        return {Reading::LocalLine, digits};
    return {Reading::None, QString(), judged.has(PhoneNumberModule::TooLong)};
}

// Whether the groups from `from` on begin with a whole number (or with a "+").
bool beginsWithNumber(const QList<Group> &groups, qsizetype from)
{
    if (groups.at(from).plus)
        return true;
    for (qsizetype count = 1; from + count <= groups.size(); ++count) {
        if (count > 1 && groups.at(from + count - 1).plus)
            break;
        const Reading reading = wholeNumber(groups, from, count);
        if (reading.kind != Reading::None)
            return true;
        if (reading.tooLong)
            break;
    }
    return false;
}

// Whether the groups from `from` on are an extension after a number: one group of a few digits
// after a space, a dash or a bracket, never the decimals after a point ("8234-5678.5").
bool isExtension(const QList<Group> &groups, qsizetype from)
{
    const Group &group = groups.at(from);
    return from + 1 == groups.size() && !group.plus && group.join != Join::Dot &&
           group.digits.size() <= kMaxExtensionDigits;
}

// The number the groups from `from` begin with: they are read as one number until it is whole;
// what then follows must be an extension or another number, which is not dialled. None when they
// begin with no whole number; `began` says one began but more digits follow it.
Reading numberFrom(const QList<Group> &groups, qsizetype from, bool &began)
{
    began = false;
    for (qsizetype count = 1; from + count <= groups.size(); ++count) {
        if (count > 1 && groups.at(from + count - 1).plus)
            break; // a "+" begins another number
        const Reading reading = wholeNumber(groups, from, count);
        if (reading.tooLong)
            break;
        if (reading.kind == Reading::None)
            continue;
        const qsizetype next = from + count;
        if (next == groups.size() || isExtension(groups, next) || beginsWithNumber(groups, next))
            return reading;
        began = true;
        return {}; // more digits after a whole number
    }
    return {};
}

// The first number of the groups: the number they begin with; where none begins there, a valid
// number after a space further on ("16 13800138000" of "2024/12/16 13800138000"), never a local
// line there.
Reading firstNumber(const QList<Group> &groups)
{
    bool began = false;
    const Reading first = numberFrom(groups, 0, began);
    if (first.kind != Reading::None || began)
        return first;
    for (qsizetype from = 1; from < groups.size(); ++from) {
        if (groups.at(from).join != Join::Space && !groups.at(from).plus)
            continue;
        const Reading reading = numberFrom(groups, from, began);
        if (reading.kind == Reading::Valid)
            return reading;
        if (reading.kind != Reading::None || began)
            return {};
    }
    return {};
}

// The short service or emergency number the groups are, as libphonenumber's metadata of the
// region knows it ("110", "120", "10086", "95555"): three to five digits in one group, or in two
// of at least two digits apart by a space or a dash ("95-555"; never "1-10").
Reading shortNumber(const QList<Group> &groups)
{
    if (groups.size() > 2 || groups.first().plus || !joinedPlainly(groups, 0, groups.size()))
        return {};
    QString digits;
    for (const Group &group : groups) {
        if (groups.size() > 1 && group.digits.size() < 2)
            return {};
        digits += group.digits;
    }
    if (digits.size() < kMinShortDigits || digits.size() > kMaxShortDigits)
        return {};
    const Judged judged = judge(digits);
    if (judged.has(PhoneNumberModule::ValidShortNumber) || judged.has(PhoneNumberModule::EmergencyNumber))
        return {Reading::Short, digits};
    return {};
}

// The label "Tel" (any case, perhaps with "." and ":") that may stand before a number written
// right after it, which the matcher does not take ("Tel13800138000"); the item without it.
QStringView withoutLabel(QStringView item)
{
    const QStringView text = item.trimmed();
    if (!text.startsWith(QLatin1String("tel"), Qt::CaseInsensitive))
        return item;
    QStringView rest = text.mid(3);
    if (rest.startsWith(QLatin1Char('.')))
        rest = rest.mid(1);
    if (rest.startsWith(QLatin1Char(':')) || rest.startsWith(QChar(0xFF1A))) // ":" "："
        rest = rest.mid(1);
    return rest;
}

// One item of a list as our own reader reads it.
struct Item
{
    bool number = false; // a number's digits and marks, perhaps with an extension
    QList<Group> groups; // the number's, without its extension
    bool extension = false; // an extension word follows the number
};

// One item of a list: a number, perhaps after "Tel", perhaps with an extension word and the
// extension's digits (apart by spaces or dashes: "12.5" is no extension).
Item itemNumber(QStringView item)
{
    item = withoutLabel(item);
    QStringView number = item;
    bool extended = false;
    for (const QString &word : extensionWords()) {
        const qsizetype at = item.indexOf(word, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        number = item.left(at);
        QStringView extension = item.mid(at + word.size());
        if (extension.startsWith(QLatin1Char('.')))
            extension = extension.mid(1);
        extension = extension.trimmed();
        if (extension.startsWith(QLatin1Char(':')) || extension.startsWith(QChar(0xFF1A))) // ":" "："
            extension = extension.mid(1);
        QList<Group> extensionGroups;
        if (!digitGroups(extension, extensionGroups) || extensionGroups.first().plus ||
            !joinedPlainly(extensionGroups, 0, extensionGroups.size()))
            return {};
        extended = true;
        break;
    }
    Item read{true, {}, extended};
    if (!digitGroups(number, read.groups))
        return {};
    return read;
}

// Which numbers our own reader dials.
enum class Dialled {
    ValidOnly, // numbers libphonenumber finds valid
    WholeText, // those, local lines, and a short number written as the whole text
};

// The number our own reader reads: the text must be a list of numbers (apart by ",", "/", "、",
// ";") and nothing else, and the first number of a kind it dials is dialled (an index, a count or
// a mistyped number before it is passed over). Empty when any item is not a number or none is
// dialled.
QString handReadNumber(QStringView text, Dialled dialled)
{
    QList<Item> items;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isListSeparator(text.at(i)))
            continue;
        const QStringView item = text.mid(from, i - from);
        from = i + 1;
        if (item.trimmed().isEmpty())
            continue;
        items.append(itemNumber(item));
        if (!items.last().number)
            return QString();
    }
    for (const Item &item : std::as_const(items)) {
        const Reading reading = firstNumber(item.groups);
        if (reading.kind == Reading::Valid ||
            (reading.kind == Reading::LocalLine && dialled == Dialled::WholeText))
            return reading.dialled;
    }
    // A short number is dialled only as all the text says: "110", never the "110" of "110/120".
    if (dialled == Dialled::WholeText && items.size() == 1 && !items.first().extension)
        return shortNumber(items.first().groups).dialled;
    return QString();
}

// What stands before a number the matcher found, up to its last digit: where our own reader
// looks for a number the matcher passed over.
QStringView beforeMatch(QStringView text, qsizetype start)
{
    QStringView before = text.left(start);
    while (!before.isEmpty() && !isAsciiDigit(halfWidth(before.back())))
        before.chop(1);
    return before;
}

struct Match
{
    QString number; // as dialled; empty: none
    qsizetype start = -1; // in the text's UTF-16 units
};

Match matchedNumber(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    char number[kNumberRoom] = {};
    const int at = module().find(utf8.constData(), int(utf8.size()), kRegion, number, kNumberRoom);
    if (at < 0 || at > utf8.size())
        return {};
    return {QString::fromLatin1(number), QString::fromUtf8(utf8.left(at)).size()};
}
} // namespace

QString PhoneNumbers::modulePath()
{
    return Folders::besideApplication(QStringLiteral("morvaline_phonenumber.so"));
}

bool PhoneNumbers::hasMatcher()
{
    return module().find != nullptr;
}

QString PhoneNumbers::dialNumber(const QString &text)
{
    if (!hasMatcher())
        return QString();
    // The matcher's valid number, unless our reader reads a valid number before it that the
    // matcher passed over ("0755-82345678-801 或 13900139000"); where the matcher finds none, our
    // reader reads the whole text.
    const Match match = matchedNumber(text);
    if (match.number.isEmpty())
        return handReadNumber(text, Dialled::WholeText);
    const QString before = handReadNumber(beforeMatch(text, match.start), Dialled::ValidOnly);
    return before.isEmpty() ? match.number : before;
}
