/*
 * Picks the wireless network interface and its IPv4 address. A name set in Settings wins;
 * otherwise the first interface Qt reports as Wi-Fi, or whose name begins "wl", is taken.
 * ipv4Address looks that name up again and answers only while the interface is up and running.
 */
#include "WifiInterface.h"

#include "Settings.h"

#include <QNetworkInterface>

namespace {
bool isWireless(const QNetworkInterface &iface)
{
    return iface.type() == QNetworkInterface::Wifi || iface.name().startsWith(QStringLiteral("wl"));
}
} // namespace

QString WifiInterface::name()
{
    const QString configured = Settings::wifiInterface();
    if (!configured.isEmpty())
        return configured;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (isWireless(iface))
            return iface.name();
    }
    return QString();
}

QHostAddress WifiInterface::ipv4Address()
{
    const QString wanted = name();
    if (wanted.isEmpty())
        return QHostAddress();
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(wanted);
    if (!iface.isValid())
        return QHostAddress();
    const auto flags = iface.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning))
        return QHostAddress();
    // With several IPv4 entries the last one wins; with none the address stays null.
    QHostAddress last;
    const auto entries = iface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            last = entry.ip();
    }
    return last;
}
