/*
 * Returns the Wi-Fi interface's IPv4 address as text, or "error" when it has none.
 */
#include "NetworkController.h"

#include "platform/WifiInterface.h"

QString NetworkController::localWifiIPAddress()
{
    const QHostAddress address = WifiInterface::ipv4Address();
    return address.isNull() ? QStringLiteral("error") : address.toString();
}
