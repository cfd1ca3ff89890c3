#include "DealerSim.h"

#include "SimCodec.h"
#include "SimRouter.h"
#include "SimRoutes.h"

#include <httplib.h>

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace sim {

namespace {
// How long a request or reply may pause between bytes: longer than the application gives a
// request without progress (60 s) and as long as its default deadline for a whole call (90 s), so
// the application gives up on a stalled transfer before this service does.
constexpr int kTransferPauseSeconds = 90;
// How long a kept-alive connection may stay idle, and the connections served at once (see
// start()). Stopping waits for idle connections that their clients keep open (a web page's) to
// time out.
constexpr int kIdleConnectionSeconds = 30;
constexpr size_t kWorkers = 64;
} // namespace

struct DealerSim::Private
{
    explicit Private(const SimConfig &c) : config(c), store(config), router(config, store) { }

    void handle(const httplib::Request &in, httplib::Response &out);
    void log(const QString &verdict, const SimRequest &request, const SimReply &reply);
    SimReply replyForFault(const SimFault &fault, const SimRequest &request);
    // Blocks the calling request's thread until releaseHeld() or stop().
    void waitForRelease();
    // The faults whose body is made while it is sent.
    bool streamFault(const SimFault &fault, httplib::Response &out);

    SimConfig config;
    SimStore store;
    SimRouter router;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    quint16 port = 0;
    QString error;
    bool loadFailed = false;
    std::atomic<bool> listenDone{true};
    bool running = false;

    mutable std::mutex hooksMutex;
    std::condition_variable heldChanged;
    QHash<QString, int> counts;
    int total = 0;
    SimRecordedRequest last;
    QHash<QString, SimRecordedRequest> lastByRoute;
    QHash<QString, QList<SimFault>> faults;
    int held = 0;
    quint64 releaseGeneration = 0;
    QStringList logLines;
};

DealerSim::DealerSim(const SimConfig &config) : d(std::make_unique<Private>(config))
{
    // The data file is read before the routes seed their areas, so that seeding sees what was
    // kept. A file that cannot be read is left untouched and the service does not start.
    QString loadError;
    if (d->store.load(&loadError)) {
        d->store.beginBatch();
        registerAllRoutes(d->router, d->store);
        d->store.endBatch();
    } else {
        d->error = loadError;
        d->loadFailed = true;
    }
}

DealerSim::~DealerSim()
{
    stop();
}

quint16 DealerSim::start(quint16 port)
{
    if (d->running)
        return d->port;
    if (d->loadFailed)
        return 0;
    d->server = std::make_unique<httplib::Server>();
    d->server->set_payload_max_length(256 * 1024 * 1024);
    // Answer at once on kept-alive connections instead of waiting on delayed ACKs.
    d->server->set_tcp_nodelay(true);
    // The library gives up on a request whose bytes pause for 5 s; on a machine busy with builds and
    // tests a large upload pauses longer than that now and then. A paused sender is waited for as
    // long as the application's own calls may take.
    d->server->set_read_timeout(std::chrono::seconds(kTransferPauseSeconds));
    d->server->set_write_timeout(std::chrono::seconds(kTransferPauseSeconds));
    // Nor does it close a kept-alive connection that has been idle for 5 s: there a client that
    // was kept from running that long sends its next request just as the connection closes, and
    // the request is lost on the way (an upload fails with no answer). A connection still ends
    // after keepAliveRequests requests, which its last answer says. Each connection holds a worker
    // while it is open, so there are workers for every connection the application keeps (its
    // network managers open a few each) and the tests' own clients.
    d->server->set_keep_alive_timeout(kIdleConnectionSeconds);
    d->server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    const auto handler = [this](const httplib::Request &in, httplib::Response &out) { d->handle(in, out); };
    // Bodies are read here rather than by the library, which refuses url-encoded forms above
    // 8 KB (a listing sent with its photos inline is far larger).
    const auto bodyHandler = [this](const httplib::Request &in, httplib::Response &out,
                                    const httplib::ContentReader &reader) {
        httplib::Request request = in;
        if (in.is_multipart_form_data()) {
            httplib::MultipartFormDataItems parts;
            reader(
                [&parts](const httplib::MultipartFormData &part) {
                    parts.push_back(part);
                    return true;
                },
                [&parts](const char *data, size_t length) {
                    parts.back().content.append(data, length);
                    return true;
                });
            for (const httplib::MultipartFormData &part : parts)
                request.files.emplace(part.name, part);
        } else {
            reader([&request](const char *data, size_t length) {
                request.body.append(data, length);
                return true;
            });
        }
        d->handle(request, out);
    };
    d->server->set_keep_alive_max_count(size_t(std::max(1, d->config.keepAliveRequests)));
    d->server->Get(".*", handler);
    d->server->Options(".*", handler);
    d->server->Post(".*", bodyHandler);
    d->server->Put(".*", bodyHandler);
    d->server->Delete(".*", bodyHandler);
    d->server->Patch(".*", bodyHandler);

    int bound = -1;
    if (port == 0)
        bound = d->server->bind_to_any_port("127.0.0.1");
    else if (d->server->bind_to_port("127.0.0.1", port))
        bound = port;
    if (bound <= 0) {
        d->error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port);
        d->server.reset();
        return 0;
    }
    d->port = quint16(bound);
    d->store.setPublicBase(baseUrl());
    d->running = true;
    d->listenDone = false;
    d->thread = std::thread([server = d->server.get(), done = &d->listenDone] {
        server->listen_after_bind();
        *done = true;
    });
    // The socket already listens; wait until the accept loop runs too, so stop() can end it.
    while (!d->server->is_running() && !d->listenDone)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return d->port;
}

void DealerSim::stop()
{
    if (!d->running)
        return;
    releaseHeld();
    // stop() only acts on a running accept loop; repeat until the loop has ended.
    while (!d->listenDone) {
        d->server->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (d->thread.joinable())
        d->thread.join();
    d->server.reset();
    d->running = false;
}

bool DealerSim::isRunning() const
{
    return d->running;
}

quint16 DealerSim::port() const
{
    return d->port;
}

QString DealerSim::hostText() const
{
    return QStringLiteral("127.0.0.1:%1").arg(d->port);
}

QString DealerSim::baseUrl() const
{
    return QStringLiteral("http://") + hostText();
}

QString DealerSim::errorString() const
{
    return d->error;
}

SimStore &DealerSim::store()
{
    return d->store;
}

const SimConfig &DealerSim::config() const
{
    return d->config;
}

void DealerSim::expireAllTokens()
{
    d->store.expireAllTokens();
}

int DealerSim::requestCount(const QString &route) const
{
    std::lock_guard lock(d->hooksMutex);
    return d->counts.value(route);
}

int DealerSim::totalRequestCount() const
{
    std::lock_guard lock(d->hooksMutex);
    return d->total;
}

SimRecordedRequest DealerSim::lastRequest() const
{
    std::lock_guard lock(d->hooksMutex);
    return d->last;
}

SimRecordedRequest DealerSim::lastRequest(const QString &route) const
{
    std::lock_guard lock(d->hooksMutex);
    return d->lastByRoute.value(route);
}

void DealerSim::failNext(const QString &route, const SimFault &fault)
{
    std::lock_guard lock(d->hooksMutex);
    d->faults[route].append(fault);
}

void DealerSim::clearFaults()
{
    std::lock_guard lock(d->hooksMutex);
    d->faults.clear();
}

void DealerSim::releaseHeld()
{
    {
        std::lock_guard lock(d->hooksMutex);
        ++d->releaseGeneration;
    }
    d->heldChanged.notify_all();
}

int DealerSim::heldCount() const
{
    std::lock_guard lock(d->hooksMutex);
    return d->held;
}

QStringList DealerSim::logLines() const
{
    std::lock_guard lock(d->hooksMutex);
    return d->logLines;
}

QString DealerSim::webDeskCode()
{
    return issueWebDeskCode(d->store);
}

void DealerSim::expireWebDeskCodes()
{
    expireAllWebDeskCodes(d->store);
}

QStringList DealerSim::authorizedWebDeskClients() const
{
    QStringList clients;
    const QJsonObject codes = d->store.area(QStringLiteral("webdesk")).toObject();
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        if (!it.value().toObject().value(QStringLiteral("authorizedBy")).toString().isEmpty())
            clients.append(it.key());
    }
    return clients;
}

void DealerSim::Private::waitForRelease()
{
    std::unique_lock lock(hooksMutex);
    const quint64 generation = releaseGeneration;
    ++held;
    heldChanged.wait(lock, [&] { return releaseGeneration != generation; });
    --held;
}

SimReply DealerSim::Private::replyForFault(const SimFault &fault, const SimRequest &request)
{
    SimReply reply;
    switch (fault.kind) {
    case SimFault::Html500:
        reply = SimReply::raw(500, QByteArrayLiteral("text/html; charset=utf-8"),
                              QByteArrayLiteral("<!DOCTYPE html><html><head><title>500 Internal Server Error"
                                                "</title></head><body><h1>Server Error</h1><p>Runtime error "
                                                "in application /dealerapp.</p></body></html>"));
        break;
    case SimFault::Empty500:
        reply = SimReply::raw(500, QByteArrayLiteral("text/plain"), QByteArray());
        break;
    case SimFault::Refusal:
        reply = SimReply::refuse(request.service, fault.message);
        break;
    case SimFault::RefusalWithoutMsg:
        reply =
            SimReply::raw(200, QByteArrayLiteral("application/json; charset=utf-8"),
                          request.service == SimService::Catalogue ? QByteArrayLiteral("{\"Result\":0}")
                                                                   : QByteArrayLiteral("{\"Status\":\"0\"}"));
        break;
    case SimFault::Stale:
        reply = SimReply::dealerStale();
        break;
    case SimFault::StaleNumber:
        reply = SimReply::raw(200, QByteArrayLiteral("application/json; charset=utf-8"),
                              QStringLiteral("{\"Status\":-2,\"Msg\":\"登录已过期,请重新登录\"}").toUtf8());
        break;
    case SimFault::NotJson:
        reply = SimReply::raw(200, QByteArrayLiteral("text/plain; charset=utf-8"),
                              QByteArrayLiteral("OK but not JSON"));
        break;
    case SimFault::Body:
        reply = SimReply::raw(fault.httpStatus, fault.contentType, fault.body);
        break;
    case SimFault::Hold:
        waitForRelease();
        reply = SimReply::raw(503, QByteArrayLiteral("text/plain"), QByteArrayLiteral("released"));
        break;
    case SimFault::HugeToken: {
        const QByteArray token(fault.size, 'T');
        const QByteArray result =
            request.route == QLatin1String("Account/gettoken.api")
                ? QByteArrayLiteral("\"") + token + QByteArrayLiteral("\"")
                : QByteArrayLiteral("{\"Token\":\"") + token +
                      QByteArrayLiteral(
                          "\",\"AccountContent\":{\"DVAID\":\"1\"},\"UserContent\":{\"UserId\":1}}");
        reply = SimReply::raw(200, QByteArrayLiteral("application/json; charset=utf-8"),
                              QByteArrayLiteral("{\"Status\":\"100\",\"Msg\":\"") +
                                  QStringLiteral("登录成功").toUtf8() + QByteArrayLiteral("\",\"Result\":") +
                                  result + QByteArrayLiteral("}"));
        break;
    }
    case SimFault::HoldThenAnswer: // answered by the route (handle)
    case SimFault::ActThenBody: // the route runs first (handle)
    case SimFault::ActThenHold:
    case SimFault::Huge:
    case SimFault::Drip:
        reply = SimReply::raw(200, QByteArrayLiteral("application/json; charset=utf-8"), QByteArray());
        break;
    }
    reply.refused = true;
    reply.note = QStringLiteral("injected fault");
    return reply;
}

void DealerSim::Private::handle(const httplib::Request &in, httplib::Response &out)
{
    SimRequest request;
    request.method = QByteArray::fromStdString(in.method);
    request.target = QByteArray::fromStdString(in.target);
    request.body = QByteArray::fromStdString(in.body);
    request.contentType = QByteArray::fromStdString(in.get_header_value("Content-Type"));
    for (const auto &[name, part] : in.files) {
        SimUpload upload{QString::fromStdString(name), QString::fromStdString(part.filename),
                         QString::fromStdString(part.content_type), QByteArray::fromStdString(part.content)};
        if (part.filename.empty())
            request.formItems.append({upload.name, QString::fromUtf8(upload.content)});
        request.uploads.append(upload);
    }

    SimReply reply;
    QString verdict;
    std::optional<SimFault> fault;
    if (!router.locate(request)) {
        reply = SimReply::raw(400, QByteArrayLiteral("text/plain; charset=utf-8"),
                              QByteArrayLiteral("bad request target"));
        verdict = QStringLiteral("refused");
        request.service = SimService::Root;
        request.route = QStringLiteral("?");
    } else {
        {
            std::lock_guard lock(hooksMutex);
            ++counts[request.route];
            ++total;
            SimRecordedRequest record;
            record.method = request.method;
            record.target = request.target;
            record.route = request.route;
            record.body = request.body;
            for (const auto &pair : SimCodec::splitPairs(
                     request.contentType.startsWith("application/x-www-form-urlencoded") ? request.body
                                                                                         : QByteArray())) {
                record.form.append(
                    {SimCodec::decodeText(pair.first).value_or(QString::fromLatin1(pair.first)),
                     SimCodec::decodeText(pair.second).value_or(QString::fromLatin1(pair.second))});
            }
            for (const auto &[name, value] : in.headers)
                record.headers.append({QString::fromStdString(name), QString::fromStdString(value)});
            record.valid = true;
            last = record;
            lastByRoute.insert(request.route, record);
            auto it = faults.find(request.route);
            if (it != faults.end() && !it->isEmpty()) {
                fault = it->takeFirst();
                if (it->isEmpty())
                    faults.erase(it);
            }
        }
        if (fault && fault->kind == SimFault::HoldThenAnswer) {
            // Late, but the route's own answer: nothing else of the request changes.
            waitForRelease();
            fault.reset();
        }
        if (fault && (fault->kind == SimFault::ActThenBody || fault->kind == SimFault::ActThenHold)) {
            // The service acts; only its answer is lost or spoilt on the way back.
            const SimReply acted = router.dispatch(request);
            if (fault->kind == SimFault::ActThenHold) {
                waitForRelease();
                reply = SimReply::raw(503, QByteArrayLiteral("text/plain"), QByteArrayLiteral("released"));
            } else {
                reply = SimReply::raw(fault->httpStatus, fault->contentType, fault->body);
            }
            reply.note = QStringLiteral("injected fault after the route acted (%1)")
                             .arg(acted.refused ? QStringLiteral("refused") : QStringLiteral("ok"));
            verdict = QStringLiteral("fault");
            fault.reset();
        } else if (fault) {
            reply = replyForFault(*fault, request);
            verdict = QStringLiteral("fault");
        } else {
            reply = router.dispatch(request);
            verdict = reply.refused ? QStringLiteral("refused") : QStringLiteral("ok");
        }
    }

    if (request.route != QLatin1String("?")) {
        std::lock_guard lock(hooksMutex);
        auto it = lastByRoute.find(request.route);
        if (it != lastByRoute.end())
            it->replyBody = reply.body;
        last.replyBody = reply.body;
    }
    out.status = reply.httpStatus;
    for (const auto &[name, value] : reply.headers)
        out.set_header(name.toStdString(), value.toStdString());
    if (!fault || !streamFault(*fault, out))
        out.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    log(verdict, request, reply);
}

bool DealerSim::Private::streamFault(const SimFault &fault, httplib::Response &out)
{
    if (fault.kind == SimFault::Huge) {
        // {"Status":"0","Msg":"xxxx...x"} of exactly `size` bytes, made piece by piece: the
        // service never holds it whole.
        const std::string head = "{\"Status\":\"0\",\"Msg\":\"";
        const std::string tail = "\"}";
        const size_t total = size_t(qMax<qint64>(fault.size, qint64(head.size() + tail.size())));
        out.set_content_provider(total, "application/json; charset=utf-8",
                                 [head, tail, total](size_t offset, size_t length, httplib::DataSink &sink) {
                                     std::string piece;
                                     const size_t end = qMin(total, offset + qMin<size_t>(length, 64 * 1024));
                                     piece.reserve(end - offset);
                                     for (size_t i = offset; i < end; ++i) {
                                         if (i < head.size())
                                             piece += head[i];
                                         else if (i >= total - tail.size())
                                             piece += tail[i - (total - tail.size())];
                                         else
                                             piece += 'x';
                                     }
                                     return sink.write(piece.data(), piece.size());
                                 });
        return true;
    }
    if (fault.kind == SimFault::Drip) {
        // The start of an envelope, then one byte each interval for as long as the connection
        // and the service last (releaseHeld() and stop() end it).
        quint64 generation = 0;
        {
            std::lock_guard lock(hooksMutex);
            generation = releaseGeneration;
        }
        const int interval = qMax(1, fault.intervalMs);
        out.set_chunked_content_provider(
            "application/json; charset=utf-8",
            [this, generation, interval](size_t offset, httplib::DataSink &sink) {
                if (offset == 0) {
                    static const char head[] = "{\"Status\":\"100\",\"Msg\":\"";
                    return sink.write(head, sizeof head - 1);
                }
                std::unique_lock lock(hooksMutex);
                if (heldChanged.wait_for(lock, std::chrono::milliseconds(interval),
                                         [&] { return releaseGeneration != generation; }))
                    return false;
                lock.unlock();
                return sink.is_writable() && sink.write("x", 1);
            });
        return true;
    }
    return false;
}

void DealerSim::Private::log(const QString &verdict, const SimRequest &request, const SimReply &reply)
{
    // Path only: the query and the form may carry the password or the token.
    QString line =
        QStringLiteral("%1 %2 %3 %4%5 -> %6")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODate), verdict,
                 QString::fromLatin1(request.method), SimRouter::basePath(request.service), request.route)
            .arg(reply.httpStatus);
    if (!reply.note.isEmpty())
        line += QStringLiteral(" \"%1\"").arg(reply.note);
    {
        std::lock_guard lock(hooksMutex);
        logLines.append(line);
        if (logLines.size() > LogLinesKept)
            logLines.remove(0, logLines.size() - LogLinesKept);
    }
    if (config.logToStderr) {
        const QByteArray text = (QStringLiteral("morvaline-sim ") + line + QLatin1Char('\n')).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    }
}

} // namespace sim
