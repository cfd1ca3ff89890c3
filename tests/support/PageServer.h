#pragma once

// A loopback web server of a few pages for the web view tests: each path answers with the status,
// headers and body given, and every request is counted with its headers.
//
//     PageServer pages;
//     QVERIFY(pages.start());
//     pages.page("/loop", "<script>for (;;) alert('x')</script>");
//     pages.answer("/private", 401, "", {{"WWW-Authenticate", "Basic realm=\"desk\""}});
//     ... load pages.url("/loop") ...
//     pages.requestCount("/private"); pages.lastHeaders("/loop").value("cookie");
//
// HTTP/1.1, one request a connection (answered with "Connection: close"). Main thread. An unknown
// path answers 404.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class PageServer
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    PageServer() = default;
    PageServer(const PageServer &) = delete;
    PageServer &operator=(const PageServer &) = delete;

    bool start()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            return false;
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
        return true;
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    // An HTML page (UTF-8) at path.
    void page(const QByteArray &path, const QString &html, const Headers &headers = {})
    {
        answer(path, 200, html.toUtf8(), headers);
    }
    void answer(const QByteArray &path, int status, const QByteArray &body, const Headers &headers = {})
    {
        m_answers.insert(path, Answer{status, body, headers});
    }

    int requestCount(const QByteArray &path) const { return m_counts.value(path); }
    // The headers of the last request of path, names in lower case.
    QHash<QByteArray, QByteArray> lastHeaders(const QByteArray &path) const { return m_headers.value(path); }

private:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        Headers headers;
    };

    void accept(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &received = m_received[socket];
            received += socket->readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = received.left(end).split('\n');
            m_received.remove(socket);
            const QByteArray target = lines.value(0).split(' ').value(1);
            const QByteArray path =
                target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
            QHash<QByteArray, QByteArray> headers;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
            }
            ++m_counts[path];
            m_headers.insert(path, headers);
            const Answer answer = m_answers.value(path, Answer{404, QByteArrayLiteral("not found"), {}});
            QByteArray reply =
                "HTTP/1.1 " + QByteArray::number(answer.status) + " " +
                (answer.status == 200 ? QByteArrayLiteral("OK") : QByteArrayLiteral("Status")) +
                "\r\nContent-Type: text/html; charset=utf-8\r\n";
            for (const auto &[name, value] : answer.headers)
                reply += name + ": " + value + "\r\n";
            reply +=
                "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
            socket->write(reply + answer.body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QByteArray, int> m_counts;
    QHash<QByteArray, QHash<QByteArray, QByteArray>> m_headers;
    QHash<QTcpSocket *, QByteArray> m_received;
};
