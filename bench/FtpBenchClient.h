#pragma once

// A small blocking FTP client (passive mode, binary) for the share benchmarks: the same client
// drives every server measured, so the servers are what differs.
#include <QByteArray>
#include <QByteArrayList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

class FtpBenchClient
{
public:
    ~FtpBenchClient() { close(); }

    bool connectTo(quint16 port)
    {
        m_control = dial(port);
        if (m_control < 0 || reply() != 220)
            return false;
        if (command("USER anonymous") != 331 && m_lastCode != 230)
            return false;
        if (m_lastCode == 331 && command("PASS bench@") != 230)
            return false;
        return command("TYPE I") == 200;
    }
    void close()
    {
        if (m_control >= 0) {
            command("QUIT");
            ::close(m_control);
            m_control = -1;
        }
    }
    bool store(const QByteArray &name, const QByteArray &data)
    {
        const int fd = passive();
        if (fd < 0 || command("STOR " + name) / 100 != 1) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        qint64 sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(fd);
        return sent == data.size() && reply() == 226;
    }
    // The bytes of a transfer (kept only when `keep`; else only counted).
    QByteArray fetch(const QByteArray &command, qint64 *received = nullptr, bool keep = true)
    {
        const int fd = passive();
        if (fd < 0 || this->command(command) / 100 != 1) {
            if (fd >= 0)
                ::close(fd);
            return QByteArray();
        }
        QByteArray out;
        static char buffer[1024 * 1024];
        qint64 total = 0;
        while (true) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            total += n;
            if (keep)
                out.append(buffer, n);
        }
        ::close(fd);
        if (received)
            *received = reply() == 226 ? total : -1;
        else if (reply() != 226)
            return QByteArray();
        return out;
    }
    int command(const QByteArray &line)
    {
        const QByteArray out = line + "\r\n";
        if (::send(m_control, out.constData(), size_t(out.size()), MSG_NOSIGNAL) != out.size())
            return -1;
        return reply();
    }

private:
    static int dial(quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return fd;
    }
    int passive()
    {
        if (command("EPSV") != 229)
            return -1;
        const qsizetype at = m_lastLine.indexOf("|||");
        const quint16 port = quint16(m_lastLine.mid(at + 3).split('|').value(0).toUShort());
        return dial(port);
    }
    // Reads one whole reply; its code.
    int reply()
    {
        while (true) {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 2);
                if (line.size() >= 4 && line.at(3) == ' ') {
                    m_lastLine = line;
                    m_lastCode = line.left(3).toInt();
                    return m_lastCode;
                }
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::recv(m_control, chunk, sizeof chunk, 0);
            if (n <= 0)
                return -1;
            m_buffer.append(chunk, n);
        }
    }

    int m_control = -1;
    int m_lastCode = 0;
    QByteArray m_lastLine;
    QByteArray m_buffer;
};
