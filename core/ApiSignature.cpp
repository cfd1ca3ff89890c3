/*
 * Builds the signed query texts the services expect. Each form joins its parts in a fixed order,
 * then appends "&sign=" and the upper-case MD5 of that text followed by a secret key; the key is
 * hashed but never appears in the output. The forms differ in whether the timestamp takes the
 * server offset, whether the device and token are included, and, for the catalogue, in signing a
 * separate joined text instead of the query.
 */
#include "ApiSignature.h"

#include "PercentEscape.h"

#include <QCryptographicHash>
#include <cmath>
#include <limits>

QString ApiSignature::md5Hex(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

qint32 ApiSignature::truncateSeconds(double seconds)
{
    // NaN becomes 0; infinities and values beyond the 32-bit range saturate at its ends, so 1e12
    // gives 2147483647 and -2.9 gives -2.
    if (std::isnan(seconds))
        return 0;
    const double t = std::trunc(seconds);
    if (t >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (t <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(t);
}

namespace {

QString escapedToken(const SignContext &ctx)
{
    const QString k = PercentEscape::encode(ctx.token);
    // An empty encoding becomes an empty non-null text, so "&token=" is still written, with
    // nothing after it.
    return k.isEmpty() ? QString(QLatin1String("")) : k;
}

QString deviceAndToken(const QString &s1, const SignContext &ctx, const QString &k)
{
    return s1 + QLatin1String("&EquipmentNumber=") + ctx.equipmentNumber + QLatin1String("&token=") + k;
}

} // namespace

QString ApiSignature::getSignStr(const QString &query, const SignContext &ctx)
{
    double seconds = ctx.now;
    // Only the GET form shifts the phone clock by the stored server offset: now 1000.6 with offset
    // 5 gives timestamp 1005.
    if (ctx.hasServerOffset)
        seconds += ctx.serverOffset;
    const QString s1 = query + QLatin1String("&timestamp=") + QString::number(truncateSeconds(seconds));
    const QString k = escapedToken(ctx);
    const QString head = deviceAndToken(s1, ctx, k);
    // For query "?a=1" this yields "?a=1&timestamp=1005&EquipmentNumber=E&token=T&sign=" followed
    // by the MD5 of everything before "&sign=" plus apiSignKey.
    return head + QLatin1String("&sign=") + md5Hex(head + ctx.apiSignKey);
}

QString ApiSignature::getPostSignStr(const QString &prefix, const SignContext &ctx)
{
    // Unlike getSignStr, the phone clock is used without the server offset, and the timestamp
    // opens the query with "?".
    const QString s1 = prefix + QLatin1String("?timestamp=") + QString::number(truncateSeconds(ctx.now));
    const QString k = escapedToken(ctx);
    const QString head = deviceAndToken(s1, ctx, k);
    return head + QLatin1String("&sign=") + md5Hex(head + ctx.apiSignKey);
}

QString ApiSignature::getShortSignStr(const QString &prefix, const SignContext &ctx)
{
    const QString s1 = prefix + QLatin1String("?timestamp=") + QString::number(truncateSeconds(ctx.now));
    // Device and token are left out of both the query and the signed text.
    return s1 + QLatin1String("&sign=") + md5Hex(s1 + ctx.apiSignKey);
}

QString ApiSignature::catalogueUserName()
{
    return QStringLiteral("dealerapp");
}

QString ApiSignature::getCheSignStr(const QString &value, const QString &operation,
                                    const QString &parameterName, const SignContext &ctx)
{
    const QString user = catalogueUserName();
    QString signedText;
    QString query;
    // The signed text joins its parts with no separators, e.g. operation "O", value "12" gives MD5
    // of "O12" + user + carBasicSignKey; an empty value drops both the parameter pair and the
    // value from the signed text. The value is placed in the query unescaped.
    if (value.isEmpty()) {
        signedText = operation + user + ctx.carBasicSignKey;
        query = QLatin1String("?username=") + user + QLatin1String("&apiname=") + operation;
    } else {
        signedText = operation + value + user + ctx.carBasicSignKey;
        query = QLatin1String("?username=") + user + QLatin1String("&apiname=") + operation +
                QLatin1Char('&') + parameterName + QLatin1Char('=') + value;
    }
    return query + QLatin1String("&sign=") + md5Hex(signedText);
}
