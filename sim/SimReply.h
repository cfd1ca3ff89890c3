#pragma once

#include "SimRequest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace sim {

// A reply and the envelope writers. Dealer envelope: {"Status": "100", "Msg": ..., "Result": ...,
// "TotalCount": n}; catalogue envelope: {"Result": 1, "Data": ...}. Status goes out as text.
struct SimReply
{
    // Status codes of dealer refusals (any value but 100 is a refusal to the app).
    enum Status {
        Ok = 100,
        Stale = -2, // token unknown or stale
        Refused = 0, // the operation refused (wrong password, no such record ...)
        BadSignature = 401, // sign missing or wrong
        BadRequest = 400, // missing or malformed parameter
        NotFound = 404, // unknown path
        BadMethod = 405 // known path, other method
    };

    int httpStatus = 200;
    QByteArray contentType = QByteArrayLiteral("application/json; charset=utf-8");
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Type (a page's Set-Cookie)
    bool refused = false; // for the log
    QString note; // for the log: the refusal message (never a secret)

    static SimReply dealerOk(const QJsonValue &result, const QString &msg = QString());
    static SimReply dealerList(const QJsonArray &rows, qint64 totalCount);
    static SimReply dealerRefuse(const QString &msg, int status = Refused);
    static SimReply dealerStale(const QString &msg = QStringLiteral("登录已失效,请重新登录"));
    static SimReply catalogueOk(const QJsonValue &data);
    static SimReply catalogueRefuse(const QString &msg);
    // The router's refusals: the envelope of the route's service.
    static SimReply refuse(SimService service, const QString &msg, int status = Refused);
    static SimReply raw(int httpStatus, const QByteArray &contentType, const QByteArray &body);
};

} // namespace sim
