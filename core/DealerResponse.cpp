/*
 * Wraps one dealer-service reply: fromBody keeps the raw bytes and, only when they parse as a JSON
 * object, its root; fromObject starts from a root and writes compact bytes for it. Every reader
 * looks up a key of that root, so a body that failed to parse answers like an empty envelope. The
 * static readers turn loose JSON values into integers, texts or QVariants.
 */
#include "DealerResponse.h"

#include "ServiceNumber.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <cmath>

DealerResponse DealerResponse::fromBody(const QByteArray &body)
{
    DealerResponse r;
    r.m_body = body;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A parse error or a top-level array leaves m_root empty and isJson false; the raw body is
    // still kept.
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
    return ServiceNumber::integer(value);
}

QString DealerResponse::textValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers below 9e15 print without a fraction, so 100.0 gives "100" while 2.5 gives
        // "2.5".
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

bool DealerResponse::hasStatus() const
{
    if (!m_isJson)
        return false;
    const QJsonValue value = m_root.value(QLatin1String("Status"));
    // A text counts only when it starts with an integer, so "" or "busy" is no status.
    return value.isDouble() || (value.isString() && ServiceNumber::hasLeadingInteger(value.toString()));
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
    // An empty text counts as absent; 0, false or an object count as present.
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
