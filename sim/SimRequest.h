#pragma once

#include "SimStore.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace sim {

// Which of the two services (or neither) a route belongs to; decides the base path and the
// envelope of the router's own refusals.
enum class SimService {
    Dealer, // "/dealerapp/Pellinor/<path>", DealerResponse envelope
    Catalogue, // "/carbasicino/<path>", CarBasicResponse envelope
    Root // "/<path>": web desk, photos, pages; dealer envelope for refusals
};

// How a route's request is signed; the router verifies it before the handler runs.
enum class SimSignature {
    None, // unsigned
    Get, // "?<query>&timestamp=T&EquipmentNumber=E&token=K&sign=S" over the query
    Post, // "?timestamp=T&EquipmentNumber=E&token=K&sign=S" on the path, form unsigned
    Short, // "?timestamp=T&sign=S" on the path (photo upload)
    Catalogue // "?username=dealerapp&apiname=O[&N=V]&sign=S"
};

// Whether the token in the signature must be a live one. Only Get and Post carry a token.
enum class SimAuth {
    Public, // token not checked (sign-in, version, city list, advertisement ...)
    SignedIn // unknown, empty or stale token: refused with Status "-2"; else request.account is set
};

// One file part of a multipart body.
struct SimUpload
{
    QString name;
    QString fileName;
    QString contentType;
    QByteArray content;
};

// A request as the handler sees it: raw parts as received, and the values the router decoded
// (each query or form value percent-decoded once, "+" read as a space).
struct SimRequest
{
    // as received
    QByteArray method;
    QByteArray target; // raw request target, path and query, byte for byte as sent
    QByteArray body;
    QByteArray contentType;
    QList<SimUpload> uploads;

    // filled by the router
    SimService service = SimService::Dealer;
    QString route; // path under the service base, e.g. "Account/Login.api"
    QList<QPair<QByteArray, QByteArray>> rawQuery; // query pairs, still escaped, signature fields included
    QList<QPair<QString, QString>> queryItems; // decoded, signature fields included
    QList<QPair<QString, QString>> formItems; // decoded x-www-form-urlencoded body
    QString equipmentNumber; // from a Get/Post signature
    QString token; // decoded, from a Get/Post signature
    qint64 timestamp = 0; // from a Get/Post/Short signature
    std::optional<SimAccount> account; // set for SimAuth::SignedIn routes

    bool hasQuery(const QString &name) const;
    QString query(const QString &name) const; // first value, empty when absent
    std::optional<QByteArray> rawQueryValue(const QString &name) const;
    bool hasForm(const QString &name) const;
    QString form(const QString &name) const; // first value, empty when absent
    const SimUpload *upload(const QString &name) const;
    // Names of query (GET) or form (POST) parameters not in `known`, in order of arrival.
    QStringList unknownParameters(const QStringList &known) const;
};

} // namespace sim
