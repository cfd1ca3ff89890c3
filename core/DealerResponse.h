#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

// The dealer service's reply envelope: {"Status": ..., "Msg": ..., "Result": ..., "TotalCount": ...}.
// A body that is not a JSON object reads as an envelope without any key (a refusal without Msg).
class DealerResponse
{
public:
    static constexpr int SuccessStatus = 100;

    DealerResponse() = default;
    static DealerResponse fromBody(const QByteArray &body);
    static DealerResponse fromObject(const QJsonObject &root);

    bool isJson() const { return m_isJson; } // the body parsed as a JSON object
    // A JSON object whose `Status` is a status code: a number, or a text holding an integer
    // ("100", "-2", " 7 busy"). Only such a Status is the service's own word, a success or a
    // refusal; null, "", true, an object or an array says nothing.
    bool hasStatus() const;
    const QJsonObject &root() const { return m_root; }
    QByteArray body() const { return m_body; }

    // Integer value of `Status`: a text's leading decimal digits with an optional sign, a
    // number's integer part; absent or unreadable counts as 0.
    int status() const;
    // `Status` read as text; a number by its decimal text.
    QString statusText() const;
    bool isSuccess() const { return status() == SuccessStatus; }
    // The token is no longer valid: `Status` reads "-2" as text or as a number.
    bool isStaleToken() const { return statusText() == QLatin1String("-2"); }

    // `Msg` as text; a null QString when absent, null or not a text/number.
    QString msg() const;
    QJsonValue result() const { return m_root.value(QLatin1String("Result")); }
    // A key of the `Result` object (undefined when Result is not an object or lacks it).
    QJsonValue resultValue(const QString &key) const;
    // `Result` as the QVariant delivered to callers: objects as QVariantMap, arrays as
    // QVariantList, texts as QString, numbers as qlonglong/double; null when absent.
    QVariant resultVariant() const;
    bool hasTotalCount() const;
    int totalCount() const;

    // Shared readers of the loose JSON the services send.
    static int integerValue(const QJsonValue &value);
    static QString textValue(const QJsonValue &value); // numbers by their decimal text
    static QVariant toVariant(const QJsonValue &value);

private:
    QJsonObject m_root;
    QByteArray m_body;
    bool m_isJson = false;
};
