/*
 * Holds the request checks and text parsers shared by the dealership routes. Each check returns
 * nothing when the request passes and a dealer refusal otherwise; integerParameter instead writes
 * its refusal through the pointer it is given.
 */
#include "SimDealerCheck.h"

namespace sim {

std::optional<SimReply> SimDealerCheck::unknownParameters(const SimRequest &request, const QStringList &known)
{
    const QStringList unknown = request.unknownParameters(known);
    if (unknown.isEmpty())
        return std::nullopt;
    return SimReply::dealerRefuse(QStringLiteral("未知参数: %1").arg(unknown.join(QLatin1Char(','))),
                                  SimReply::BadRequest);
}

std::optional<SimReply> SimDealerCheck::sameDealership(const SimRequest &request, const QString &dvaId)
{
    // A request without a signed-in account is refused, as is one whose account belongs to another
    // dealership.
    if (request.account && request.account->dvaId == dvaId)
        return std::nullopt;
    return SimReply::dealerRefuse(QStringLiteral("车商编号与登录账号不符"));
}

std::optional<SimReply> SimDealerCheck::sameUser(const SimRequest &request, const QString &userId)
{
    if (request.account && request.account->userId == userId)
        return std::nullopt;
    return SimReply::dealerRefuse(QStringLiteral("用户编号与登录账号不符"));
}

std::optional<qint64> SimDealerCheck::integer(const QString &text)
{
    // A limit of 18 characters keeps every accepted value within qint64: 18 digits stay below
    // 9.2e18, and a leading '-' leaves 17.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A '-' is allowed only as the first character and only with something after it, so "-"
        // alone fails.
        if (i == 0 && c == QLatin1Char('-') && text.size() > 1)
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return text.toLongLong();
}

std::optional<double> SimDealerCheck::decimal(const QString &text)
{
    if (text.isEmpty() || text.size() > 16)
        return std::nullopt;
    int dots = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            if (++dots > 1)
                return std::nullopt;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // Text of dots only, such as ".", is refused, while "5." and ".5" pass.
    if (digits == 0)
        return std::nullopt;
    return text.toDouble();
}

std::optional<qint64> SimDealerCheck::integerParameter(const QString &name, const QString &text, qint64 min,
                                                       qint64 max, SimReply *refusal)
{
    const auto value = integer(text);
    if (!value || *value < min || *value > max) {
        *refusal = malformed(name);
        return std::nullopt;
    }
    return value;
}

QString SimDealerCheck::formText(const SimRequest &request, const QString &name)
{
    const QString value = request.form(name);
    // The client sends the literal "<null>" for no value, and it is turned into an empty QString.
    return value == QLatin1String("<null>") ? QString() : value;
}

QString SimDealerCheck::timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

SimReply SimDealerCheck::malformed(const QString &name)
{
    return SimReply::dealerRefuse(QStringLiteral("参数格式错误: %1").arg(name), SimReply::BadRequest);
}

} // namespace sim
