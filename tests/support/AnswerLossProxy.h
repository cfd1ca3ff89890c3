#pragma once

// A loopback proxy between the application and the local service that can lose answers: it
// passes every request on and every answer back, except the answer to the next requests of a
// chosen route, which it takes from the service (the service has acted on the request) and then
// closes the application's connection without a byte of it.
//
//     SimHarness harness; ... harness.start(); harness.signIn();
//     AnswerLossProxy proxy(harness.port());
//     QVERIFY(proxy.start());               // the application now talks to the proxy
//     proxy.loseAnswers("dadibasic/AddOrUpdateDadi.api");
//     ... a send: the service gets it once, the application sees a closed connection ...
//     proxy.requestCount("dadibasic/AddOrUpdateDadi.api");
//
// HTTP/1.1 with Content-Length bodies (and chunked answers); one request at a time on a
// connection, as the application sends them. Main thread.
//
// The application mostly hears the closed connection at once; where the network layer does not
// pass it on, the request ends by its no-progress timeout, which the proxy sets short while it
// runs, and at the latest by its deadline (a loaded machine can keep a request making slow
// progress). A test waiting for a lost answer waits past both: lostAnswerWaitMs().

#include "core/ApiSettings.h"
#include "core/HttpRequest.h"
#include "platform/Settings.h"
#include "tests/support/Waits.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <optional>

class AnswerLossProxy
{
public:
    // The application's request timeout while the proxy runs (HttpRequest::setRequestTimeoutMs).
    static constexpr int AnswerLostWithinMs = 10000;
    // How long a test waits for a lost answer: the request's deadline (by which the application
    // ends any request, heard or not, AnswerLostWithinMs and less as a rule) and LongWaitMs for the
    // rest of the test's path.
    static int lostAnswerWaitMs()
    {
        return LongWaitMs + int(std::max<qint64>(AnswerLostWithinMs, ApiSettings::requestDeadlineMs()));
    }

    explicit AnswerLossProxy(quint16 servicePort) : m_servicePort(servicePort) { }
    ~AnswerLossProxy()
    {
        Settings::setOverride(Settings::DealerApiHost, QStringLiteral("127.0.0.1:%1").arg(m_servicePort));
        if (m_server.isListening())
            HttpRequest::sharedHttpRequest()->setRequestTimeoutMs(0);
        m_server.close();
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets)) {
            if (socket)
                socket->abort();
        }
    }
    AnswerLossProxy(const AnswerLossProxy &) = delete;
    AnswerLossProxy &operator=(const AnswerLossProxy &) = delete;

    // Listens on a free loopback port and points the application's dealer service at it.
    bool start()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            return false;
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                accept(client);
        });
        Settings::setOverride(Settings::DealerApiHost,
                              QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()));
        HttpRequest::sharedHttpRequest()->setRequestTimeoutMs(AnswerLostWithinMs);
        return true;
    }

    // The answers to the next `times` requests whose target contains `route` are lost.
    void loseAnswers(const QString &route, int times = 1) { m_lose[route] += times; }
    // Counts the requests of a route whose answers pass.
    void watch(const QString &route) { m_watched.append(route); }
    // Requests whose target contains `route` that reached the proxy.
    int requestCount(const QString &route) const { return m_counts.value(route); }
    // Connections the application opened to the proxy.
    int connections() const { return m_connections; }

private:
    struct Link
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> service;
        QByteArray fromClient;
        QByteArray fromService;
        bool loseThisAnswer = false;
        bool waitingForAnswer = false;
    };

    // The length of the first whole message of `buffer` (headers and body), or none yet.
    // `untilClose`: an answer without a length, whole only when its connection closes.
    static std::optional<qsizetype> messageLength(const QByteArray &buffer, bool *untilClose = nullptr)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        const qsizetype bodyStart = end + 4;
        const QByteArray head = buffer.left(end).toLower();
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.startsWith("content-length:")) {
                const qsizetype length = l.mid(15).trimmed().toLongLong();
                if (buffer.size() < bodyStart + length)
                    return std::nullopt;
                return bodyStart + length;
            }
            if (l.startsWith("transfer-encoding:") && l.contains("chunked")) {
                const qsizetype last = buffer.indexOf("\r\n0\r\n\r\n", bodyStart - 2);
                if (last < 0)
                    return std::nullopt;
                return last + 7;
            }
        }
        if (head.startsWith("get ") || head.startsWith("post ") || head.startsWith("http/1.1 204") ||
            head.startsWith("http/1.1 304"))
            return bodyStart; // no body
        if (untilClose)
            *untilClose = true;
        return std::nullopt;
    }

    void accept(QTcpSocket *client)
    {
        ++m_connections;
        auto link = std::make_shared<Link>();
        link->client = client;
        m_sockets.append(client);
        auto *service = new QTcpSocket(client);
        link->service = service;
        m_sockets.append(service);
        service->connectToHost(QHostAddress::LocalHost, m_servicePort);
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, link] {
            link->fromClient += link->client->readAll();
            passRequest(link);
        });
        QObject::connect(service, &QTcpSocket::connected, service, [this, link] { passRequest(link); });
        QObject::connect(service, &QTcpSocket::readyRead, service, [this, link] {
            link->fromService += link->service->readAll();
            passAnswer(link, false);
        });
        QObject::connect(service, &QTcpSocket::disconnected, service,
                         [this, link] { passAnswer(link, true); });
        QObject::connect(client, &QTcpSocket::disconnected, client, [client] { client->deleteLater(); });
    }

    void passRequest(const std::shared_ptr<Link> &link)
    {
        if (link->waitingForAnswer || !link->service ||
            link->service->state() != QAbstractSocket::ConnectedState)
            return;
        const std::optional<qsizetype> length = messageLength(link->fromClient);
        if (!length)
            return;
        const QByteArray request = link->fromClient.left(*length);
        link->fromClient.remove(0, *length);
        const qsizetype lineEnd = request.indexOf("\r\n");
        const QString target = QString::fromLatin1(request.left(lineEnd));
        link->loseThisAnswer = false;
        for (auto it = m_lose.begin(); it != m_lose.end(); ++it) {
            if (target.contains(it.key()) && it.value() > 0) {
                --it.value();
                link->loseThisAnswer = true;
            }
        }
        QStringList routes = m_watched;
        routes.append(m_lose.keys());
        routes.removeDuplicates();
        for (const QString &route : std::as_const(routes)) {
            if (target.contains(route))
                ++m_counts[route];
        }
        link->waitingForAnswer = true;
        link->service->write(request);
    }

    void passAnswer(const std::shared_ptr<Link> &link, bool serviceClosed)
    {
        if (!link->waitingForAnswer) {
            // The service closed an idle connection: so does the proxy.
            if (serviceClosed && link->client)
                link->client->disconnectFromHost();
            return;
        }
        bool untilClose = false;
        std::optional<qsizetype> length = messageLength(link->fromService, &untilClose);
        if (!length && untilClose && serviceClosed)
            length = link->fromService.size();
        if (!length)
            return;
        const QByteArray answer = link->fromService.left(*length);
        link->fromService.remove(0, *length);
        link->waitingForAnswer = false;
        if (!link->client)
            return;
        if (link->loseThisAnswer) {
            // The service has acted; the application hears nothing but the connection closing.
            link->client->disconnectFromHost();
            if (link->service)
                link->service->disconnectFromHost();
            return;
        }
        link->client->write(answer);
        if (serviceClosed)
            link->client->disconnectFromHost();
        else
            passRequest(link);
    }

    quint16 m_servicePort;
    QTcpServer m_server;
    QHash<QString, int> m_lose;
    QHash<QString, int> m_counts;
    QStringList m_watched;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_connections = 0;
};
