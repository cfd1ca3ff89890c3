#include "PhoneNumbers.h"

#include "Folders.h"
#include "PhoneNumberEntryPoints.h"

#include <QByteArray>
#include <QDebug>
#include <QLibrary>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <utility>

using PhoneNumberModule::FindName;
using PhoneNumberModule::FindNumber;

namespace {
// The marks people put between the digits of a number to group them: dashes (ASCII, typographic
// and full-width), dots and brackets. Spaces of any kind are taken out apart (QChar::isSpace).
bool isGroupingMark(QChar c)
{
    switch (c.unicode()) {
    case u'-':
    case u'.':
    case u'(':
    case u')':
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2012: // figure dash
    case 0x2013: // en dash
    case 0x2212: // minus sign
    case 0xFF08: // full-width (
    case 0xFF09: // full-width )
    case 0xFF0D: // full-width -
    case 0xFF0E: // full-width .
        return true;
    default:
        return false;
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

// The longest number dialled: the international numbering plan's 15 digits, two more when the
// international call is written with a leading "00".
constexpr qsizetype kMaxDigits = 15;
constexpr qsizetype kMaxDigitsAfter00 = 17;
// A run of at most this many digits after a complete number is its extension.
constexpr qsizetype kMaxExtensionDigits = 6;

// One group of digits as written, and whether a "+" stands in front of it.
struct DigitRun
{
    QString digits;
    bool plus = false;
};

// The digit groups of one number's text. False when anything but digits, spaces, grouping
// marks and a "+" in front of a group (at the start or after a space) is in it.
bool digitRuns(QStringView text, QList<DigitRun> &runs)
{
    bool inRun = false;
    bool plus = false; // a "+" waiting for its digits
    bool spaced = true; // the start, or a space since the last digit
    for (QChar c : text) {
        c = halfWidth(c);
        if (isAsciiDigit(c)) {
            if (!inRun)
                runs.append({QString(), std::exchange(plus, false)});
            runs.last().digits += c;
            inRun = true;
            spaced = false;
        } else if (c == QLatin1Char('+')) {
            if (plus || !spaced)
                return false;
            plus = true;
        } else if (c.isSpace()) {
            inRun = false;
            spaced = true;
        } else if (isGroupingMark(c)) {
            inRun = false;
        } else {
            return false;
        }
    }
    return !plus && !runs.isEmpty();
}

// Whether the digits are a whole number as written in China, so that what follows them is not
// more of the same number: a mobile (11 digits from "1"), a landline with its area code (11 or
// 12 digits from "0"), a 400/800 service line (10 digits) or a local line (7 or 8 digits from
// 2-9). After "+86" the national number: a mobile, or a landline without its "0" (Beijing's
// "10" and "2x" take 10 digits, the other area codes 10 or 11). Other international numbers
// and numbers written with "00" are whole only where they end.
bool isCompleteNumber(const QString &digits, bool plus)
{
    if (plus) {
        if (!digits.startsWith(QLatin1String("86")))
            return false;
        const QString national = digits.mid(2);
        const qsizetype n = national.size();
        if (national.startsWith(QLatin1String("10")))
            return n == 10;
        if (national.startsWith(QLatin1Char('1')))
            return n == 11;
        if (national.startsWith(QLatin1Char('2')))
            return n == 10;
        return !national.startsWith(QLatin1Char('0')) && (n == 10 || n == 11);
    }
    const qsizetype n = digits.size();
    if (digits.startsWith(QLatin1String("00")))
        return false;
    if (digits.startsWith(QLatin1Char('0')))
        return n == 11 || n == 12;
    if (digits.startsWith(QLatin1Char('1')))
        return n == 11;
    if (digits.startsWith(QLatin1String("400")) || digits.startsWith(QLatin1String("800")))
        return n == 10;
    return n == 7 || n == 8;
}

// Whether the digits are a short service number: a special service number of three digits from
// "1" ("110", "114"), or a service number of five digits from "10", "11", "12" ("10086",
// "12345"), "95" or "96" ("95555").
bool isShortNumber(const QString &digits)
{
    if (digits.size() == 3)
        return digits.startsWith(QLatin1Char('1'));
    if (digits.size() != 5)
        return false;
    static const QStringList prefixes{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                                      QStringLiteral("95"), QStringLiteral("96")};
    for (const QString &prefix : prefixes) {
        if (digits.startsWith(prefix))
            return true;
    }
    return false;
}

// The fewest digits of an international number with its country code that is not Chinese.
constexpr qsizetype kMinInternationalDigits = 7;

// Whether the digits, where they end, are a whole number of their kind: a complete number, a
// short service number, or an international number ("+" or "00" before its country code) that
// is whole after "+86" or, for another country, has 7 to 15 digits.
bool isWholeNumber(const QString &digits, bool plus)
{
    if (!plus && digits.startsWith(QLatin1String("00")))
        return isWholeNumber(digits.mid(2), true);
    if (!plus)
        return isCompleteNumber(digits, false) || isShortNumber(digits);
    if (digits.startsWith(QLatin1String("86")))
        return isCompleteNumber(digits, true);
    return digits.size() >= kMinInternationalDigits && digits.size() <= kMaxDigits;
}

// Whether the groups from `from` on begin with a complete number (or with a "+").
bool beginsWithNumber(const QList<DigitRun> &runs, qsizetype from)
{
    if (runs.at(from).plus)
        return true;
    QString digits;
    for (qsizetype k = from; k < runs.size() && digits.size() <= kMaxDigitsAfter00; ++k) {
        if (k > from && runs.at(k).plus)
            break;
        digits += runs.at(k).digits;
        if (isCompleteNumber(digits, false))
            return true;
    }
    return false;
}

// The first number of the groups: they are read as one number until it is complete; what then
// follows must be an extension (one short group) or another number, which is not dialled. Empty
// when the groups hold no whole number (isWholeNumber).
QString firstNumber(const QList<DigitRun> &runs)
{
    const bool plus = runs.first().plus;
    QString digits;
    for (qsizetype k = 0; k < runs.size(); ++k) {
        digits += runs.at(k).digits;
        const qsizetype next = k + 1;
        if (next == runs.size() || runs.at(next).plus)
            break;
        if (!isCompleteNumber(digits, plus))
            continue;
        const bool extension = next + 1 == runs.size() && runs.at(next).digits.size() <= kMaxExtensionDigits;
        if (extension || beginsWithNumber(runs, next))
            break;
        return QString(); // more digits after a whole number
    }
    const bool international = !plus && digits.startsWith(QLatin1String("00"));
    if (digits.size() > (international ? kMaxDigitsAfter00 : kMaxDigits) || !isWholeNumber(digits, plus))
        return QString();
    return plus ? QLatin1Char('+') + digits : digits;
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
    QString dialled; // its number as dialled; empty when it is not a whole number of its kind
};

// One item of a list: a number, perhaps after "Tel", perhaps with an extension word and the
// extension's digits.
Item itemNumber(QStringView item)
{
    item = withoutLabel(item);
    QStringView number = item;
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
        QList<DigitRun> extensionRuns;
        if (!digitRuns(extension, extensionRuns) || extensionRuns.first().plus)
            return {};
        break;
    }
    QList<DigitRun> runs;
    if (!digitRuns(number, runs))
        return {};
    return {true, firstNumber(runs)};
}

// The number our own reader reads: the text must be a list of numbers (apart by spaces, ",",
// "/", "、", ";") and nothing else, and the first whole number of its kind is dialled (an index,
// a count or a mistyped number before it is passed over). Empty when any item is not a number
// or none is whole.
QString handReadNumber(QStringView text)
{
    QString first;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isListSeparator(text.at(i)))
            continue;
        const QStringView item = text.mid(from, i - from);
        from = i + 1;
        if (item.trimmed().isEmpty())
            continue;
        const Item read = itemNumber(item);
        if (!read.number)
            return QString();
        if (first.isEmpty())
            first = read.dialled;
    }
    return first;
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

// The region numbers are read as written in: a number without a country code is Chinese.
constexpr const char *kRegion = "CN";
// Room for a dialled number: "+", at most 15 digits and the NUL, with some to spare.
constexpr int kNumberRoom = 64;

FindNumber loadMatcher()
{
    const QString path = PhoneNumbers::modulePath();
    if (path.isEmpty()) {
        qWarning().noquote() << "the phone number module is missing: numbers are read without it";
        return nullptr;
    }
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto find = reinterpret_cast<FindNumber>(library.resolve(FindName));
    if (!find)
        qWarning().noquote() << "the phone number module could not be loaded:" << library.errorString();
    return find;
}

// Loaded once, on the first number read.
FindNumber matcher()
{
    static const FindNumber find = loadMatcher();
    return find;
}

struct Match
{
    QString number; // as dialled; empty: none
    qsizetype start = -1; // in the text's UTF-16 units
};

Match matchedNumber(const QString &text)
{
    const FindNumber find = matcher();
    if (!find)
        return {};
    const QByteArray utf8 = text.toUtf8();
    char number[kNumberRoom] = {};
    const int at = find(utf8.constData(), int(utf8.size()), kRegion, number, kNumberRoom);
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
    return matcher() != nullptr;
}

QString PhoneNumbers::dialNumber(const QString &text)
{
    // The first number of the text: our reader reads what comes before the matcher's number (all
    // of the text when the matcher found none), and its number comes first where it reads one.
    const Match match = matchedNumber(text);
    const QString own =
        handReadNumber(match.number.isEmpty() ? QStringView(text) : beforeMatch(text, match.start));
    return own.isEmpty() ? match.number : own;
}
