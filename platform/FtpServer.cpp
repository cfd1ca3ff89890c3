#include "FtpServer.h"

#include "FtpFolder.h"
#include "FtpSession.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>

struct FtpServer::Private
{
    Options options;
    std::unique_ptr<FtpFolder> folder;
    QPointer<QTcpServer> listener;
    QList<QPointer<FtpSession>> sessions;
    QThreadPool pool;
    QString error;
};

FtpServer::FtpServer(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) { }

FtpServer::~FtpServer()
{
    stop();
}

bool FtpServer::start(const Options &options)
{
    stop();
    d->error.clear();
    auto folder = std::make_unique<FtpFolder>(options.folder);
    if (!folder->isValid()) {
        d->error = tr("The folder %1 does not exist.").arg(options.folder);
        return false;
    }
    bool isIpv4 = false;
    options.address.toIPv4Address(&isIpv4);
    if (!isIpv4 || options.address == QHostAddress(QHostAddress::AnyIPv4)) {
        d->error = tr("No network address to serve on.");
        return false;
    }
    auto *listener = new QTcpServer(this);
    if (!listener->listen(options.address, options.port)) {
        d->error = listener->errorString();
        delete listener;
        return false;
    }
    d->options = options;
    d->folder = std::move(folder);
    d->listener = listener;
    d->pool.setMaxThreadCount(std::max(1, options.maxConnections));
    connect(listener, &QTcpServer::newConnection, this, [this] {
        while (d->listener && d->listener->hasPendingConnections()) {
            QTcpSocket *socket = d->listener->nextPendingConnection();
            d->sessions.removeAll(nullptr);
            if (d->sessions.size() >= d->options.maxConnections) {
                socket->write("421 Too many connections, try again later.\r\n");
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                socket->disconnectFromHost();
                continue;
            }
            auto *session = new FtpSession(socket, d->options, *d->folder, &d->pool, this);
            connect(session, &FtpSession::filesChanged, this, &FtpServer::filesChanged);
            connect(session, &FtpSession::finished, this, [this, session] {
                d->sessions.removeAll(session);
                session->deleteLater();
                Q_EMIT connectionsChanged();
            });
            d->sessions.append(session);
            Q_EMIT connectionsChanged();
        }
    });
    return true;
}

void FtpServer::stop()
{
    if (d->listener) {
        d->listener->close();
        delete d->listener;
    }
    const auto sessions = std::exchange(d->sessions, {});
    for (const QPointer<FtpSession> &session : sessions)
        delete session.data(); // cancels its transfer; a partial store is removed by the worker
    d->folder.reset();
    if (!sessions.isEmpty())
        Q_EMIT connectionsChanged();
}

bool FtpServer::isServing() const
{
    return d->listener && d->listener->isListening();
}

QHostAddress FtpServer::serverAddress() const
{
    return isServing() ? d->listener->serverAddress() : QHostAddress();
}

quint16 FtpServer::serverPort() const
{
    return isServing() ? d->listener->serverPort() : 0;
}

QString FtpServer::errorString() const
{
    return d->error;
}

int FtpServer::connectionCount() const
{
    int count = 0;
    for (const QPointer<FtpSession> &session : d->sessions)
        count += session ? 1 : 0;
    return count;
}
