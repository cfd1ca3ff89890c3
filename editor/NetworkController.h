#pragma once

#include <QString>

// The phone's Wi-Fi address, as the Wi-Fi share shows it.
class NetworkController
{
public:
    // The IPv4 address of the Wi-Fi interface in dotted decimal (the last one when it carries
    // several), or "error" when it carries none.
    static QString localWifiIPAddress();
};
