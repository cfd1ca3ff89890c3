#pragma once

// Hand-built requests for the service's own tests: the signature forms written out from the
// protocol, independently of the service's checking code.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <httplib.h>

namespace simtest {

inline const QByteArray kApiKey = QByteArrayLiteral("6F1C2A9E-3B7D-4E58-9A21-C0D4E7F81B36");
inline const QByteArray kCatalogueKey = QByteArrayLiteral("mv7Qk2Lp9x");
inline const QByteArray kEquipment = QByteArrayLiteral("0F3C9A5E21B84D7C96A0E1B2C3D4E5F6");
inline const QByteArray kDealerBase = QByteArrayLiteral("/dealerapp/Pellinor/");

inline QByteArray md5(const QByteArray &text)
{
    // Thirty-two upper-case hex characters, the form the service compares and returns as
    // PictureMd5.
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper();
}

inline QByteArray escape(const QString &text)
{
    // Letters, digits and "-._~" stay as they are; every other byte is escaped, so "+" becomes
    // "%2B" and "%" becomes "%25".
    return QUrl::toPercentEncoding(text);
}

inline qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// "?<query>&timestamp=T&EquipmentNumber=E&token=K&sign=S"; query starts with "?".
inline QByteArray signGet(const QByteArray &query, const QString &token, qint64 timestamp = now(),
                          const QByteArray &key = kApiKey)
{
    // The query is used exactly as given, so callers escape its values themselves; only the token
    // is escaped here. An empty token still leaves "&token=" with nothing after it.
    const QByteArray text = query + "&timestamp=" + QByteArray::number(timestamp) +
                            "&EquipmentNumber=" + kEquipment + "&token=" + escape(token);
    // Example: with query "?verson=1" and timestamp 100, the hashed text is
    // "?verson=1&timestamp=100&EquipmentNumber=<E>&token=" followed by the key, and the same text
    // without the key goes on the wire.
    return text + "&sign=" + md5(text + key);
}

// "?timestamp=T&EquipmentNumber=E&token=K&sign=S".
inline QByteArray signPost(const QString &token, qint64 timestamp = now(), const QByteArray &key = kApiKey)
{
    const QByteArray text = "?timestamp=" + QByteArray::number(timestamp) + "&EquipmentNumber=" + kEquipment +
                            "&token=" + escape(token);
    return text + "&sign=" + md5(text + key);
}

// "?timestamp=T&sign=S".
inline QByteArray signShort(qint64 timestamp = now(), const QByteArray &key = kApiKey)
{
    // Carries no device number or token, the form the upload route takes.
    const QByteArray text = "?timestamp=" + QByteArray::number(timestamp);
    return text + "&sign=" + md5(text + key);
}

// "?username=dealerapp&apiname=O[&N=V]&sign=S".
inline QByteArray signCatalogue(const QByteArray &api, const QByteArray &name = QByteArray(),
                                const QByteArray &value = QByteArray(), const QByteArray &key = kCatalogueKey)
{
    QByteArray query = "?username=dealerapp&apiname=" + api;
    // The name=value pair is added only when a value is given. The sign hashes api, value,
    // "dealerapp" and the key joined with no separators, so "getb" alone hashes "getbdealerapp"
    // plus the key.
    if (!value.isEmpty())
        query += "&" + name + "=" + value;
    return query + "&sign=" + md5(api + value + "dealerapp" + key);
}

struct Reply
{
    int status = 0; // 0: no reply (error says why)
    QByteArray body;
    QString error;
    // A body that is not a JSON object gives an empty object, so statusText and msg are then empty
    // strings.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString statusText() const { return json().value(QStringLiteral("Status")).toString(); }
    QString msg() const { return json().value(QStringLiteral("Msg")).toString(); }
};

class Client
{
public:
    explicit Client(quint16 port) : m_client("127.0.0.1", port)
    {
        m_client.set_url_encode(false); // send every target byte for byte
        // Large bodies on a busy machine: the library's 5 s pauses are too short there.
        m_client.set_write_timeout(std::chrono::seconds(90));
        m_client.set_read_timeout(std::chrono::seconds(300));
    }

    Reply get(const QByteArray &target) { return convert(m_client.Get(target.toStdString())); }

    Reply post(const QByteArray &target, const QByteArray &body,
               const QByteArray &contentType = QByteArrayLiteral("application/x-www-form-urlencoded"))
    {
        return convert(m_client.Post(target.toStdString(), body.toStdString(), contentType.toStdString()));
    }

    Reply multipart(const QByteArray &target, const httplib::MultipartFormDataItems &items)
    {
        return convert(m_client.Post(target.toStdString(), items));
    }

    // Builds a bare request with any method and no body, for the methods Get and Post do not
    // cover.
    Reply send(const QByteArray &method, const QByteArray &target)
    {
        httplib::Request request;
        request.method = method.toStdString();
        request.path = target.toStdString();
        return convert(m_client.send(request));
    }

private:
    static Reply convert(const httplib::Result &result)
    {
        Reply reply;
        // With no response, status stays 0 and error holds the library's text for the transport
        // error.
        if (result) {
            reply.status = result->status;
            reply.body = QByteArray::fromStdString(result->body);
        } else {
            reply.error = QString::fromStdString(httplib::to_string(result.error()));
        }
        return reply;
    }

    httplib::Client m_client;
};

} // namespace simtest
