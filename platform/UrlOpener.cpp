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
