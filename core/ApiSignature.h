#pragma once

#include <QString>
#include <QtGlobal>

// The four signature forms of the dealer and catalogue services, as pure functions of their
// inputs. HttpRequest fills a SignContext from the clock, the settings and user defaults;
// tests fill it by hand.
struct SignContext
{
    double now = 0; // phone clock, seconds since 1970
    bool hasServerOffset = false; // user default `servertime` present and not empty
    double serverOffset = 0; // server clock minus phone clock, seconds
    QString equipmentNumber; // sent unescaped
    QString token; // stored token, raw (escaped by the signature)
    QString apiSignKey;
    QString carBasicSignKey;
};

class ApiSignature
{
public:
    // MD5 of the UTF-8 bytes, 32 upper-case hexadecimal digits.
    static QString md5Hex(const QString &text);
    // Seconds truncated toward zero to a signed 32-bit integer (saturating).
    static qint32 truncateSeconds(double seconds);

    // GET: query (beginning with "?") + timestamp (with the server offset) + device + token + sign.
    static QString getSignStr(const QString &query, const SignContext &ctx);
    // POST: prefix + "?timestamp=" (phone clock) + device + token + sign.
    static QString getPostSignStr(const QString &prefix, const SignContext &ctx);
    // Photo upload: prefix + "?timestamp=" (phone clock) + sign only.
    static QString getShortSignStr(const QString &prefix, const SignContext &ctx);
    // Catalogue: "?username=dealerapp&apiname=O[&N=V]&sign=..." (no timestamp, device or token).
    static QString getCheSignStr(const QString &value, const QString &operation, const QString &parameterName,
                                 const SignContext &ctx);

    static QString catalogueUserName();
};
