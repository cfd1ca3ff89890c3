/*
 * Builds the reply bodies. Every dealer and catalogue writer goes through jsonReply, which
 * serialises the envelope compactly into a default reply with HTTP 200 and the JSON content type.
 * The refusal writers also set `refused` and copy the message into `note`. raw is the only writer
 * that sets the HTTP status, and it marks 400 and above as refused.
 */
#include "SimReply.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sim {

namespace {
SimReply jsonReply(const QJsonObject &object)
{
    SimReply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}
} // namespace

SimReply SimReply::dealerOk(const QJsonValue &result, const QString &msg)
{
    // Status is sent as the text "100", not as a number.
    QJsonObject object{{QStringLiteral("Status"), QStringLiteral("100")},
                       {QStringLiteral("Msg"), msg},
                       {QStringLiteral("Result"), result}};
    return jsonReply(object);
}

SimReply SimReply::dealerList(const QJsonArray &rows, qint64 totalCount)
{
    QJsonObject object{{QStringLiteral("Status"), QStringLiteral("100")},
                       {QStringLiteral("Msg"), QString()},
                       {QStringLiteral("Result"), rows},
                       {QStringLiteral("TotalCount"), double(totalCount)}};
    return jsonReply(object);
}

// The status number goes out as text (BadRequest gives "400") and Result is null. The HTTP status
// stays 200, so the refusal shows only in the envelope.
SimReply SimReply::dealerRefuse(const QString &msg, int status)
{
    QJsonObject object{{QStringLiteral("Status"), QString::number(status)},
                       {QStringLiteral("Msg"), msg},
                       {QStringLiteral("Result"), QJsonValue()}};
    SimReply reply = jsonReply(object);
    reply.refused = true;
    reply.note = msg;
    return reply;
}

SimReply SimReply::dealerStale(const QString &msg)
{
    return dealerRefuse(msg, Stale);
}

SimReply SimReply::catalogueOk(const QJsonValue &data)
{
    return jsonReply(QJsonObject{{QStringLiteral("Result"), 1}, {QStringLiteral("Data"), data}});
}

SimReply SimReply::catalogueRefuse(const QString &msg)
{
    SimReply reply = jsonReply(QJsonObject{
        {QStringLiteral("Result"), 0}, {QStringLiteral("Msg"), msg}, {QStringLiteral("Data"), QJsonValue()}});
    reply.refused = true;
    reply.note = msg;
    return reply;
}

// Catalogue routes get the catalogue envelope, which ignores `status`. Dealer and Root routes both
// get the dealer envelope.
SimReply SimReply::refuse(SimService service, const QString &msg, int status)
{
    return service == SimService::Catalogue ? catalogueRefuse(msg) : dealerRefuse(msg, status);
}

SimReply SimReply::raw(int httpStatus, const QByteArray &contentType, const QByteArray &body)
{
    SimReply reply;
    reply.httpStatus = httpStatus;
    reply.contentType = contentType;
    reply.body = body;
    reply.refused = httpStatus >= 400;
    return reply;
}

} // namespace sim
