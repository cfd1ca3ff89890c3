/*
 * Runs one FTP data transfer on a worker thread with blocking POSIX calls. run() takes the passive
 * descriptor or connects out, makes the socket blocking with send and receive timeouts, then sends
 * bytes, streams a file with sendfile (falling back to pread and send), or receives into a hidden
 * part file that is renamed over the target. cancel() may come from another thread: under the
 * mutex it shuts the socket down, which wakes the blocked call, and setDescriptor applies a cancel
 * that came before the socket existed. finish() posts the receiver's callback queued and then
 * clears it, so it is posted at most once and never after detach().
 */
#include "FtpTransfer.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QUuid>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
constexpr qint64 kChunk = 256 * 1024;

// IPv4 only: an IPv6 address fails here, so openConnection returns -1 and the transfer ends as
// NoConnection, or as Aborted if it was cancelled.
bool toSockaddr(const QHostAddress &address, quint16 port, sockaddr_in *out)
{
    bool ok = false;
    const quint32 ip = address.toIPv4Address(&ok);
    if (!ok)
        return false;
    *out = {};
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    out->sin_addr.s_addr = htonl(ip);
    return true;
}

// Clears O_NONBLOCK and sets both socket timeouts, so a peer that stalls makes the blocking calls
// fail instead of hanging; 30000 ms gives tv_sec 30 and tv_usec 0, and 1500 ms gives 1 s and
// 500000 µs.
void setBlocking(int fd, int timeoutMs)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    timeval tv{};
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// write may take fewer bytes than asked, so it loops. EINTR retries, and any other errno goes back
// through error so the caller can tell ENOSPC or EDQUOT (DiskFull) from other failures.
bool writeAllToFile(int fd, const char *data, qint64 size, int *error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}
} // namespace

void FtpTransfer::setReceiver(QObject *receiver, std::function<void()> onFinished)
{
    std::lock_guard lock(m_mutex);
    m_receiver = receiver;
    m_onFinished = std::move(onFinished);
}

void FtpTransfer::detach()
{
    std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
    m_onFinished = nullptr;
}

void FtpTransfer::cancel()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    // Uses shutdown, not close: the worker still owns and closes the descriptor, and shutdown
    // makes its blocked send, recv or sendfile return at once.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

bool FtpTransfer::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void FtpTransfer::setDescriptor(int fd)
{
    std::lock_guard lock(m_mutex);
    m_fd = fd;
    // Applies a cancel that came after run() started but before the descriptor was known.
    if (m_cancelled && fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void FtpTransfer::finish()
{
    std::lock_guard lock(m_mutex);
    // Queued, so onFinished runs on the receiver's thread. Clearing both afterwards means a second
    // finish posts nothing.
    if (m_receiver && m_onFinished)
        QMetaObject::invokeMethod(m_receiver, m_onFinished, Qt::QueuedConnection);
    m_receiver = nullptr;
    m_onFinished = nullptr;
}

int FtpTransfer::openConnection()
{
    sockaddr_in peer;
    if (!toSockaddr(peerAddress, peerPort, &peer))
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local;
    // Binds to the local address on any port (0) only when that address is IPv4; otherwise the
    // kernel picks the source.
    if (toSockaddr(localAddress, 0, &local) &&
        ::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    // The socket is non-blocking, so connect returns EINPROGRESS. Completion shows as POLLOUT, and
    // the result is read from SO_ERROR.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    // Wait in short steps so that a cancel is seen.
    for (int waited = 0; waited < connectTimeoutMs; waited += 100) {
        if (isCancelled())
            break;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                return fd;
            break;
        }
    }
    ::close(fd);
    return -1;
}

bool FtpTransfer::sendAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        // Each send is capped at kChunk (256 KiB). MSG_NOSIGNAL turns a closed peer into an error
        // instead of SIGPIPE. A send timeout also returns -1, which ends the loop with false.
        // bytes counts only what was sent.
        const ssize_t n = ::send(fd, data, size_t(std::min(size, kChunk)), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
        bytes += n;
    }
    return true;
}

void FtpTransfer::sendFile(int fd)
{
    const QByteArray native = QFile::encodeName(path);
    const int file = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // Only regular files are sent; anything else is LocalError.
    if (file < 0 || ::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (file >= 0)
            ::close(file);
        outcome = LocalError;
        return;
    }
    // Starts at offset, and sendfile advances position itself, 16 MiB (1 << 24) at most per call.
    // If offset is at or past the end, the loop never runs and the result is Done with 0 bytes.
    off_t position = offset;
    outcome = Done;
    while (position < st.st_size) {
        const ssize_t n =
            ::sendfile(fd, file, &position, size_t(std::min<qint64>(st.st_size - position, 1 << 24)));
        if (n < 0 && errno == EINTR)
            continue;
        // The fallback continues from position, so bytes that sendfile already sent are not sent
        // twice.
        if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
            // No zero-copy path for this pair: read and send.
            std::vector<char> buffer(kChunk);
            while (true) {
                const ssize_t r = ::pread(file, buffer.data(), buffer.size(), position);
                if (r < 0 && errno == EINTR)
                    continue;
                if (r < 0) {
                    outcome = LocalError;
                    break;
                }
                if (r == 0)
                    break;
                if (!sendAll(fd, buffer.data(), r)) {
                    outcome = Aborted;
                    break;
                }
                position += r;
            }
            break;
        }
        if (n <= 0) {
            outcome = Aborted; // the peer went away, a stall, or a cancel
            break;
        }
        bytes += n;
    }
    ::close(file);
}

void FtpTransfer::receiveFile(int fd)
{
    // The file grows under a hidden name beside its target (the album and the listings ignore
    // it) and takes the target's name only once complete: an aborted store leaves nothing.
    const QFileInfo target(path);
    const QString partPath = target.absolutePath() + QStringLiteral("/.upload-") +
                             QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    const QByteArray partNative = QFile::encodeName(partPath);
    const int file =
        ::open(partNative.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        // O_EXCL with a UUID name never reuses an existing file, and O_NOFOLLOW refuses a symlink
        // at that name; the file is created with mode 0600.
        outcome = errno == ENOSPC || errno == EDQUOT ? DiskFull : LocalError;
        return;
    }
    std::vector<char> buffer(kChunk);
    outcome = Done;
    while (true) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || isCancelled()) {
            outcome = Aborted;
            break;
        }
        if (n == 0)
            break;
        // The limit is checked before writing. With 10 bytes left under maxBytes and a 256 KiB
        // chunk, the result is TooLarge and none of that chunk is written.
        if (bytes + n > maxBytes) {
            outcome = TooLarge;
            break;
        }
        int error = 0;
        if (!writeAllToFile(file, buffer.data(), n, &error)) {
            outcome = error == ENOSPC || error == EDQUOT ? DiskFull : LocalError;
            break;
        }
        bytes += n;
    }
    // A close that fails, for example on a delayed write error, counts only when nothing else
    // failed first.
    if (::close(file) != 0 && outcome == Done)
        outcome = LocalError;
    // The part file sits in the target's directory, so rename replaces any existing target in one
    // step.
    if (outcome == Done && ::rename(partNative.constData(), QFile::encodeName(path).constData()) != 0)
        outcome = LocalError;
    if (outcome != Done)
        ::unlink(partNative.constData());
}

void FtpTransfer::run()
{
    // Takes the descriptor out of the public field, so only this run owns and closes it.
    int fd = acceptedDescriptor;
    acceptedDescriptor = -1;
    if (fd < 0 && !isCancelled())
        fd = openConnection();
    if (fd < 0) {
        outcome = isCancelled() ? Aborted : NoConnection;
        finish();
        return;
    }
    setDescriptor(fd);
    setBlocking(fd, stallTimeoutMs);
    if (isCancelled()) {
        outcome = Aborted;
    } else {
        switch (kind) {
        case SendBytes: {
            const QByteArray data = makeBytes ? makeBytes() : QByteArray();
            outcome = sendAll(fd, data.constData(), data.size()) ? Done : Aborted;
            break;
        }
        case SendFile:
            sendFile(fd);
            break;
        case ReceiveFile:
            receiveFile(fd);
            break;
        }
    }
    // A completed send that was cancelled still reports Aborted. A completed receive keeps Done,
    // because its file has already been renamed into place.
    if (isCancelled() && outcome == Done && kind != ReceiveFile)
        outcome = Aborted;
    {
        // Cleared under the mutex before close, so a late cancel() cannot shut down a descriptor
        // number that close has freed for reuse.
        std::lock_guard lock(m_mutex);
        m_fd = -1;
    }
    ::close(fd);
    finish();
}
