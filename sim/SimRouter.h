#pragma once

#include "SimReply.h"
#include "SimRequest.h"
#include "SimStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace sim {

using SimHandler = std::function<SimReply(SimRequest &request)>;

// One operation of the service.
struct SimRoute
{
    QByteArray method; // "GET" or "POST"
    SimService service = SimService::Dealer;
    QString path; // under the service base, e.g. "dadibasic/getcarlist.api";
        // a path ending in "*" matches every path that starts with the rest
    SimSignature signature = SimSignature::Get;
    SimAuth auth = SimAuth::SignedIn;
    QStringList required; // parameters that must be present: query names for a GET,
        // form names for a POST (signature fields are checked anyway)
    SimHandler handler;
};

// The route table and the request checks. The router:
//  - finds the route by exact path under the service base ("/dealerapp/Pellinor/",
//    "/carbasicino/", "/"); an unknown path or another method is refused with a clear Msg;
//  - verifies the route's signature form against the raw target with the shared keys;
//  - for SimAuth::SignedIn, looks the token up: unknown/empty/stale gives Status "-2";
//  - checks the required parameters, then runs the handler.
// Handlers run on the server's worker threads, several at once: use the store's lock.
class SimRouter
{
public:
    SimRouter(const SimConfig &config, SimStore &store);

    void add(const SimRoute &route);
    void get(SimService service, const QString &path, SimSignature signature, SimAuth auth,
             const QStringList &required, const SimHandler &handler);
    void post(SimService service, const QString &path, SimSignature signature, SimAuth auth,
              const QStringList &required, const SimHandler &handler);

    // Sets request.service and request.route from request.target. False when the target lies
    // outside every service base (then nothing is set).
    bool locate(SimRequest &request) const;
    // Checks and runs a located request.
    SimReply dispatch(SimRequest &request) const;

    static QString basePath(SimService service); // "/dealerapp/Pellinor/", "/carbasicino/", "/"
    QStringList routeKeys() const;

private:
    SimReply checkSignature(const SimRoute &route, SimRequest &request) const;
    SimReply checkDealerSigned(const SimRoute &route, SimRequest &request) const;
    SimReply checkCatalogue(SimRequest &request) const;
    const SimRoute *find(const SimRequest &request, bool *pathKnown) const;

    const SimConfig &m_config;
    SimStore &m_store;
    QList<SimRoute> m_routes;
};

} // namespace sim
