#pragma once

#include "SimConfig.h"
#include "SimFault.h"
#include "SimStore.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace sim {

class SimRouter;

// What the service received last on a route (kept for tests; never logged).
struct SimRecordedRequest
{
    QByteArray method;
    QByteArray target; // raw target, byte for byte
    QString route; // path under the service base
    QByteArray body; // raw body
    QList<QPair<QString, QString>> form; // decoded form fields (x-www-form-urlencoded)
    QList<QPair<QString, QString>> headers;
    QByteArray replyBody; // what the service answered (empty for a streamed fault)
    bool valid = false; // false when nothing was received
};

// The local dealer and catalogue service, in process. The constructor reads the data file (when
// the config names one) and registers every route; start() binds 127.0.0.1 only and serves on
// its own threads; every other method may be called from any thread.
//
//     sim::DealerSim server;                       // SimConfig defaults (the shared demo keys)
//     const quint16 port = server.start();         // 0 picks a free port; 0 returned on failure
//     ... point the app's DealerApiHost/CarBasicInfoHost at server.hostText() ...
//     server.expireAllTokens();                    // the next signed-in call answers "-2"
//     server.failNext("Account/Login.api", sim::SimFault::html500());
class DealerSim
{
public:
    explicit DealerSim(const SimConfig &config = SimConfig());
    ~DealerSim();
    DealerSim(const DealerSim &) = delete;
    DealerSim &operator=(const DealerSim &) = delete;

    quint16 start(quint16 port = 0);
    void stop();
    bool isRunning() const;
    quint16 port() const;
    QString hostText() const; // "127.0.0.1:PORT"
    QString baseUrl() const; // "http://127.0.0.1:PORT"
    QString errorString() const; // why start() failed (bind, data file)

    SimStore &store();
    const SimConfig &config() const;

    // --- test hooks ---
    void expireAllTokens();
    int requestCount(const QString &route) const; // route: path under the service base
    int totalRequestCount() const;
    SimRecordedRequest lastRequest() const; // any route
    SimRecordedRequest lastRequest(const QString &route) const;
    void failNext(const QString &route, const SimFault &fault); // queued: one fault per call
    void clearFaults();
    void releaseHeld(); // answers held calls with HTTP 503
    int heldCount() const;
    // The log's last lines (at most LogLinesKept), as written to stderr: a service left running
    // keeps its memory.
    QStringList logLines() const;
    static constexpr int LogLinesKept = 1000;
    // A fresh web-desk sign-in code, the JSON text the web desk shows as a 2-D code:
    // {"type":"login","loginurl":"127.0.0.1:PORT/webdesk/login","clientid":"...","equipmentnumber":""}
    QString webDeskCode();
    QStringList authorizedWebDeskClients() const; // client ids signed in through the web desk
    void expireWebDeskCodes(); // every code issued so far is past its lifetime

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace sim
