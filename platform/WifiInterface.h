#pragma once

#include <QHostAddress>
#include <QString>

// The phone's Wi-Fi link, as the photo share uses it. The interface is the setting WifiInterface
// (MORVALINE_WIFI_INTERFACE, INI key WifiInterface); without one it is the first wireless
// interface of the machine (reported as Wi-Fi, or named wl* as Linux names them). Pointing the
// setting at "lo" makes the loopback interface stand in for Wi-Fi (tests, machines without it).
class WifiInterface
{
public:
    // The interface in use; empty when none is set and the machine has no wireless interface.
    static QString name();
    // The IPv4 address of that interface while it is up: the last one listed when it carries
    // several; a null address when it is down, carries none or does not exist.
    static QHostAddress ipv4Address();
};
