#pragma once

#include "SimReply.h"
#include "SimRequest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace sim {

// Checks shared by the dealership's routes (listings, publish, leads, contacts, templates,
// statistics). Each check gives nothing when the request passes, else the refusal to send.
class SimDealerCheck
{
public:
    // Refuses a parameter (query for GET, form for POST) that the operation does not know.
    static std::optional<SimReply> unknownParameters(const SimRequest &request, const QStringList &known);
    // Refuses a dealership id that is not the signed-in account's.
    static std::optional<SimReply> sameDealership(const SimRequest &request, const QString &dvaId);
    // Refuses a user id that is not the signed-in account's.
    static std::optional<SimReply> sameUser(const SimRequest &request, const QString &userId);

    // A whole decimal number (optional sign, digits only); nothing otherwise.
    static std::optional<qint64> integer(const QString &text);
    // A decimal number such as "12.5" (no exponent, no sign); nothing otherwise.
    static std::optional<double> decimal(const QString &text);
    // Reads an integer parameter and checks its range; on failure `refusal` is set.
    static std::optional<qint64> integerParameter(const QString &name, const QString &text, qint64 min,
                                                  qint64 max, SimReply *refusal);

    // A form value with the client's marker for "no value" ("<null>") read as empty text.
    static QString formText(const SimRequest &request, const QString &name);

    // "yyyy-MM-dd HH:mm", the time format of the protocol.
    static QString timeText(const QDateTime &time);

    static SimReply malformed(const QString &name);
};

} // namespace sim
