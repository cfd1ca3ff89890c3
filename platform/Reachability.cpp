/*
 * Answers reachability questions from the machine's network interfaces, unless a test has forced
 * an answer through setOverride. The forced answers sit in two optionals behind one mutex. Each
 * query checks its optional under the lock, then releases it before any interface scan, so a
 * concurrent setOverride never waits for a scan.
 */
#include "Reachability.h"

#include "Settings.h"
#include "WifiInterface.h"

#include <QHostAddress>
#include <QMutex>
#include <QNetworkInterface>
#include <QUrl>

namespace {
QMutex g_mutex;
std::optional<bool> g_local;
std::optional<bool> g_internet;

// An interface counts when it is up, running, not loopback and has at least one address. With
// localOnly, types other than Wi-Fi, Ethernet and Unknown (a PPP link, for example) are also
// skipped.
bool anyLinkUp(bool localOnly)
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning))
            continue;
        if (flags & QNetworkInterface::IsLoopBack)
            continue;
        if (localOnly) {
            const auto type = iface.type();
            if (type != QNetworkInterface::Wifi && type != QNetworkInterface::Ethernet &&
                type != QNetworkInterface::Unknown)
                continue;
        }
        if (!iface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

bool hostIsLocal(const QString &hostPort)
{
    const QUrl url(QStringLiteral("http://") + hostPort);
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

bool Reachability::isLocalNetworkReachable()
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_local.has_value())
            return *g_local;
    }
    return anyLinkUp(true);
}

bool Reachability::isInternetReachable()
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_internet.has_value())
            return *g_internet;
    }
    // The dealer-host check runs first, so a service on this machine counts as reachable even with
    // no link up.
    return hostIsLocal(Settings::dealerApiHost()) || anyLinkUp(false);
}

bool Reachability::isWifiReachable()
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_local.has_value())
            return *g_local;
    }
    // A null address means the Wi-Fi interface carries no IPv4 address.
    return !WifiInterface::ipv4Address().isNull();
}

void Reachability::setOverride(std::optional<bool> localNetwork, std::optional<bool> internet)
{
    QMutexLocker lock(&g_mutex);
    g_local = localNetwork;
    g_internet = internet;
}
