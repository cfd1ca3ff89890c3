#pragma once

#include "sim/DealerSim.h"
#include "tests/support/Waits.h"

#include <QList>
#include <QString>

#include <memory>

// The local dealer and catalogue service, in process, for integration tests.
//
//     SimHarness harness;                 // fixed test keys (not the demo defaults)
//     QVERIFY2(harness.start(), qPrintable(harness.errorString()));
//     QVERIFY(harness.signIn());          // "demo"/"demo1234": token and sign-in data stored
//     ... run operations; they talk to 127.0.0.1:<free port> ...
//     harness.sim().expireAllTokens();    // test hooks of the service
//
// start() takes a free loopback port and points the app's settings (DealerApiHost,
// CarBasicInfoHost, WebDeskHosts, ApiSignKey, CarBasicSignKey, PasswordCipherKey,
// PasswordCipherIv) at it through Settings overrides; the destructor (or stop()) stops the
// service and clears the overrides. One harness at a time.
class SimHarness
{
public:
    // Keys the tests share with the service; they differ from the demo defaults, so a client
    // that ignored the settings would be refused.
    static sim::SimConfig testConfig();

    explicit SimHarness(const sim::SimConfig &config = testConfig());
    ~SimHarness();
    SimHarness(const SimHarness &) = delete;
    SimHarness &operator=(const SimHarness &) = delete;

    bool start();
    void stop();
    QString errorString() const;

    sim::DealerSim &sim();
    QString hostText() const; // "127.0.0.1:PORT"
    quint16 port() const;

    // Signs in through the API client and waits for the answer (up to 20 s of event loop);
    // on success also stores the credentials (secret store) for token renewal and web-desk
    // sign-in, as the sign-in screen does. Returns whether the sign-in succeeded.
    bool signIn(const QString &userName = QStringLiteral("demo"),
                const QString &password = QStringLiteral("demo1234"));

    // Removes the sign-in data, clock offset and credentials a previous test left behind.
    static void clearSignInData();

    // Waits until nothing the clients were asked is on its way any more: every call given to
    // the API client or the image cache (or to `others`, objects holding network managers) has
    // gone out and been answered, the work its answer started on the thread pool has ended, and
    // what it posted (the completion, a further call) has run or been dropped with its guard. A
    // test then checks that something did not happen. False when a request still runs after
    // `ms` (a held one keeps running until it is released).
    static bool waitUntilAnswered(const QList<QObject *> &others = {}, int ms = LongWaitMs);

private:
    std::unique_ptr<sim::DealerSim> m_sim;
    QString m_error;
};
