#pragma once

#include "FtpFolder.h"
#include "FtpServer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

#include <memory>

class FtpTransfer;
class QTcpSocket;
class QThreadPool;
class QTimer;

// The listener of one passive-mode data connection: it takes the first connection that comes
// from the session's peer and refuses any other.
class FtpDataListener : public QTcpServer
{
    Q_OBJECT
public:
    FtpDataListener(const QHostAddress &peer, QObject *parent);
    ~FtpDataListener() override;
    // The accepted descriptor, handed over once (-1 when none came yet).
    int takeDescriptor();

Q_SIGNALS:
    void accepted();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QHostAddress m_peer;
    int m_descriptor = -1;
};

// One control connection of the photo share: reads the peer's commands, answers them and runs
// their data transfers (FtpTransfer) on the server's worker pool.
class FtpSession : public QObject
{
    Q_OBJECT
public:
    FtpSession(QTcpSocket *control, const FtpServer::Options &options, const FtpFolder &folder,
               QThreadPool *pool, QObject *parent);
    ~FtpSession() override;

Q_SIGNALS:
    void filesChanged();
    void finished();

private:
    void readCommands();
    void handleLine(const QByteArray &raw);
    void execute(const QString &verb, const QString &argument);
    void reply(int code, const QString &text);
    void replyMultiline(int code, const QStringList &lines, const QString &last);
    void closeConnection();
    bool isBusy() const;
    void restartIdleTimer();

    // Commands.
    void changeDirectory(const QString &argument);
    void enterPassive(bool extended, const QString &argument);
    void setActive(bool extended, const QString &argument);
    void list(const QString &argument, FtpFolder::ListStyle style);
    void machineListOne(const QString &argument);
    void retrieve(const QString &argument);
    void store(const QString &argument);
    void remove(const QString &argument);
    void renameFrom(const QString &argument);
    void renameTo(const QString &argument);
    void size(const QString &argument);
    void modificationTime(const QString &argument);
    void abort();

    // Data transfers.
    void beginTransfer(const std::shared_ptr<FtpTransfer> &transfer, const QString &opening);
    void launchWaitingTransfer();
    void transferFinished();
    void resetDataChannel();
    QString resolved(const QString &argument) const;

    QTcpSocket *m_control;
    FtpServer::Options m_options;
    FtpFolder m_folder;
    QThreadPool *m_pool;
    QHostAddress m_peer;
    QHostAddress m_local;
    QTimer *m_idleTimer;
    QByteArray m_buffer;
    QList<QByteArray> m_queued; // commands that came during a transfer
    bool m_closing = false;

    bool m_userGiven = false;
    bool m_loggedIn = false;
    QString m_cwd = QStringLiteral("/");
    qint64 m_restartOffset = 0;
    QString m_renameFrom; // real path
    bool m_extendedOnly = false; // after "EPSV ALL"

    QPointer<FtpDataListener> m_listener;
    QHostAddress m_activeAddress;
    quint16 m_activePort = 0;

    std::shared_ptr<FtpTransfer> m_waiting; // waiting for its passive connection
    QString m_waitingOpening;
    QTimer *m_acceptTimer;
    std::shared_ptr<FtpTransfer> m_transfer; // running
    bool m_aborting = false;
};
