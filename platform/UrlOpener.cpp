#include "UrlOpener.h"

#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>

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

bool isCallCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
           c == QLatin1Char('-') || c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
           c == QLatin1Char('*') || c == QLatin1Char('#');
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

// The call address of a number read from a call link or address; invalid when it is no number.
QUrl callTo(const QString &decoded)
{
    const QString number = halfWidth(decoded).trimmed();
    if (!isCallNumber(number))
        return QUrl();
    QUrl call;
    call.setScheme(QStringLiteral("tel"));
    call.setPath(number, QUrl::DecodedMode); // a "#" stays in the number, not a fragment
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
    qsizetype first = scheme.size();
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char('/'))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char('/'))
        --last;
    return callTo(QUrl::fromPercentEncoding(text.mid(first, last - first).toUtf8()));
}

QUrl UrlOpener::callAddress(const QUrl &url)
{
    if (!isAllowed(url) || isWebAddress(url))
        return QUrl();
    return callTo(url.path(QUrl::FullyDecoded));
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
