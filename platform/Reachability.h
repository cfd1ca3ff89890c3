#pragma once

#include <optional>

// Network reachability as the phone would report it.
class Reachability
{
public:
    // A local network link (Wi-Fi or wired LAN) is up.
    static bool isLocalNetworkReachable();
    // A route to the dealer service exists: any link is up, or the service runs on this machine.
    static bool isInternetReachable();
    // The Wi-Fi link (WifiInterface) is up and carries an IPv4 address. A forced local-network
    // answer (setOverride) stands for it too.
    static bool isWifiReachable();

    // Tests: force the answers (std::nullopt restores the real checks).
    static void setOverride(std::optional<bool> localNetwork, std::optional<bool> internet);
};
