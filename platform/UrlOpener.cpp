#include "UrlOpener.h"

#include "PhoneNumbers.h"

#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>

#include <algorithm>

namespace {
UrlOpener::Handler &handler()
{
    static UrlOpener::Handler h;
    return h;
}

QList<QUrl> &opened()
{
    static QList<QUrl> list;
    return list;
}

bool defaultOpen(const QUrl &url)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName().isEmpty()) {
        qInfo().noquote() << "no desktop to open" << url.toString(QUrl::RemoveUserInfo) << "on";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool hand(const QUrl &url)
{
    opened().append(url);
    return handler() ? handler()(url) : defaultOpen(url);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetterOrDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isCallCharacter(QChar c)
{
    return isAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char(' ') ||
           c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('*') || c == QLatin1Char('#');
}

// Whether the text is a number the telephone takes: call characters alone, a digit among them.
bool isCallNumber(const QString &number)
{
    bool digit = false;
    for (const QChar c : number) {
        if (!isCallCharacter(c))
            return false;
        digit = digit || c.isDigit();
    }
    return digit;
}

// What a call dials: the digits, "*" and "#".
bool isDialled(QChar c)
{
    return isAsciiDigit(c) || c == QLatin1Char('*') || c == QLatin1Char('#');
}

// What a written number groups its digits with: RFC 3966's visual separators and the space.
bool isSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QLatin1Char('(') ||
           c == QLatin1Char(')');
}

// A pause before menu keys: "," (a pause) and "p" or "w" (a wait), as phones write them.
bool isPause(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('p') || c == QLatin1Char('P') || c == QLatin1Char('w') ||
           c == QLatin1Char('W');
}

// The full-width forms of ASCII (U+FF01 to U+FF5E) and the ideographic space, which Chinese
// input methods type, as their ASCII forms; anything else as it is.
QString halfWidth(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return text;
}

// One group of a written number's dialled characters: where it begins among them, and whether it
// stands in brackets of its own ("(0)").
struct DialledGroup
{
    qsizetype begin = 0;
    qsizetype size = 0;
    bool bracketed = false;
};

// An international number's dialled characters (`dialled`, without its "+") with a trunk prefix
// written after the country code left out: a "(0)" of its own right after the code's group, for any
// country ("+44 (0)20 7946 0958" dials +442079460958), or a "0" right after China's code
// (PhoneNumbers::withoutChinaTrunkPrefix, the call button's rule).
// `codeGroup` is the group the code is written in.
QString withoutTrunkPrefix(const QString &dialled, const QList<DialledGroup> &groups, qsizetype codeGroup,
                           qsizetype offset)
{
    if (codeGroup + 2 < groups.size()) {
        const DialledGroup &trunk = groups.at(codeGroup + 1);
        if (trunk.bracketed && trunk.size == 1 && dialled.at(trunk.begin - offset) == QLatin1Char('0'))
            return dialled.left(trunk.begin - offset) + dialled.mid(trunk.begin - offset + 1);
    }
    return PhoneNumbers::withoutChinaTrunkPrefix(dialled);
}

// What a written number dials (see UrlOpener::callAddressOfLink): its "+" where it begins with
// one, then its digits, "*" and "#" in order, a trunk prefix after its country code left out;
// empty where it is no number the telephone takes.
QString dialledNumber(const QString &written)
{
    const QString text = written.trimmed();
    QString dialled;
    QList<DialledGroup> groups;
    bool plus = false;
    int separators = 0; // in a row
    bool openBracket = false; // a "(" among the separators since the last group
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isDialled(c)) {
            if (groups.isEmpty() || separators > 0)
                groups.append({dialled.size(), 0, openBracket});
            ++groups.last().size;
            dialled.append(c);
            separators = 0;
            openBracket = false;
        } else if (c == QLatin1Char('+') && !plus && dialled.isEmpty()) {
            plus = true;
            separators = 0;
        } else if (isSeparator(c)) {
            if (++separators > UrlOpener::MaxSeparatorsInARow)
                return QString();
            // A group is in brackets of its own where "(" stands before it and ")" right after it.
            if (separators == 1 && !groups.isEmpty())
                groups.last().bracketed = groups.last().bracketed && c == QLatin1Char(')');
            openBracket = openBracket || c == QLatin1Char('(');
        } else if (isPause(c) && !dialled.isEmpty()) {
            break;
        } else {
            return QString();
        }
    }
    if (!groups.isEmpty() && separators == 0)
        groups.last().bracketed = false; // nothing closes it
    // After a pause, the menu keys: not dialled with the number.
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isDialled(c) && !isPause(c) && !isSeparator(c))
            return QString();
    }
    const qsizetype most =
        UrlOpener::MaxDialledDigits +
        (dialled.startsWith(QLatin1String("00")) ? UrlOpener::InternationalPrefixDigits : 0);
    if (dialled.size() > most || !std::any_of(dialled.cbegin(), dialled.cend(), isAsciiDigit))
        return QString();
    if (plus)
        return QLatin1Char('+') + withoutTrunkPrefix(dialled, groups, 0, 0);
    if (dialled.startsWith(QLatin1String("00"))) {
        // "00" alone is followed by the code's group; otherwise the code follows it in its group.
        const qsizetype codeGroup = groups.first().size == 2 ? 1 : 0;
        return QLatin1String("00") + withoutTrunkPrefix(dialled.mid(2), groups, codeGroup, 2);
    }
    return dialled;
}

// Whether the text is RFC 3966's "pct-encoded" at `at`.
bool isPercentEncodedAt(QStringView text, qsizetype at)
{
    const auto isHex = [](QChar c) {
        return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    return at + 2 < text.size() && text.at(at) == QLatin1Char('%') && isHex(text.at(at + 1)) &&
           isHex(text.at(at + 2));
}

// RFC 3966's "1*paramchar" (unreserved, param-unreserved or pct-encoded characters), as written.
bool isParameterValue(QStringView value)
{
    static const QLatin1String others("-_.!~*'()[]/:&+$");
    if (value.isEmpty())
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (isAsciiLetterOrDigit(c) || others.contains(c))
            continue;
        if (!isPercentEncodedAt(value, i))
            return false;
        i += 2;
    }
    return true;
}

// RFC 3966's "domainname": labels of letters, digits and inner dashes, apart by dots.
bool isDomainName(QStringView text)
{
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.isEmpty())
        return false;
    for (QStringView label : text.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label)
            if (!isAsciiLetterOrDigit(c) && c != QLatin1Char('-'))
                return false;
    }
    return true;
}

// RFC 3966's "1*phonedigit" with a digit among them: digits and visual separators.
bool isPhoneDigits(QStringView text, bool global)
{
    if (global) {
        if (!text.startsWith(QLatin1Char('+')))
            return false;
        text = text.mid(1);
    }
    bool digit = false;
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('(') &&
            c != QLatin1Char(')'))
            return false;
        digit = digit || isAsciiDigit(c);
    }
    return digit;
}

// Whether what follows a number's ";" is RFC 3966 parameters: ";"-separated, each a name of
// letters, digits and dashes with a value of parameter characters or none; an extension ("ext")
// of phone digits and a phone context ("phone-context") of a domain or a global number.
bool areParameters(QStringView text)
{
    for (QStringView parameter : text.split(QLatin1Char(';'))) {
        const qsizetype equals = parameter.indexOf(QLatin1Char('='));
        const QStringView name = equals < 0 ? parameter : parameter.left(equals);
        if (name.isEmpty() || !std::all_of(name.cbegin(), name.cend(), [](QChar c) {
                return isAsciiLetterOrDigit(c) || c == QLatin1Char('-');
            }))
            return false;
        if (equals < 0)
            continue;
        const QStringView value = parameter.mid(equals + 1);
        if (!isParameterValue(value))
            return false;
        if (name.compare(QLatin1String("ext"), Qt::CaseInsensitive) == 0 && !isPhoneDigits(value, false))
            return false;
        if (name.compare(QLatin1String("phone-context"), Qt::CaseInsensitive) == 0 && !isDomainName(value) &&
            !isPhoneDigits(value, true))
            return false;
    }
    return true;
}

// The call address ("tel:<number>", the number as dialledNumber gives it) of what follows "tel:"
// in a call link or address as written (percent-encoded or not); invalid when it is no number.
QUrl readCall(QStringView written)
{
    while (written.startsWith(QLatin1Char('/')))
        written = written.mid(1);
    const qsizetype semicolon = written.indexOf(QLatin1Char(';'));
    QStringView number = semicolon < 0 ? written : written.left(semicolon);
    while (number.endsWith(QLatin1Char('/')))
        number.chop(1);
    if (semicolon >= 0 && !areParameters(written.mid(semicolon + 1)))
        return QUrl();
    const QString dialled = dialledNumber(halfWidth(QUrl::fromPercentEncoding(number.toUtf8())));
    if (dialled.isEmpty())
        return QUrl();
    QUrl call;
    call.setScheme(QStringLiteral("tel"));
    call.setPath(dialled, QUrl::DecodedMode); // a "#" stays in the number, not a fragment
    return call;
}

// Whether a character is one a browser drops around an address (C0 controls and the space).
bool isStrippedAround(QChar c)
{
    return c.unicode() <= 0x20;
}
} // namespace

bool UrlOpener::isWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool UrlOpener::isAllowed(const QUrl &url)
{
    if (isWebAddress(url))
        return true;
    if (!url.isValid() || url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) != 0)
        return false;
    // "tel:<number>" alone: an address written "tel://..." has a host or a path from "/".
    if (url.hasQuery() || url.hasFragment() || !url.authority().isEmpty())
        return false;
    return isCallNumber(url.path(QUrl::FullyDecoded));
}

QUrl UrlOpener::callAddressOfLink(const QString &written)
{
    if (written.size() > MaxCallLinkLength)
        return QUrl();
    // As a browser reads an address: what surrounds it and the tabs and line breaks inside go.
    qsizetype begin = 0;
    qsizetype end = written.size();
    while (begin < end && isStrippedAround(written.at(begin)))
        ++begin;
    while (end > begin && isStrippedAround(written.at(end - 1)))
        --end;
    QString text = written.mid(begin, end - begin);
    text.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const QLatin1String scheme("tel:");
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return QUrl();
    return readCall(QStringView(text).mid(scheme.size()));
}

QUrl UrlOpener::callAddress(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) != 0)
        return QUrl();
    // "tel:<number>" alone: an address written "tel://..." has a host or a path from "/".
    if (url.hasQuery() || url.hasFragment() || !url.authority().isEmpty())
        return QUrl();
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.size() > MaxCallLinkLength || path.startsWith(QLatin1Char('/')))
        return QUrl();
    return readCall(path);
}

bool UrlOpener::open(const QUrl &url)
{
    if (!isAllowed(url)) {
        qWarning().noquote() << "refused to open an address of scheme" << url.scheme();
        return false;
    }
    return hand(url);
}

bool UrlOpener::openWeb(const QUrl &url)
{
    if (!isWebAddress(url)) {
        qWarning().noquote() << "refused to open a non-web address of scheme" << url.scheme();
        return false;
    }
    return hand(url);
}

bool UrlOpener::openWeb(const QString &address)
{
    return openWeb(QUrl(address.trimmed(), QUrl::StrictMode));
}

void UrlOpener::setHandler(Handler h)
{
    handler() = std::move(h);
}

QList<QUrl> UrlOpener::openedUrls()
{
    return opened();
}

void UrlOpener::clearOpenedUrls()
{
    opened().clear();
}
