#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <functional>
#include <mutex>

class QObject;

// One data transfer of the photo share, run to its end on a worker thread with plain blocking
// socket calls (the kernel copies files straight to the socket), so the control connections and
// the screen never wait for a transfer. The session that made it may cancel it from its own
// thread at any time; when it ends, `onFinished` is posted to the receiver's thread, unless the
// receiver detached itself first.
class FtpTransfer
{
public:
    enum Kind {
        SendBytes, // a listing, built on the worker by `makeBytes`
        SendFile, // a file from `offset`
        ReceiveFile, // a stored file: written beside the target, moved over it when complete
    };
    enum Outcome {
        Done,
        NoConnection, // the data connection could not be opened
        Aborted, // cancelled, or the peer went away mid-way
        TooLarge, // a stored file passed maxBytes
        DiskFull,
        LocalError, // the file could not be read or written
    };

    Kind kind = SendBytes;
    std::function<QByteArray()> makeBytes;
    QString path; // SendFile: the file; ReceiveFile: the target
    qint64 offset = 0;
    qint64 maxBytes = 0;
    int stallTimeoutMs = 30000; // a data connection without progress this long fails

    // The data connection: an accepted descriptor (passive mode; the transfer owns it from
    // run() on) or the peer to connect to from `localAddress` (active mode).
    int acceptedDescriptor = -1;
    QHostAddress peerAddress;
    quint16 peerPort = 0;
    QHostAddress localAddress;
    int connectTimeoutMs = 10000;

    // The result, read once finished.
    Outcome outcome = Done;
    qint64 bytes = 0;

    // Where the end is reported. Set before run().
    void setReceiver(QObject *receiver, std::function<void()> onFinished);
    // The receiver is going away: nothing is posted to it from now on. Safe from any thread.
    void detach();

    // Runs the transfer on the calling (worker) thread.
    void run();
    // Stops a running transfer as soon as possible; safe from any thread.
    void cancel();
    bool isCancelled() const;

private:
    int openConnection();
    bool sendAll(int fd, const char *data, qint64 size);
    void sendFile(int fd);
    void receiveFile(int fd);
    void setDescriptor(int fd);

    void finish();

    mutable std::mutex m_mutex;
    QObject *m_receiver = nullptr;
    std::function<void()> m_onFinished;
    bool m_cancelled = false;
    int m_fd = -1;
};
