#pragma once

#include <QList>
#include <QUrl>

#include <functional>

// Opens outside addresses (the system browser, the telephone). Only http, https and tel
// addresses are ever handed on; anything else (file:, javascript:, custom schemes, addresses
// without a host) is refused. Addresses that come from the dealer service's replies go through
// openWeb(), which allows http and https only.
class UrlOpener
{
public:
    using Handler = std::function<bool(const QUrl &)>;

    // http, https or tel; returns whether the address was handed on and accepted.
    static bool open(const QUrl &url);
    // http or https only (the update link, an advertisement page).
    static bool openWeb(const QUrl &url);
    static bool openWeb(const QString &address);

    static bool isAllowed(const QUrl &url);
    static bool isWebAddress(const QUrl &url);

    // A call address as the telephone takes it, "tel:<number>". Pages also write the number
    // after "tel://" ("tel://4008108888", "tel:///4008108888"), where it is the address's host
    // and path: such an address gives "tel:" and them, without the slashes; with user info or a
    // port, or without a number, an invalid address. Any other address comes back as it is.
    static QUrl callAddress(const QUrl &url);

    // Replaces what receives allowed addresses (the desktop's opener by default; with no
    // display, the offscreen platform, nothing is launched and the address is only recorded).
    // Pass an empty handler to restore the default.
    static void setHandler(Handler handler);
    // Every allowed address handed on in this process, in order.
    static QList<QUrl> openedUrls();
    static void clearOpenedUrls();
};
