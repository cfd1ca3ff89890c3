#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

// The catalogue service's reply envelope: {"Result": 1 on success, "Data": payload}.
class CarBasicResponse
{
public:
    CarBasicResponse() = default;
    static CarBasicResponse fromBody(const QByteArray &body);

    bool isJson() const { return m_isJson; }
    const QJsonObject &root() const { return m_root; }
    QByteArray body() const { return m_body; }

    // Integer value of `Result` (a text "1" counts as 1); absent counts as 0.
    int result() const;
    bool isSuccess() const { return result() == 1; }
    QJsonValue data() const { return m_root.value(QLatin1String("Data")); }
    QVariant dataVariant() const;

private:
    QJsonObject m_root;
    QByteArray m_body;
    bool m_isJson = false;
};
