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
    // "+", "-", " ", "(", ")" and "*" (percent-encoded or not) and "#" percent-encoded ("%23": a
    // "#" as it is begins a fragment), nothing before the number (no "//", user info or port) and
    // nothing after it (no parameters, query or fragment).
    static bool isAllowed(const QUrl &url);
    static bool isWebAddress(const QUrl &url);

    // A call link's href longer than this (as written, spaces around included) is no call: it is
    // refused before anything else is done with it, at a cost that does not grow with its size. A
    // number the telephone takes fits many times over, with its parameters, percent-encoded and
    // full-width. (The web engine module sends a tapped link's href cut a character over it,
    // WebEngineModule::CallLinkSentLength in ui/WebEngineEntryPoints.h.)
    static constexpr qsizetype MaxCallLinkLength = 512;
    // The most a number dials: the digits of the international numbering plan (E.164), "*" and
    // "#" counted as digits, and two more after an international prefix "00".
    static constexpr qsizetype MaxDialledDigits = 15;
    static constexpr qsizetype InternationalPrefixDigits = 2;
    // The most separators (" ", "-", ".", "(", ")") in a row between a number's characters: more
    // would hide the digits after them from a dealer who reads the link.
    static constexpr int MaxSeparatorsInARow = 3;

    // The call address ("tel:<number>") of a call link as its page wrote it (its href, before a
    // browser or QUrl parsed it), which dials what a lead's call button dials for the same
    // number: a "+" where the number begins with one, then its digits, "*" and "#" in order,
    // without separators ("tel:+86 138 0013 8000" and "tel://+86-138-0013-8000" give
    // "tel:+8613800138000"), a trunk prefix written after the country code left out as the call
    // button leaves it out: a "(0)" of its own after the code's group, a "0" right after China's
    // code ("tel:+86 (0) 571 8765 4321" and "tel:+86-0571-8765-4321" give "tel:+8657187654321"). The number is the text after "tel:" (any case) and any slashes around
    // it, up to its RFC 3966 parameters (";ext=802", ";phone-context=+86", ...: checked, never
    // dialled; an extension is left out, as the call button leaves it out) or a pause before menu
    // keys ("," or "p" or "w": the keys are not dialled), percent-decoded and trimmed, full-width
    // digits and marks read as their ASCII forms ("TEL:%2B8613800138000", "tel:（010）62345678",
    // "tel:4006998888,,2" give "tel:+8613800138000", "tel:01062345678", "tel:4006998888"). An
    // invalid address where the href is longer than MaxCallLinkLength, is no tel: address, or
    // carries no number the telephone takes: letters, "javascript:", user info, a query, a slash
    // inside, no digit, a "+" after the first digit, more than MaxDialledDigits (after "00",
    // MaxDialledDigits + InternationalPrefixDigits), more than MaxSeparatorsInARow separators in a
    // row, parameters that are not RFC 3966's (an extension of other than digits).
    static QUrl callAddressOfLink(const QString &written);
    // The call address of a tel: address already parsed (a page's script went to it): its number
    // read as callAddressOfLink reads it where the parse kept it as written ("tel:13800138000",
    // "tel:+86 138 0013 8000", "tel:%2B8613800138000", "tel:010-62345678;ext=801"). An invalid
    // address for any other: one written "tel://<number>" among them, whose number the parse read
    // as a host, an IPv4 address where it is digits alone that fit 32 bits ("tel://4008108888"
    // becomes "tel://238.230.227.88"), and an invalid address where it holds "+" or brackets; and
    // one with a query or a fragment (a "#" as it is).
    static QUrl callAddress(const QUrl &url);

    // Replaces what receives allowed addresses (the desktop's opener by default; with no
    // display, the offscreen platform, nothing is launched and the address is only recorded).
    // Pass an empty handler to restore the default.
    static void setHandler(Handler handler);
    // Every allowed address handed on in this process, in order.
    static QList<QUrl> openedUrls();
    static void clearOpenedUrls();
};
