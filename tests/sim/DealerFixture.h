#pragma once

// The service in process with its demo data, and signed requests of the two demo dealerships,
// for the tests of the dealership's routes (listings, publish, leads, contacts, statistics).

#include "SimTestClient.h"

#include "sim/DealerSim.h"
#include "sim/SimDealerHooks.h"

#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <memory>

namespace simtest {

inline const QString kDemoDva = QStringLiteral("20481");
inline const QString kDemoUser = QStringLiteral("30017");
inline const QString kDemo2Dva = QStringLiteral("20517");
inline const QString kDemo2User = QStringLiteral("30042");

using Pairs = QList<QPair<QString, QString>>;

// "a=1&b=2" with every value (and key) escaped as the app escapes them.
inline QByteArray encodePairs(const Pairs &pairs)
{
    QByteArrayList parts;
    for (const auto &[key, value] : pairs)
        parts.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    return parts.join('&');
}

inline QJsonObject resultObject(const Reply &reply)
{
    return reply.json().value(QStringLiteral("Result")).toObject();
}

inline QJsonArray resultRows(const Reply &reply)
{
    return reply.json().value(QStringLiteral("Result")).toArray();
}

inline int totalCount(const Reply &reply)
{
    return reply.json().value(QStringLiteral("TotalCount")).toInt(-1);
}

class DealerFixture
{
public:
    explicit DealerFixture(const sim::SimConfig &simConfig = config())
        : m_sim(std::make_unique<sim::DealerSim>(simConfig))
    { }

    static sim::SimConfig config()
    {
        sim::SimConfig config;
        config.logToStderr = false;
        return config;
    }

    bool start()
    {
        m_port = m_sim->start(0);
        if (m_port == 0)
            return false;
        m_client = std::make_unique<Client>(m_port);
        demoToken = m_sim->store().issueToken(kDemoUser);
        demo2Token = m_sim->store().issueToken(kDemo2User);
        return true;
    }

    sim::DealerSim &sim() { return *m_sim; }
    sim::SimDealerHooks hooks() { return sim::SimDealerHooks(m_sim->store()); }
    Client &client() { return *m_client; }
    quint16 port() const { return m_port; }

    // A signed GET of a dealer route; the query pairs are escaped and signed in order.
    Reply get(const QString &route, const Pairs &query, const QString &token)
    {
        const QByteArray target = kDealerBase + route.toUtf8() + signGet("?" + encodePairs(query), token);
        return m_client->get(target);
    }
    Reply demoGet(const QString &route, const Pairs &query) { return get(route, query, demoToken); }

    // A POST of a dealer route with the POST signature on the path and a form body.
    Reply postSigned(const QString &route, const Pairs &form, const QString &token)
    {
        return m_client->post(kDealerBase + route.toUtf8() + signPost(token), encodePairs(form));
    }

    // A POST without any query (the outbox send).
    Reply postUnsigned(const QString &route, const Pairs &form)
    {
        return m_client->post(kDealerBase + route.toUtf8(), encodePairs(form));
    }

    // One page of a state list of "demo".
    Reply carList(int state, int page, const QString &keyword = QString())
    {
        Pairs query{{QStringLiteral("DVAID"), kDemoDva},
                    {QStringLiteral("DAdiStatus"), QString::number(state)}};
        if (!keyword.isNull())
            query.append({QStringLiteral("DadiWhere"), keyword});
        query.append({QStringLiteral("PageSize"), QStringLiteral("20")});
        query.append({QStringLiteral("PageIndex"), QString::number(page)});
        return demoGet(QStringLiteral("dadibasic/getcarlist.api"), query);
    }

    QJsonObject statistics(const QString &token, const QString &dvaId)
    {
        return resultObject(
            get(QStringLiteral("Account/getstatistics.api"), {{QStringLiteral("DVAID"), dvaId}}, token));
    }

    QString demoToken;
    QString demo2Token;

private:
    std::unique_ptr<sim::DealerSim> m_sim;
    std::unique_ptr<Client> m_client;
    quint16 m_port = 0;
};

} // namespace simtest
