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

    // http or https (isWebAddress), or a tel: address of a number alone: "tel:" and digits with
    // "+", "-", " ", "(", ")", "*" and "#" (percent-encoded or not), nothing before the number
    // (no "//", user info or port) and nothing after it (no query or fragment).
    static bool isAllowed(const QUrl &url);
    static bool isWebAddress(const QUrl &url);

    // The call address ("tel:<number>") of a call link as its page wrote it (its href, before a
    // browser or QUrl parsed it): the text after "tel:" (any case) and any slashes around the
    // number, percent-decoded and trimmed, full-width digits and marks read as their ASCII forms
    // ("tel://+86-138-0013-8000", "TEL:%2B8613800138000", "tel:（010）62345678" give
    // "tel:+86-138-0013-8000", "tel:+8613800138000", "tel:(010)62345678"). An invalid address
    // where the text is no tel: address or carries no number isAllowed allows (letters,
    // "javascript:", user info, a query, a slash inside, no digit).
    static QUrl callAddressOfLink(const QString &written);
    // The call address of a tel: address already parsed (a page's script went to it): the same
    // number where the parse kept it as written, an address isAllowed allows ("tel:13800138000",
    // "tel:+86 138 0013 8000", "tel:%2B8613800138000"). An invalid address for any other: one
    // written "tel://<number>" among them, whose number the parse read as a host, an IPv4 address
    // where it is digits alone that fit 32 bits ("tel://4008108888" becomes
    // "tel://238.230.227.88"), and an invalid address where it holds "+" or brackets.
    static QUrl callAddress(const QUrl &url);

    // Replaces what receives allowed addresses (the desktop's opener by default; with no
    // display, the offscreen platform, nothing is launched and the address is only recorded).
    // Pass an empty handler to restore the default.
    static void setHandler(Handler handler);
    // Every allowed address handed on in this process, in order.
    static QList<QUrl> openedUrls();
    static void clearOpenedUrls();
};
