#include "DealerResponse.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <cmath>
#include <limits>

DealerResponse DealerResponse::fromBody(const QByteArray &body)
{
    DealerResponse r;
    r.m_body = body;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        r.m_root = doc.object();
        r.m_isJson = true;
    }
    return r;
}

DealerResponse DealerResponse::fromObject(const QJsonObject &root)
{
    DealerResponse r;
    r.m_root = root;
    r.m_body = QJsonDocument(root).toJson(QJsonDocument::Compact);
    r.m_isJson = true;
    return r;
}

int DealerResponse::integerValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = std::trunc(value.toDouble());
        if (!std::isfinite(d))
            return 0;
        if (d >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (d <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(d);
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (!value.isString())
        return 0;
    const QString s = value.toString();
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
        if (n > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -n : n);
}

QString DealerResponse::textValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

QVariant DealerResponse::toVariant(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QVariant();
    return value.toVariant();
}

int DealerResponse::status() const
{
    return integerValue(m_root.value(QLatin1String("Status")));
}

QString DealerResponse::statusText() const
{
    return textValue(m_root.value(QLatin1String("Status")));
}

QString DealerResponse::msg() const
{
    const QJsonValue v = m_root.value(QLatin1String("Msg"));
    if (v.isString() || v.isDouble())
        return textValue(v);
    return QString();
}

QJsonValue DealerResponse::resultValue(const QString &key) const
{
    const QJsonValue r = result();
    if (!r.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return r.toObject().value(key);
}

QVariant DealerResponse::resultVariant() const
{
    return toVariant(result());
}

bool DealerResponse::hasTotalCount() const
{
    const QJsonValue v = m_root.value(QLatin1String("TotalCount"));
    if (v.isUndefined() || v.isNull())
        return false;
    if (v.isString())
        return !v.toString().isEmpty();
    return true;
}

int DealerResponse::totalCount() const
{
    return integerValue(m_root.value(QLatin1String("TotalCount")));
}
