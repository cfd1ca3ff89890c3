#include "UrlOpener.h"

#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStringList>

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

// The number written as the host of a "tel://" address. QUrl reads a host of digits alone that
// fits in 32 bits as an IPv4 address and keeps it dotted ("tel://4008108888" has the host
// "238.230.227.88"), reading a leading "0" as octal ("tel://02154321234"). Such a host gives its
// value in decimal, or in octal after a "0" where that is as long as a landline with its area code
// (11 or 12 digits) and the decimal is no 400 line: no number of another kind is that long in
// decimal below 2^32. Any other host is the number as written.
QString hostNumber(const QString &host)
{
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return host;
    quint32 value = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const uint byte = part.toUInt(&ok);
        if (!ok || byte > 255)
            return host;
        value = value << 8 | byte;
    }
    const QString decimal = QString::number(value);
    const QString octal = QLatin1Char('0') + QString::number(value, 8);
    const bool serviceLine = decimal.size() == 10 && decimal.startsWith(QLatin1String("400"));
    return octal.size() >= 11 && !serviceLine ? octal : decimal;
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
    if (url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) != 0)
        return false;
    // tel: carries a number: digits, "+", and the usual separators only.
    const QString number = url.path();
    if (number.isEmpty())
        return false;
    for (const QChar c : number) {
        if (!(c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char(' ') ||
              c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('*') ||
              c == QLatin1Char('#')))
            return false;
    }
    return true;
}

QUrl UrlOpener::callAddress(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) != 0)
        return url;
    const QString path = url.path();
    if (url.host().isEmpty() && !path.startsWith(QLatin1Char('/')))
        return url; // "tel:<number>"
    if (!url.userInfo().isEmpty() || url.port() != -1)
        return QUrl();
    QString number = hostNumber(url.host()) + path;
    number.remove(QLatin1Char('/'));
    if (number.isEmpty())
        return QUrl();
    return QUrl(QStringLiteral("tel:") + number);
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
