/*
 * Parses a catalogue reply once and keeps the raw bytes; the root is set only when the body is a
 * JSON object.
 */
#include "CarBasicResponse.h"

#include "DealerResponse.h"

#include <QJsonDocument>
#include <QJsonParseError>

CarBasicResponse CarBasicResponse::fromBody(const QByteArray &body)
{
    CarBasicResponse r;
    r.m_body = body;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A parse error or a non-object body leaves the root empty, so result() reads 0.
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        r.m_root = doc.object();
        r.m_isJson = true;
    }
    return r;
}

int CarBasicResponse::result() const
{
    return DealerResponse::integerValue(m_root.value(QLatin1String("Result")));
}

QVariant CarBasicResponse::dataVariant() const
{
    return DealerResponse::toVariant(data());
}
