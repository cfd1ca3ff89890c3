#include "FtpSession.h"

#include "FtpTransfer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr qsizetype kMaxLine = 4096;
// What the control socket reads ahead of the commands: past it the peer waits (TCP flow
// control) until the session has taken what came.
constexpr qint64 kReadAhead = 4 * kMaxLine;
constexpr int kAcceptTimeoutMs = 10000;

// Commands served; anything else is answered 502 and does nothing.
const QStringList &allowedCommands()
{
    static const QStringList list = {
        QStringLiteral("ABOR"), QStringLiteral("ALLO"), QStringLiteral("CDUP"), QStringLiteral("CWD"),
        QStringLiteral("DELE"), QStringLiteral("EPRT"), QStringLiteral("EPSV"), QStringLiteral("FEAT"),
        QStringLiteral("HELP"), QStringLiteral("LIST"), QStringLiteral("MDTM"), QStringLiteral("MLSD"),
        QStringLiteral("MLST"), QStringLiteral("MODE"), QStringLiteral("NLST"), QStringLiteral("NOOP"),
        QStringLiteral("OPTS"), QStringLiteral("PASS"), QStringLiteral("PASV"), QStringLiteral("PORT"),
        QStringLiteral("PWD"),  QStringLiteral("QUIT"), QStringLiteral("REST"), QStringLiteral("RETR"),
        QStringLiteral("RNFR"), QStringLiteral("RNTO"), QStringLiteral("SIZE"), QStringLiteral("STOR"),
        QStringLiteral("STRU"), QStringLiteral("SYST"), QStringLiteral("TYPE"), QStringLiteral("USER"),
        QStringLiteral("XCUP"), QStringLiteral("XCWD"), QStringLiteral("XPWD"),
    };
    return list;
}

// Commands a peer may send before it logged in.
bool allowedBeforeLogin(const QString &verb)
{
    static const QStringList list = {QStringLiteral("USER"), QStringLiteral("PASS"), QStringLiteral("QUIT"),
                                     QStringLiteral("NOOP"), QStringLiteral("FEAT"), QStringLiteral("SYST"),
                                     QStringLiteral("OPTS"), QStringLiteral("HELP")};
    return list.contains(verb);
}

// Commands answered while a transfer runs; the others wait for its end.
bool allowedDuringTransfer(const QString &verb)
{
    return verb == QStringLiteral("ABOR") || verb == QStringLiteral("QUIT") || verb == QStringLiteral("NOOP");
}

quint32 ipv4(const QHostAddress &address)
{
    bool ok = false;
    const quint32 value = address.toIPv4Address(&ok);
    return ok ? value : 0;
}

bool sameHost(const QHostAddress &a, const QHostAddress &b)
{
    const quint32 x = ipv4(a);
    return x != 0 && x == ipv4(b);
}

// Drops Telnet commands (IAC and the byte after it) that some clients put before ABOR.
QByteArray withoutTelnet(const QByteArray &line)
{
    if (!line.contains('\xFF'))
        return line;
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '\xFF') {
            ++i;
            continue;
        }
        out += line.at(i);
    }
    return out;
}

QString quotedPath(const QString &path)
{
    QString out = path;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}
} // namespace

FtpDataListener::FtpDataListener(const QHostAddress &peer, QObject *parent) : QTcpServer(parent), m_peer(peer)
{
    setMaxPendingConnections(1);
}

FtpDataListener::~FtpDataListener()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int FtpDataListener::takeDescriptor()
{
    const int fd = m_descriptor;
    m_descriptor = -1;
    return fd;
}

void FtpDataListener::incomingConnection(qintptr descriptor)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    QHostAddress from;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&storage), &length) == 0)
        from.setAddress(reinterpret_cast<const sockaddr *>(&storage));
    // Only the peer that asked for this connection may open it, and only once.
    if (m_descriptor >= 0 || !sameHost(from, m_peer)) {
        ::close(int(descriptor));
        return;
    }
    m_descriptor = int(descriptor);
    close(); // stop listening
    Q_EMIT accepted();
}

FtpSession::FtpSession(QTcpSocket *control, const FtpServer::Options &options, const FtpFolder &folder,
                       QThreadPool *pool, QObject *parent)
    : QObject(parent), m_control(control), m_options(options), m_folder(folder), m_pool(pool),
      m_peer(control->peerAddress()), m_local(control->localAddress()), m_idleTimer(new QTimer(this)),
      m_acceptTimer(new QTimer(this))
{
    m_control->setParent(this);
    m_control->setReadBufferSize(kReadAhead);
    m_control->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // An urgent byte (ftplib sends ABOR that way) stays in the command stream.
    const int on = 1;
    ::setsockopt(int(m_control->socketDescriptor()), SOL_SOCKET, SO_OOBINLINE, &on, sizeof on);

    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        if (isBusy()) {
            restartIdleTimer();
            return;
        }
        reply(421, QStringLiteral("Timeout: closing the connection."));
        closeConnection();
    });
    m_acceptTimer->setSingleShot(true);
    connect(m_acceptTimer, &QTimer::timeout, this, [this] {
        if (!m_waiting)
            return;
        m_waiting.reset();
        resetDataChannel();
        reply(425, QStringLiteral("Can't open data connection."));
        const QList<QByteArray> queued = std::exchange(m_queued, {});
        for (const QByteArray &line : queued)
            handleLine(line);
    });
    connect(m_control, &QTcpSocket::readyRead, this, &FtpSession::readCommands);
    connect(m_control, &QTcpSocket::disconnected, this, [this] {
        m_closing = true;
        Q_EMIT finished();
    });
    restartIdleTimer();
    reply(220, QStringLiteral("Photo share ready."));
}

FtpSession::~FtpSession()
{
    for (const auto &transfer : {m_transfer, m_waiting}) {
        if (!transfer)
            continue;
        transfer->detach();
        transfer->cancel();
        if (transfer->acceptedDescriptor >= 0 && transfer == m_waiting) {
            ::close(transfer->acceptedDescriptor);
            transfer->acceptedDescriptor = -1;
        }
    }
}

bool FtpSession::isBusy() const
{
    return m_transfer || m_waiting;
}

void FtpSession::restartIdleTimer()
{
    m_idleTimer->start(m_options.idleTimeoutMs);
}

void FtpSession::reply(int code, const QString &text)
{
    if (m_closing)
        return;
    m_control->write(QString::number(code).toLatin1() + ' ' + text.toUtf8() + "\r\n");
}

void FtpSession::replyMultiline(int code, const QStringList &lines, const QString &last)
{
    if (m_closing)
        return;
    QByteArray out = QString::number(code).toLatin1() + '-' + lines.value(0).toUtf8() + "\r\n";
    for (qsizetype i = 1; i < lines.size(); ++i)
        out += ' ' + lines.at(i).toUtf8() + "\r\n";
    out += QString::number(code).toLatin1() + ' ' + last.toUtf8() + "\r\n";
    m_control->write(out);
}

void FtpSession::closeConnection()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_transfer)
        m_transfer->cancel();
    m_control->disconnectFromHost(); // sends what is queued, then closes
    if (m_control->state() == QAbstractSocket::UnconnectedState)
        Q_EMIT finished();
}

void FtpSession::readCommands()
{
    // Memory stays bounded whatever the peer sends: at most kReadAhead bytes come per read,
    // a line is at most kMaxLine bytes, and at most maxWaitingCommands lines wait.
    m_buffer += m_control->readAll();
    while (!m_closing) {
        const qsizetype end = m_buffer.indexOf('\n');
        if ((end < 0 ? m_buffer.size() : end) > kMaxLine) {
            reply(500, QStringLiteral("Command line too long."));
            closeConnection();
            return;
        }
        if (end < 0)
            return;
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        line = withoutTelnet(line);
        if (line.isEmpty())
            continue;
        restartIdleTimer();
        if (isBusy()) {
            const QByteArray verb = line.left(4).toUpper();
            if (!allowedDuringTransfer(QString::fromLatin1(verb).trimmed())) {
                if (m_queued.size() >= m_options.maxWaitingCommands) {
                    reply(421, QStringLiteral("Too many commands waiting for the transfer; closing."));
                    closeConnection();
                    return;
                }
                m_queued.append(line);
                continue;
            }
        }
        handleLine(line);
    }
}

void FtpSession::handleLine(const QByteArray &raw)
{
    if (m_closing)
        return;
    if (isBusy() && !allowedDuringTransfer(QString::fromLatin1(raw.left(4).toUpper()).trimmed())) {
        m_queued.append(raw);
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString line = utf8(raw);
    if (utf8.hasError()) {
        reply(501, QStringLiteral("File names must be sent in UTF-8."));
        return;
    }
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString verb = (space < 0 ? line : line.left(space)).toUpper();
    const QString argument = space < 0 ? QString() : line.mid(space + 1);
    execute(verb, argument);
}

void FtpSession::execute(const QString &verb, const QString &argument)
{
    if (!allowedCommands().contains(verb)) {
        reply(502, QStringLiteral("Command not implemented."));
        return;
    }
    if (!m_loggedIn && !allowedBeforeLogin(verb)) {
        reply(530, QStringLiteral("Please login with USER and PASS."));
        return;
    }
    // A restart offset counts for the very next command only.
    const qint64 restartOffset = std::exchange(m_restartOffset, 0);
    // A rename's second half must come right after its first.
    const QString pendingRename = std::exchange(m_renameFrom, QString());

    if (verb == QStringLiteral("USER")) {
        m_userGiven = true;
        m_loggedIn = false;
        reply(331, QStringLiteral("Any password will do."));
    } else if (verb == QStringLiteral("PASS")) {
        if (!m_userGiven) {
            reply(503, QStringLiteral("Login with USER first."));
            return;
        }
        m_loggedIn = true;
        reply(230, QStringLiteral("Login successful."));
    } else if (verb == QStringLiteral("QUIT")) {
        reply(221, QStringLiteral("Goodbye."));
        closeConnection();
    } else if (verb == QStringLiteral("NOOP")) {
        reply(200, QStringLiteral("NOOP ok."));
    } else if (verb == QStringLiteral("SYST")) {
        reply(215, QStringLiteral("UNIX Type: L8"));
    } else if (verb == QStringLiteral("FEAT")) {
        replyMultiline(211,
                       {QStringLiteral("Features:"), QStringLiteral("EPRT"), QStringLiteral("EPSV"),
                        QStringLiteral("MDTM"), QStringLiteral("MLST type*;size*;modify*;"),
                        QStringLiteral("PASV"), QStringLiteral("REST STREAM"), QStringLiteral("SIZE"),
                        QStringLiteral("TVFS"), QStringLiteral("UTF8")},
                       QStringLiteral("End"));
    } else if (verb == QStringLiteral("HELP")) {
        replyMultiline(214,
                       {QStringLiteral("The following commands are recognized:"),
                        allowedCommands().join(QLatin1Char(' '))},
                       QStringLiteral("Help OK."));
    } else if (verb == QStringLiteral("OPTS")) {
        const QString option = argument.trimmed().toUpper();
        if (option == QStringLiteral("UTF8 ON") || option == QStringLiteral("UTF8"))
            reply(200, QStringLiteral("Always in UTF8 mode."));
        else if (option.startsWith(QStringLiteral("MLST")))
            reply(200, QStringLiteral("MLST OPTS type;size;modify;"));
        else
            reply(501, QStringLiteral("Option not understood."));
    } else if (verb == QStringLiteral("PWD") || verb == QStringLiteral("XPWD")) {
        reply(257, quotedPath(m_cwd) + QStringLiteral(" is the current directory"));
    } else if (verb == QStringLiteral("CWD") || verb == QStringLiteral("XCWD")) {
        changeDirectory(argument);
    } else if (verb == QStringLiteral("CDUP") || verb == QStringLiteral("XCUP")) {
        changeDirectory(QStringLiteral(".."));
    } else if (verb == QStringLiteral("TYPE")) {
        const QString type = argument.trimmed().toUpper();
        // Files go as they are in either type; ASCII listings are CRLF text anyway.
        if (type == QStringLiteral("I") || type == QStringLiteral("L 8"))
            reply(200, QStringLiteral("Switching to Binary mode."));
        else if (type == QStringLiteral("A") || type == QStringLiteral("A N"))
            reply(200, QStringLiteral("Switching to ASCII mode."));
        else
            reply(504, QStringLiteral("Type not supported."));
    } else if (verb == QStringLiteral("MODE")) {
        if (argument.trimmed().toUpper() == QStringLiteral("S"))
            reply(200, QStringLiteral("Mode set to S."));
        else
            reply(504, QStringLiteral("Only stream mode is supported."));
    } else if (verb == QStringLiteral("STRU")) {
        if (argument.trimmed().toUpper() == QStringLiteral("F"))
            reply(200, QStringLiteral("Structure set to F."));
        else
            reply(504, QStringLiteral("Only file structure is supported."));
    } else if (verb == QStringLiteral("ALLO")) {
        reply(202, QStringLiteral("ALLO command ignored."));
    } else if (verb == QStringLiteral("PASV")) {
        enterPassive(false, argument);
    } else if (verb == QStringLiteral("EPSV")) {
        enterPassive(true, argument);
    } else if (verb == QStringLiteral("PORT")) {
        setActive(false, argument);
    } else if (verb == QStringLiteral("EPRT")) {
        setActive(true, argument);
    } else if (verb == QStringLiteral("LIST")) {
        list(argument, FtpFolder::UnixList);
    } else if (verb == QStringLiteral("NLST")) {
        list(argument, FtpFolder::NameList);
    } else if (verb == QStringLiteral("MLSD")) {
        list(argument, FtpFolder::MachineList);
    } else if (verb == QStringLiteral("MLST")) {
        machineListOne(argument);
    } else if (verb == QStringLiteral("REST")) {
        bool ok = false;
        const qint64 offset = argument.trimmed().toLongLong(&ok);
        if (!ok || offset < 0) {
            reply(501, QStringLiteral("Invalid restart position."));
            return;
        }
        m_restartOffset = offset;
        reply(350, QStringLiteral("Restart position accepted (%1).").arg(offset));
    } else if (verb == QStringLiteral("RETR")) {
        m_restartOffset = restartOffset;
        retrieve(argument);
    } else if (verb == QStringLiteral("STOR")) {
        if (restartOffset > 0) {
            reply(554, QStringLiteral("Resuming a store is not supported."));
            return;
        }
        store(argument);
    } else if (verb == QStringLiteral("DELE")) {
        remove(argument);
    } else if (verb == QStringLiteral("RNFR")) {
        renameFrom(argument);
    } else if (verb == QStringLiteral("RNTO")) {
        m_renameFrom = pendingRename;
        renameTo(argument);
        m_renameFrom.clear();
    } else if (verb == QStringLiteral("SIZE")) {
        size(argument);
    } else if (verb == QStringLiteral("MDTM")) {
        modificationTime(argument);
    } else if (verb == QStringLiteral("ABOR")) {
        abort();
    }
}

QString FtpSession::resolved(const QString &argument) const
{
    return FtpFolder::resolve(m_cwd, argument);
}

void FtpSession::changeDirectory(const QString &argument)
{
    const QString path = resolved(argument.isEmpty() ? QStringLiteral("/") : argument);
    if (path.isEmpty() || m_folder.existing(path, FtpFolder::Directory).isEmpty()) {
        reply(550, QStringLiteral("Failed to change directory."));
        return;
    }
    m_cwd = path;
    reply(250, QStringLiteral("Directory successfully changed."));
}

void FtpSession::resetDataChannel()
{
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
    }
    m_listener.clear();
    m_activeAddress.clear();
    m_activePort = 0;
}

void FtpSession::enterPassive(bool extended, const QString &argument)
{
    const QString option = argument.trimmed().toUpper();
    if (extended && option == QStringLiteral("ALL")) {
        m_extendedOnly = true;
        reply(200, QStringLiteral("EPSV ALL ok."));
        return;
    }
    if (extended && !option.isEmpty() && option != QStringLiteral("1")) {
        reply(522, QStringLiteral("Network protocol not supported, use (1)"));
        return;
    }
    if (!extended && m_extendedOnly) {
        reply(501, QStringLiteral("Only EPSV after EPSV ALL."));
        return;
    }
    resetDataChannel();
    auto *listener = new FtpDataListener(m_peer, this);
    // The data connection listens on the address the control connection came to: the one
    // address the server was given.
    if (!listener->listen(m_local, 0)) {
        delete listener;
        reply(425, QStringLiteral("Can't open passive connection."));
        return;
    }
    m_listener = listener;
    connect(listener, &FtpDataListener::accepted, this, &FtpSession::launchWaitingTransfer);
    const quint16 port = listener->serverPort();
    if (extended) {
        reply(229, QStringLiteral("Entering Extended Passive Mode (|||%1|)").arg(port));
        return;
    }
    const quint32 ip = ipv4(m_local);
    reply(227, QStringLiteral("Entering Passive Mode (%1,%2,%3,%4,%5,%6).")
                   .arg((ip >> 24) & 0xFF)
                   .arg((ip >> 16) & 0xFF)
                   .arg((ip >> 8) & 0xFF)
                   .arg(ip & 0xFF)
                   .arg(port >> 8)
                   .arg(port & 0xFF));
}

void FtpSession::setActive(bool extended, const QString &argument)
{
    if (m_extendedOnly) {
        reply(501, QStringLiteral("Only EPSV after EPSV ALL."));
        return;
    }
    QHostAddress address;
    int port = -1;
    if (extended) {
        // |1|192.168.1.2|5282|
        const QString text = argument.trimmed();
        const QStringList parts = text.size() > 1 ? text.split(text.at(0)) : QStringList();
        if (parts.size() == 5 && parts.at(1) == QStringLiteral("1")) {
            address = QHostAddress(parts.at(2));
            bool ok = false;
            port = parts.at(3).toInt(&ok);
            if (!ok)
                port = -1;
        } else if (parts.size() == 5) {
            reply(522, QStringLiteral("Network protocol not supported, use (1)"));
            return;
        }
    } else {
        const QStringList parts = argument.trimmed().split(QLatin1Char(','));
        bool ok = parts.size() == 6;
        int numbers[6] = {};
        for (int i = 0; ok && i < 6; ++i) {
            numbers[i] = parts.at(i).trimmed().toInt(&ok);
            ok = ok && numbers[i] >= 0 && numbers[i] <= 255;
        }
        if (ok) {
            address = QHostAddress(quint32(numbers[0]) << 24 | quint32(numbers[1]) << 16 |
                                   quint32(numbers[2]) << 8 | quint32(numbers[3]));
            port = numbers[4] * 256 + numbers[5];
        }
    }
    if (address.isNull() || port < 0 || port > 65535) {
        reply(501, QStringLiteral("Illegal PORT command."));
        return;
    }
    // A data connection goes only back to the peer itself, never to a privileged port: the
    // share must not be usable to reach other machines or services.
    if (!sameHost(address, m_peer) || port < 1024) {
        reply(500, QStringLiteral("Illegal PORT command: only your own address is allowed."));
        return;
    }
    resetDataChannel();
    m_activeAddress = address;
    m_activePort = quint16(port);
    reply(200, QStringLiteral("PORT command successful. Consider using PASV."));
}

void FtpSession::list(const QString &argument, FtpFolder::ListStyle style)
{
    // "LIST -la" and similar: the options of ls are not ours to honour.
    QString target = argument.trimmed();
    while (target.startsWith(QLatin1Char('-'))) {
        const qsizetype space = target.indexOf(QLatin1Char(' '));
        target = space < 0 ? QString() : target.mid(space + 1).trimmed();
    }
    const QString path = resolved(target.isEmpty() ? QStringLiteral(".") : target);
    const QString real = path.isEmpty() ? QString() : m_folder.existing(path, FtpFolder::AnyEntry);
    if (real.isEmpty() || (style == FtpFolder::MachineList && !QFileInfo(real).isDir())) {
        reply(550, QStringLiteral("No such directory."));
        return;
    }
    auto transfer = std::make_shared<FtpTransfer>();
    transfer->kind = FtpTransfer::SendBytes;
    const FtpFolder folder = m_folder;
    transfer->makeBytes = [folder, real, style] {
        return folder.listing(real, style, QDateTime::currentDateTime());
    };
    beginTransfer(transfer, QStringLiteral("Here comes the directory listing."));
}

void FtpSession::machineListOne(const QString &argument)
{
    const QString path = resolved(argument.trimmed().isEmpty() ? QStringLiteral(".") : argument);
    const QString real = path.isEmpty() ? QString() : m_folder.existing(path, FtpFolder::AnyEntry);
    if (real.isEmpty()) {
        reply(550, QStringLiteral("No such file or directory."));
        return;
    }
    const QString facts = QString::fromUtf8(FtpFolder::facts(real, path)).trimmed();
    replyMultiline(250, {QStringLiteral("Listing ") + path, facts}, QStringLiteral("End"));
}

void FtpSession::retrieve(const QString &argument)
{
    const qint64 offset = std::exchange(m_restartOffset, 0);
    const QString path = resolved(argument);
    const QString real = path.isEmpty() ? QString() : m_folder.existing(path, FtpFolder::File);
    if (real.isEmpty()) {
        reply(550, QStringLiteral("Failed to open file."));
        return;
    }
    auto transfer = std::make_shared<FtpTransfer>();
    transfer->kind = FtpTransfer::SendFile;
    transfer->path = real;
    transfer->offset = offset;
    const QFileInfo info(real);
    beginTransfer(transfer, QStringLiteral("Opening BINARY mode data connection for %1 (%2 bytes).")
                                .arg(info.fileName())
                                .arg(info.size()));
}

void FtpSession::store(const QString &argument)
{
    const QString path = resolved(argument);
    const QString target = path.isEmpty() ? QString() : m_folder.creatable(path);
    if (target.isEmpty()) {
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (!path.isEmpty() && !FtpFolder::isStorableName(name))
            reply(553, QStringLiteral("Only photos named *.jpg or *.png can be stored."));
        else
            reply(553, QStringLiteral("Could not create file."));
        return;
    }
    auto transfer = std::make_shared<FtpTransfer>();
    transfer->kind = FtpTransfer::ReceiveFile;
    transfer->path = target;
    transfer->maxBytes = m_options.maxFileBytes;
    beginTransfer(transfer, QStringLiteral("Ok to send data."));
}

void FtpSession::remove(const QString &argument)
{
    const QString path = resolved(argument);
    const QString real = path.isEmpty() ? QString() : m_folder.existing(path, FtpFolder::File);
    // The entry itself must be a file of the folder: a link is not followed to its target.
    if (real.isEmpty() || QFileInfo(m_folder.rootPath() + path).isSymLink()) {
        reply(550, QStringLiteral("Delete operation failed."));
        return;
    }
    if (::unlink(QFile::encodeName(real).constData()) != 0) {
        reply(550, QStringLiteral("Delete operation failed."));
        return;
    }
    reply(250, QStringLiteral("Delete operation successful."));
    Q_EMIT filesChanged();
}

void FtpSession::renameFrom(const QString &argument)
{
    const QString path = resolved(argument);
    const QString real = path.isEmpty() ? QString() : m_folder.existing(path, FtpFolder::File);
    if (real.isEmpty() || QFileInfo(m_folder.rootPath() + path).isSymLink()) {
        reply(550, QStringLiteral("RNFR command failed."));
        return;
    }
    m_renameFrom = real;
    reply(350, QStringLiteral("Ready for RNTO."));
}

void FtpSession::renameTo(const QString &argument)
{
    if (m_renameFrom.isEmpty()) {
        reply(503, QStringLiteral("RNFR required first."));
        return;
    }
    const QString path = resolved(argument);
    const QString target = path.isEmpty() ? QString() : m_folder.creatable(path);
    if (target.isEmpty()) {
        reply(553, QStringLiteral("Rename refused: only *.jpg or *.png names inside the album."));
        return;
    }
    // A rename never replaces another photo.
    if (QFileInfo::exists(target) && target != m_renameFrom) {
        reply(553, QStringLiteral("Rename refused: a file of that name exists."));
        return;
    }
    if (::rename(QFile::encodeName(m_renameFrom).constData(), QFile::encodeName(target).constData()) != 0) {
        reply(550, QStringLiteral("Rename failed."));
        return;
    }
    reply(250, QStringLiteral("Rename successful."));
    Q_EMIT filesChanged();
}

void FtpSession::size(const QString &argument)
{
    const QString path = resolved(argument);
    const QString real = path.isEmpty() ? QString() : m_folder.existing(path, FtpFolder::File);
    if (real.isEmpty()) {
        reply(550, QStringLiteral("Could not get file size."));
        return;
    }
    reply(213, QString::number(QFileInfo(real).size()));
}

void FtpSession::modificationTime(const QString &argument)
{
    const QString path = resolved(argument);
    const QString real = path.isEmpty() ? QString() : m_folder.existing(path, FtpFolder::File);
    if (real.isEmpty()) {
        reply(550, QStringLiteral("Could not get file modification time."));
        return;
    }
    reply(213, QFileInfo(real).lastModified().toUTC().toString(QStringLiteral("yyyyMMddHHmmss")));
}

void FtpSession::abort()
{
    if (m_transfer) {
        m_aborting = true;
        m_transfer->cancel();
        return; // answered when the transfer has ended
    }
    if (m_waiting) {
        m_waiting.reset();
        m_acceptTimer->stop();
        resetDataChannel();
        reply(426, QStringLiteral("Connection closed; transfer aborted."));
        reply(226, QStringLiteral("ABOR successful."));
        return;
    }
    reply(225, QStringLiteral("No transfer to ABOR."));
}

void FtpSession::beginTransfer(const std::shared_ptr<FtpTransfer> &transfer, const QString &opening)
{
    transfer->stallTimeoutMs = m_options.dataTimeoutMs;
    transfer->localAddress = m_local;
    if (m_listener) {
        m_waiting = transfer;
        m_waitingOpening = opening;
        m_acceptTimer->start(kAcceptTimeoutMs);
        launchWaitingTransfer(); // at once when the peer connected already
        return;
    }
    if (m_activePort == 0) {
        reply(425, QStringLiteral("Use PORT or PASV first."));
        return;
    }
    transfer->peerAddress = m_activeAddress;
    transfer->peerPort = m_activePort;
    m_waiting = transfer;
    m_waitingOpening = opening;
    launchWaitingTransfer();
}

void FtpSession::launchWaitingTransfer()
{
    if (!m_waiting)
        return;
    std::shared_ptr<FtpTransfer> transfer = m_waiting;
    if (m_listener) {
        const int fd = m_listener->takeDescriptor();
        if (fd < 0)
            return; // wait for the peer's connection
        transfer->acceptedDescriptor = fd;
    }
    m_waiting.reset();
    m_acceptTimer->stop();
    resetDataChannel();
    m_transfer = transfer;
    m_aborting = false;
    reply(150, m_waitingOpening);
    transfer->setReceiver(this, [this] { transferFinished(); });
    m_pool->start([transfer] { transfer->run(); });
}

void FtpSession::transferFinished()
{
    const std::shared_ptr<FtpTransfer> transfer = std::exchange(m_transfer, nullptr);
    if (!transfer)
        return;
    switch (transfer->outcome) {
    case FtpTransfer::Done:
        if (m_aborting)
            reply(426, QStringLiteral("Connection closed; transfer aborted."));
        reply(226, m_aborting ? QStringLiteral("ABOR successful.") : QStringLiteral("Transfer complete."));
        if (transfer->kind == FtpTransfer::ReceiveFile)
            Q_EMIT filesChanged();
        break;
    case FtpTransfer::NoConnection:
        reply(425, QStringLiteral("Can't open data connection."));
        break;
    case FtpTransfer::Aborted:
        reply(426, QStringLiteral("Connection closed; transfer aborted."));
        if (m_aborting)
            reply(226, QStringLiteral("ABOR successful."));
        break;
    case FtpTransfer::TooLarge:
        reply(552, QStringLiteral("Exceeded storage allocation: files up to %1 MB can be stored.")
                       .arg(m_options.maxFileBytes / (1024 * 1024)));
        break;
    case FtpTransfer::DiskFull:
        reply(452, QStringLiteral("Insufficient storage space on the phone."));
        break;
    case FtpTransfer::LocalError:
        reply(451, QStringLiteral("Local error: the file could not be read or written."));
        break;
    }
    m_aborting = false;
    restartIdleTimer();
    const QList<QByteArray> queued = std::exchange(m_queued, {});
    for (const QByteArray &line : queued)
        handleLine(line);
}
