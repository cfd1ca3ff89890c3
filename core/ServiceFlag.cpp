/*
 * Decides the truth of service flags from JSON values, texts or variants; variants are converted
 * to JSON first, and texts are judged by their first significant character.
 */
#include "ServiceFlag.h"

#include <QJsonValue>

bool ServiceFlag::isTrue(const QJsonValue &flag)
{
    if (flag.isBool())
        return flag.toBool();
    if (flag.isDouble())
        return flag.toDouble() != 0.0;
    if (flag.isString())
        return isTrue(flag.toString());
    return false;
}

bool ServiceFlag::isTrue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    // Leading zeros are skipped, so "000" and "-0" are false, but "0y" is true because its first
    // character after them is Y.
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
        return true;
    const QChar upper = c.toUpper();
    return upper == QLatin1Char('Y') || upper == QLatin1Char('T');
}

bool ServiceFlag::isTrue(const QVariant &flag)
{
    return isTrue(QJsonValue::fromVariant(flag));
}
