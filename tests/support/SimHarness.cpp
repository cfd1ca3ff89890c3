/*
 * Runs the in-process dealer service for a test, points the app's settings at it, and offers
 * blocking helpers built on nested event loops: signing in and storing the credentials, wiping
 * stored sign-in data, and waiting until every outstanding network call and the work it set off
 * has settled. Each helper polls plain locals from a 5 ms timer, with a 20 s timer that ends the
 * loop. stop() first drops the clients' kept-alive connections, so the service does not wait for
 * them to time out.
 */
#include "SimHarness.h"
#include "MainQueueTurn.h"

#include "core/AccountOperations.h"
#include "core/HttpRequest.h"
#include "platform/ImageCache.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "tests/support/Waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

sim::SimConfig SimHarness::testConfig()
{
    sim::SimConfig config;
    config.apiSignKey = QStringLiteral("0D1E2F30-4152-6374-8596-A7B8C9DAEBFC");
    config.carBasicSignKey = QStringLiteral("tEsTcAtK3y");
    config.passwordCipherKey = QByteArrayLiteral("t3stK3y!");
    config.passwordCipherIv = QByteArray::fromHex("0F14324556AE776D");
    // Logging is switched on by the variable merely being set, whatever its value.
    config.logToStderr = qEnvironmentVariableIsSet("MORVALINE_SIM_LOG");
    return config;
}

SimHarness::SimHarness(const sim::SimConfig &config) : m_sim(std::make_unique<sim::DealerSim>(config)) { }

SimHarness::~SimHarness()
{
    stop();
}

bool SimHarness::start()
{
    if (m_sim->isRunning())
        return true;
    // Port 0 asks for any free port; a returned 0 means the service did not start, and its reason
    // is kept for errorString().
    if (m_sim->start(0) == 0) {
        m_error = m_sim->errorString();
        return false;
    }
    const sim::SimConfig &config = m_sim->config();
    const QString host = m_sim->hostText();
    Settings::setOverride(Settings::DealerApiHost, host);
    Settings::setOverride(Settings::CarBasicInfoHost, host);
    Settings::setOverride(Settings::WebDeskHosts, host);
    Settings::setOverride(Settings::ApiSignKey, config.apiSignKey);
    Settings::setOverride(Settings::CarBasicSignKey, config.carBasicSignKey);
    Settings::setOverride(Settings::PasswordCipherKey, QString::fromUtf8(config.passwordCipherKey));
    // The IV reaches the settings as upper-case hex text (two digits a byte), the key as its UTF-8
    // text.
    Settings::setOverride(Settings::PasswordCipherIv,
                          QString::fromLatin1(config.passwordCipherIv.toHex().toUpper()));
    return true;
}

void SimHarness::stop()
{
    // A second stop(), such as the destructor's after an explicit one, does nothing, so the
    // overrides are cleared once.
    if (m_sim->isRunning()) {
        // The service waits for kept-alive connections to time out before it stops: the
        // clients close theirs first (the API client's and the image cache's).
        for (QObject *client : {static_cast<QObject *>(HttpRequest::sharedHttpRequest()),
                                static_cast<QObject *>(ImageCache::instance())}) {
            for (auto *manager : client->findChildren<QNetworkAccessManager *>())
                manager->clearConnectionCache();
        }
        // Lets the closed connections' events run before the service's stop blocks.
        QCoreApplication::processEvents();
        m_sim->stop();
        // The overrides go only after the service has stopped, so no call made until then reaches
        // the real hosts.
        Settings::clearOverrides();
    }
}

QString SimHarness::errorString() const
{
    return m_error;
}

sim::DealerSim &SimHarness::sim()
{
    return *m_sim;
}

QString SimHarness::hostText() const
{
    return m_sim->hostText();
}

quint16 SimHarness::port() const
{
    return m_sim->port();
}

namespace {

// Runs the event loop until `done` is set or 20 s pass.
void waitFor(const bool &done)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(LongWaitMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(5);
    // The callback may already have set `done` before the loop starts; exec() is then skipped.
    if (!done)
        loop.exec();
}

} // namespace

bool SimHarness::signIn(const QString &userName, const QString &password)
{
    bool answered = false;
    bool ok = false;
    // `ok` is read only after `answered` is set, so a sign-in that gets no answer within the wait
    // counts as failed.
    AccountOperations::login(userName, password, [&](const Result<void> &result) {
        ok = result.isSuccess();
        answered = true;
    });
    waitFor(answered);
    if (!ok)
        return false;

    // Each write's callback counts once, success or not; any failed write clears allStored. If
    // both come back and one failed, stored reaches 2 and the result is still false.
    int stored = 0;
    bool allStored = true;
    const auto written = [&](bool okWrite, const QString &) {
        allStored = allStored && okWrite;
        ++stored;
    };
    SecretStore::instance()->writeSecret(SecretStore::LoginUserName, userName, nullptr, written);
    SecretStore::instance()->writeSecret(SecretStore::LoginPassword, password, nullptr, written);
    bool bothDone = false;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stored == 2) {
            bothDone = true;
            loop.quit();
        }
    });
    poll.start(5);
    // Should a callback never come, the loop ends after the long wait with bothDone still false.
    QTimer::singleShot(LongWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return bothDone && allStored;
}

void SimHarness::clearSignInData()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const char *key : {"Token", "AccountContent", "UserContent", "Business", "Resource", "servertime",
                            "cityArray", "adinfo", "startDate", "endDate"})
        defaults.removeObjectForKey(QLatin1String(key));
    // The removals are written out before the credentials are deleted.
    defaults.synchronize();
    // Counts down once per deletion callback, whatever its outcome; the outcome is not reported.
    int pending = 2;
    const auto removed = [&](bool, const QString &) { --pending; };
    SecretStore::instance()->deleteSecret(SecretStore::LoginUserName, nullptr, removed);
    SecretStore::instance()->deleteSecret(SecretStore::LoginPassword, nullptr, removed);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pending == 0)
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(LongWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {

// The replies of the clients not yet deleted, and whether one runs.
QSet<QNetworkReply *> clientReplies(const QList<QObject *> &clients, bool *running)
{
    // Collects every reply still a child of a client, finished or running; `running` is reset
    // first and then set when any one runs.
    QSet<QNetworkReply *> replies;
    *running = false;
    for (QObject *client : clients) {
        for (QNetworkReply *reply : client->findChildren<QNetworkReply *>()) {
            replies.insert(reply);
            *running = *running || reply->isRunning();
        }
    }
    return replies;
}

} // namespace

bool SimHarness::waitUntilAnswered(const QList<QObject *> &others, int ms)
{
    // The two shared clients are always watched; `others` adds managers the tests own.
    const QList<QObject *> clients =
        QList<QObject *>{HttpRequest::sharedHttpRequest(), ImageCache::instance()} + others;
    const QDeadlineTimer deadline(ms);
    // Never negative, so every wait after the deadline returns at once.
    const auto left = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };
    const auto busy = [&clients] {
        bool running = false;
        clientReplies(clients, &running);
        // Pool work counts as busy too: an answer may be handled there before it posts its
        // completion.
        return running || QThreadPool::globalInstance()->activeThreadCount() > 0;
    };
    // What still ran when the wait gave up.
    const auto tellWhatRuns = [&clients, ms] {
        for (QObject *client : clients) {
            for (QNetworkReply *reply : client->findChildren<QNetworkReply *>()) {
                if (reply->isRunning())
                    qWarning("waitUntilAnswered: no answer within %d s to %s", ms / 1000,
                             qPrintable(reply->url().toString(QUrl::RemoveQuery)));
            }
        }
        if (const int threads = QThreadPool::globalInstance()->activeThreadCount())
            qWarning("waitUntilAnswered: the thread pool still runs %d task(s) after %d s", threads,
                     ms / 1000);
        // Always false, so each failing path returns its result directly.
        return false;
    };
    // Each round takes a main-queue turn, waits until nothing runs, then takes another turn.
    // Example: an answer posts a completion that sends a token renewal; the second turn runs it, a
    // reply appears that was not in `before`, and another round follows.
    for (;;) {
        bool running = false;
        const QSet<QNetworkReply *> before = clientReplies(clients, &running);
        // Calls given before go out on a later turn; their answers post what they do.
        if (!mainQueueTurn(left()) || !QTest::qWaitFor([&busy] { return !busy(); }, left()) ||
            !mainQueueTurn(left()))
            return tellWhatRuns();
        // Done once a round sent no further call: an answer may have sent the next one.
        const QSet<QNetworkReply *> after = clientReplies(clients, &running);
        // Only replies new since the round began count; one deleted in the meantime is not in
        // `after`.
        if (!busy() && (after - before).isEmpty())
            return true;
        // The deadline is checked only after a round that sent further calls.
        if (deadline.hasExpired())
            return tellWhatRuns();
    }
}
