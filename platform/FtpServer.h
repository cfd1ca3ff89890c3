#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

// An FTP server over one folder: the photo share lets a desktop's file manager list, fetch,
// store, rename and delete the album's photos with nothing but the address it is shown.
//
// What a peer can do is kept narrow, because anyone on the network may connect without a
// password: it listens on one given address only (never on every interface), serves only the
// given folder (see FtpFolder for the path rules), accepts only the commands a file manager
// needs, stores only photo names (".jpg", ".png") up to a size cap, admits a capped number of
// connections, bounds what a connection may make it hold (a command line is at most 4 KiB, and
// only a few lines may wait for a transfer), and opens active-mode data connections only to the
// address of the peer's own control connection.
//
// The control connections are served on the event loop of the thread that calls start();
// every data transfer runs on a worker thread, so neither waits for a file.
class FtpServer : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString folder; // the served folder; must exist
        QHostAddress address; // the one address to listen on (IPv4)
        quint16 port = 2121; // 0 picks a free port
        int maxConnections = 8;
        qint64 maxFileBytes = 64LL * 1024 * 1024; // the largest stored file
        int idleTimeoutMs = 5 * 60 * 1000; // a control connection silent this long is closed
        int dataTimeoutMs = 30 * 1000; // a data connection without progress this long fails
        // Command lines a peer may send ahead while a transfer waits or runs; one more closes
        // the connection (what waits is kept in memory until the transfer ends).
        int maxWaitingCommands = 16;
    };

    explicit FtpServer(QObject *parent = nullptr);
    ~FtpServer() override; // stops

    // Starts serving; false (with errorString()) when the folder or the address is unusable or
    // the port cannot be opened. Nothing keeps running after a failed start.
    bool start(const Options &options);
    // Closes the listener and every connection; a store in progress is dropped, not kept.
    void stop();

    bool isServing() const;
    QHostAddress serverAddress() const;
    quint16 serverPort() const;
    QString errorString() const;
    // Open control connections.
    int connectionCount() const;

Q_SIGNALS:
    // A peer stored, renamed or deleted a file of the folder.
    void filesChanged();
    // A connection was accepted or closed (connectionCount() changed).
    void connectionsChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
