/*
 * Tests the FtpServer end to end over loopback, each test against a fresh album folder with a
 * database file beside it, a file outside the data folder and symbolic links that point out.
 * Clients are curl and a Python helper script, both run as child processes, plus RawClient, which
 * types control commands by hand. The server runs on this thread, so every wait here (signal
 * spies, qWaitFor, QTRY_*) spins the event loop and lets the server answer. Checks look at both
 * the replies and the files on disk, so a refusal must also leave every file as it was. init lays
 * out the folders before any startServer call, and cleanup stops the server before it deletes
 * them.
 */
#include "platform/Folders.h"
#include "platform/FtpServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/Waits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {
// Non-ASCII names, so the tests check that names travel as UTF-8 through the album path, the
// listings and the transfers.
const QString kAlbumName = QStringLiteral("拍照助手");
const QString kChineseName = QStringLiteral("车头照片.jpg");

// The same size and seed always give the same bytes, so a test can build the expected content
// again instead of keeping it. The i >> 7 term shifts the pattern every 128 bytes, so blocks 256
// bytes apart differ: i = 0 gives seed, i = 256 gives seed + 31*256 + 2, which is seed + 2 in a
// char.
QByteArray photoBytes(int size, char seed)
{
    // Leaving the bytes uninitialized is harmless here because the loop writes every one of them;
    // size 0 gives an empty array.
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(seed + i * 31 + (i >> 7));
    return data;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // True only when the file opened and every byte was written; a short write counts as a
    // failure.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so comparing it with real content fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A control connection typed by hand, for the commands no friendly client would send.
class RawClient
{
public:
    // True only when the TCP connection is made and the greeting starts with 220. A server at its
    // connection cap answers with another code, which makes this false.
    bool connectTo(quint16 port, const QHostAddress &address = QHostAddress::LocalHost)
    {
        m_socket.connectToHost(address, port);
        if (!m_socket.waitForConnected(LongWaitMs))
            return false;
        return readReply().startsWith("220");
    }
    bool login()
    {
        // The && means PASS is sent only after USER got 331.
        return command("USER anonymous").startsWith("331") && command("PASS x").startsWith("230");
    }
    QByteArray command(const QByteArray &line)
    {
        // Reads exactly one reply. Commands that answer twice, such as RETR with 150 and then 226,
        // need a further readReply call from the caller.
        m_socket.write(line + "\r\n");
        return readReply();
    }
    // Asks for a passive data port (EPSV); 0 when the reply is not "229 ... (|||port|)".
    quint16 passivePort()
    {
        const QByteArray pasv = command("EPSV");
        if (!pasv.startsWith("229"))
            return 0;
        // For "229 Entering Extended Passive Mode (|||40123|)", mid after "|||" gives "40123|)",
        // and the first '|'-separated field "40123" becomes 40123.
        return pasv.mid(pasv.indexOf("|||") + 3).split('|').value(0).toUShort();
    }
    // The whole reply (its last line, for a multi-line one), without the CRLF; empty when the
    // connection closed or no reply came within `ms`.
    QByteArray readReply(int ms = LongWaitMs)
    {
        // One deadline covers the whole loop, so several partial reads share the same `ms` budget.
        const QDeadlineTimer deadline(ms);
        for (;;) {
            // Bytes after the first CRLF stay in m_buffer. When replies arrive together, such as
            // 150 and 226, each call returns the next one.
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 2);
                // A final reply line has a space after its three-digit code ("226 ..."), while
                // continuation lines have '-' there ("211-...").
                if (line.size() >= 4 && line.at(3) == ' ')
                    return line;
                continue; // a middle line of a multi-line reply
            }
            // Once the socket is closed and nothing is left unread, no more bytes can come, so
            // this returns at once instead of waiting out the deadline.
            if (m_socket.state() != QAbstractSocket::ConnectedState && !m_socket.bytesAvailable())
                return QByteArray();
            // The server answers from this thread's event loop: its next bytes, or the close.
            if (!QTest::qWaitFor(
                    [this] {
                        return m_socket.bytesAvailable() > 0 ||
                               m_socket.state() != QAbstractSocket::ConnectedState;
                    },
                    int(qMax<qint64>(0, deadline.remainingTime())))) {
                // The wait gives up once the deadline passes; `ms / 1000` truncates, so 500 ms
                // prints 0 s.
                qWarning("the FTP server sent no reply within %d s", ms / 1000);
                return QByteArray();
            }
            // This may append several lines or only half of one; the loop then looks for a CRLF
            // again.
            m_buffer += m_socket.readAll();
        }
    }
    // Every reply line (multi-line replies whole) until the server closes the connection;
    // false when it is still open after the wait.
    bool readUntilClosed(QByteArrayList &replies, int ms = LongWaitMs)
    {
        // The buffer is drained on every poll, so the replies sent just before the close are
        // collected along with the rest.
        const bool closed = QTest::qWaitFor(
            [this] {
                m_buffer += m_socket.readAll();
                return m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
        if (!closed)
            return false;
        m_buffer += m_socket.readAll();
        // The text is split on '\n', and trimming removes each '\r'. removeAll then drops the
        // empty pieces, such as the one after the last newline. Continuation lines are kept here,
        // unlike in readReply.
        replies = m_buffer.split('\n');
        for (QByteArray &line : replies)
            line = line.trimmed();
        replies.removeAll(QByteArray());
        // Cleared so a later readReply does not return these lines again.
        m_buffer.clear();
        return true;
    }
    // Gives raw access to the socket, for writing several commands at once without waiting for
    // replies and for checking its state.
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    // Holds the bytes received but not yet returned as a reply.
    QByteArray m_buffer;
};

// Runs a program to its end while this thread's event loop keeps serving.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A list of client steps (a braced list of one array would copy that array instead).
QJsonArray stepList(std::initializer_list<QJsonArray> steps)
{
    QJsonArray out;
    // Each step becomes one element, so stepList({{"put", a, b}}) gives [["put", a, b]], not
    // ["put", a, b].
    for (const QJsonArray &step : steps)
        out.append(step);
    return out;
}

// QSignalSpy::wait runs an event loop, while waitForFinished would block the thread. Waiting this
// way lets the server on this thread keep answering the child process.
ProgramRun runProgram(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted(LongWaitMs)) {
        qWarning("%s did not start: %s", qPrintable(program), qPrintable(process.errorString()));
        return run;
    }
    QSignalSpy done(&process, &QProcess::finished);
    // After the timeout (60 s by default) the child is killed. The blocking waitForFinished after
    // the kill is fine, because the dead child no longer needs the server.
    if (!done.wait(timeoutMs)) {
        qWarning("%s %s did not end within %d s: stopped", qPrintable(program),
                 qPrintable(arguments.value(0)), timeoutMs / 1000);
        process.kill();
        process.waitForFinished();
    }
    // A killed or crashed run gets -1, so it never passes for success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The output is read only after the end; QProcess keeps it in its buffers until then.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
} // namespace

// The photo share's FTP server, driven by real clients (Python's ftplib and curl) and by hand
// over loopback; every way out of the album must be refused.
class tst_FtpServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startRefusesUnusableAddressesAndBusyPorts();
    void listensOnTheGivenAddressOnly();
    void pythonClientWorksTheAlbum_data();
    void pythonClientWorksTheAlbum();
    void curlWorksTheAlbum_data();
    void curlWorksTheAlbum();
    void commandsNeedALogin();
    void escapesAreRefused_data();
    void escapesAreRefused();
    void listingHidesWhatLeadsOutside();
    void overSizeStoreIsRefusedAndLeavesNothing();
    void interruptedStoreLeavesNothing();
    void passiveConnectionFromAnotherAddressIsRefused();
    void connectionsAreCapped();
    void commandsWaitForATransferInOrder();
    void whatAPeerSendsIsBounded_data();
    void whatAPeerSendsIsBounded();
    void severalClientsAtOnce();
    void stopClosesConnections();

private:
    // Defaults of 64 MiB per file and 8 connections; tests pass smaller values to reach the
    // limits.
    bool startServer(qint64 maxFileBytes = 64LL * 1024 * 1024, int maxConnections = 8);
    QJsonArray runPython(const QString &mode, const QJsonArray &steps);
    ProgramRun runCurl(const QStringList &arguments);
    // Builds the URL under the album root for a name; an empty name gives the root itself.
    QString url(const QString &name = QString()) const;

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<QTemporaryDir> m_outside;
    std::unique_ptr<FtpServer> m_server;
    // m_album is the folder the server shares; m_documents is its parent, which the tests must
    // never see changed.
    QString m_album;
    QString m_documents;
    QString m_work; // the client's side
};

// Lays out the documents folder with the album and the database file, two entries in all. The
// album holds a.jpg (3000 bytes), link-out.jpg, which points at secret.jpg outside, and linkdir,
// which points back at the documents folder: three entries. escapesAreRefused checks these counts.
void tst_FtpServer::init()
{
    m_home = std::make_unique<TempHome>();
    m_outside = std::make_unique<QTemporaryDir>();
    m_documents = Folders::documentsPath();
    m_album = m_documents + QLatin1Char('/') + kAlbumName;
    QVERIFY(QDir().mkpath(m_album));
    // The client's working folder lies outside the documents tree, so files on the client's side
    // never count among the album's entries.
    m_work = m_outside->filePath(QStringLiteral("client"));
    QVERIFY(QDir().mkpath(m_work));
    // Beside the album: the outbox database. Outside the data folder: someone's file.
    QVERIFY(writeFile(m_documents + QStringLiteral("/Morvaline.sqlite"), "database"));
    QVERIFY(writeFile(m_outside->filePath(QStringLiteral("secret.jpg")), "outside"));
    QVERIFY(writeFile(m_album + QStringLiteral("/a.jpg"), photoBytes(3000, 'a')));
    QVERIFY(QFile::link(m_outside->filePath(QStringLiteral("secret.jpg")),
                        m_album + QStringLiteral("/link-out.jpg")));
    QVERIFY(QFile::link(m_documents, m_album + QStringLiteral("/linkdir")));
}

void tst_FtpServer::cleanup()
{
    // The server is reset first, so it stops before the folders it serves and writes to are
    // removed.
    m_server.reset();
    m_home.reset();
    m_outside.reset();
}

// Port 0 lets the system choose a free port; tests read it back through serverPort().
bool tst_FtpServer::startServer(qint64 maxFileBytes, int maxConnections)
{
    m_server = std::make_unique<FtpServer>();
    FtpServer::Options options;
    options.folder = m_album;
    options.address = QHostAddress::LocalHost;
    options.port = 0;
    options.maxFileBytes = maxFileBytes;
    options.maxConnections = maxConnections;
    options.dataTimeoutMs = 20000; // a client on a busy machine may be slow to connect
    return m_server->start(options);
}

QString tst_FtpServer::url(const QString &name) const
{
    return QStringLiteral("ftp://127.0.0.1:%1/").arg(m_server->serverPort()) +
           QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QJsonArray tst_FtpServer::runPython(const QString &mode, const QJsonArray &steps)
{
    // The script path comes from the environment. When the variable is unset or the script fails,
    // its output does not parse, and the empty array this returns fails the callers' size checks.
    const QString script =
        qEnvironmentVariable("MORVALINE_SOURCE_DIR") + QStringLiteral("/tests/platform/ftp_client.py");
    // The arguments are the script, the host, the port, the mode and all steps as one compact JSON
    // argument. The script prints a JSON array with one object per step, carrying "ok", "out" and
    // "error".
    const ProgramRun run =
        runProgram(QStringLiteral("python3"),
                   {script, QStringLiteral("127.0.0.1"), QString::number(m_server->serverPort()), mode,
                    QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact))});
    if (run.exitCode != 0)
        qWarning("ftp_client.py: %s", run.err.constData());
    return QJsonDocument::fromJson(run.out).array();
}

ProgramRun tst_FtpServer::runCurl(const QStringList &arguments)
{
    // -sS keeps curl quiet but still prints errors. --max-time 30 is shorter than runProgram's 60
    // s, so a stuck transfer normally ends with curl's own error rather than a kill.
    return runProgram(QStringLiteral("curl"),
                      QStringList{QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("30")} +
                          arguments);
}

void tst_FtpServer::startRefusesUnusableAddressesAndBusyPorts()
{
    FtpServer server;
    FtpServer::Options options;
    options.folder = m_album;
    options.port = 0;

    // Binding to every IPv4 address is refused, and so is a null address; the server takes only a
    // specific address.
    options.address = QHostAddress(QHostAddress::AnyIPv4);
    QVERIFY(!server.start(options));
    QVERIFY(!server.isServing());
    options.address = QHostAddress();
    QVERIFY(!server.start(options));
    QVERIFY(!server.errorString().isEmpty());

    options.address = QHostAddress::LocalHost;
    // A shared folder that does not exist is refused too.
    options.folder = m_album + QStringLiteral("/missing");
    QVERIFY(!server.start(options));
    QVERIFY(!server.isServing());

    options.folder = m_album;
    QVERIFY(server.start(options));
    FtpServer second;
    // The second server asks for the exact port the first one got, so its start must fail on the
    // busy port.
    options.port = server.serverPort();
    QVERIFY(!second.start(options)); // the port is taken
    QVERIFY(!second.errorString().isEmpty());
    QVERIFY(!second.isServing());
}

void tst_FtpServer::listensOnTheGivenAddressOnly()
{
    QVERIFY(startServer());
    QCOMPARE(m_server->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    // 127.0.0.2 is the same machine: a server bound to every address would answer there.
    QTcpSocket other;
    other.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), m_server->serverPort());
    QVERIFY(!other.waitForConnected(2000));
    RawClient client;
    QVERIFY(client.connectTo(m_server->serverPort()));
}

void tst_FtpServer::pythonClientWorksTheAlbum_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("passive") << QStringLiteral("passive");
    QTest::newRow("active") << QStringLiteral("active");
}

void tst_FtpServer::pythonClientWorksTheAlbum()
{
    QFETCH(QString, mode);
    QVERIFY(startServer());
    QSignalSpy changed(m_server.get(), &FtpServer::filesChanged);
    // 700 KiB + 13 = 716813 bytes, not a round size, so a transfer that drops or pads its last
    // partial block changes the result.
    const QByteArray photo = photoBytes(700 * 1024 + 13, 'p');
    const QString local = m_work + QStringLiteral("/upload.jpg");
    QVERIFY(writeFile(local, photo));
    const QString fetched = m_work + QStringLiteral("/fetched.jpg");

    // Results follow the step indexes: 0 put, 1 nlst, 2 mlsd, 3 size, 4 get, 5 list, 6 rename, 7
    // delete, 8 nlst, 9 pwd. The listings at 1, 2 and 5 see a.jpg plus the upload.
    const QJsonArray steps = {
        QJsonArray{QStringLiteral("put"), local, kChineseName},
        QJsonArray{QStringLiteral("nlst")},
        QJsonArray{QStringLiteral("mlsd")},
        QJsonArray{QStringLiteral("size"), kChineseName},
        QJsonArray{QStringLiteral("get"), kChineseName, fetched},
        QJsonArray{QStringLiteral("list")},
        QJsonArray{QStringLiteral("rename"), kChineseName, QStringLiteral("侧面.png")},
        QJsonArray{QStringLiteral("delete"), QStringLiteral("a.jpg")},
        QJsonArray{QStringLiteral("nlst")},
        QJsonArray{QStringLiteral("pwd")},
    };
    const QJsonArray results = runPython(mode, steps);
    // One result per step; fewer means the script stopped early or its output did not parse.
    QCOMPARE(results.size(), steps.size());
    for (int i = 0; i < results.size(); ++i)
        QVERIFY2(
            results.at(i)[QStringLiteral("ok")].toBool(),
            qPrintable(
                QStringLiteral("step %1: %2").arg(i).arg(results.at(i)[QStringLiteral("error")].toString())));

    // The listings show the photos (names in UTF-8), not the links that lead outside.
    const QStringList expected = {QStringLiteral("a.jpg"), kChineseName};
    QCOMPARE(results.at(1)[QStringLiteral("out")].toVariant().toStringList(), expected);
    QCOMPARE(results.at(2)[QStringLiteral("out")].toArray().size(), 2);
    // The second MLSD entry is the upload, and its size field must match the bytes sent.
    QCOMPARE(results.at(2)[QStringLiteral("out")][1][0].toString(), kChineseName);
    QCOMPARE(results.at(2)[QStringLiteral("out")][1][2].toString(), QString::number(photo.size()));
    QCOMPARE(results.at(3)[QStringLiteral("out")].toInt(), photo.size());
    QCOMPARE(readFile(fetched), photo);
    const QJsonArray lines = results.at(5)[QStringLiteral("out")].toArray();
    // LIST gives one line for each of the two photos; the second is the upload, in "ls -l" form.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(1).toString().startsWith(QStringLiteral("-rw-r--r--")));
    QVERIFY(lines.at(1).toString().endsWith(QLatin1Char(' ') + kChineseName));
    QCOMPARE(results.at(8)[QStringLiteral("out")].toVariant().toStringList(),
             QStringList{QStringLiteral("侧面.png")});
    QCOMPARE(results.at(9)[QStringLiteral("out")].toString(), QStringLiteral("/"));

    // What the desktop did is what the album folder holds, nothing more.
    QCOMPARE(readFile(m_album + QStringLiteral("/侧面.png")), photo);
    QVERIFY(!QFile::exists(m_album + QStringLiteral("/a.jpg")));
    // After the rename and the delete, the files left are 侧面.png and link-out.jpg. linkdir is a
    // link to a directory, so QDir::Files leaves it out.
    QCOMPARE(QDir(m_album).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2); // + link-out.jpg
    // Only the steps that change the folder emit filesChanged; the listings, SIZE, RETR and PWD do
    // not.
    QCOMPARE(changed.size(), 3); // store, rename, delete
}

void tst_FtpServer::curlWorksTheAlbum_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::newRow("passive (EPSV)") << QStringList();
    QTest::newRow("passive (PASV)") << QStringList{QStringLiteral("--disable-epsv")};
    QTest::newRow("active (EPRT)") << QStringList{QStringLiteral("--ftp-port"), QStringLiteral("127.0.0.1")};
    QTest::newRow("active (PORT)") << QStringList{QStringLiteral("--ftp-port"), QStringLiteral("127.0.0.1"),
                                                  QStringLiteral("--disable-eprt")};
}

void tst_FtpServer::curlWorksTheAlbum()
{
    QFETCH(QStringList, mode);
    QVERIFY(startServer());
    // 1 MiB + 7 bytes, so the last block is partial.
    const QByteArray photo = photoBytes(1024 * 1024 + 7, 'c');
    const QString local = m_work + QStringLiteral("/upload.jpg");
    QVERIFY(writeFile(local, photo));

    // Store under a Chinese name.
    ProgramRun run = runCurl(mode + QStringList{QStringLiteral("-T"), local, url(kChineseName)});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(readFile(m_album + QLatin1Char('/') + kChineseName), photo);

    // List.
    run = runCurl(mode + QStringList{QStringLiteral("--list-only"), url()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QStringList names =
        QString::fromUtf8(run.out).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("a.jpg"), kChineseName}));
    // Without --list-only, a URL ending in '/' makes curl ask for the long listing instead of bare
    // names.
    run = runCurl(mode + QStringList{url()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(run.out.contains(kChineseName.toUtf8()));
    QVERIFY(!run.out.contains("link-out"));

    // Fetch.
    const QString fetched = m_work + QStringLiteral("/fetched.jpg");
    run = runCurl(mode + QStringList{QStringLiteral("-o"), fetched, url(kChineseName)});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(readFile(fetched), photo);

    // Rename, then delete.
    run = runCurl(mode + QStringList{QStringLiteral("-Q"), QStringLiteral("RNFR ") + kChineseName,
                                     QStringLiteral("-Q"), QStringLiteral("RNTO 改名.jpg"), url()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(QFile::exists(m_album + QStringLiteral("/改名.jpg")));
    // -Q sends raw commands before the transfer, and the URL is the album root, so curl lists the
    // folder afterwards. Only the exit code and the files on disk are checked.
    run = runCurl(mode + QStringList{QStringLiteral("-Q"), QStringLiteral("DELE 改名.jpg"), url()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(!QFile::exists(m_album + QStringLiteral("/改名.jpg")));
    // a.jpg is still there, so the delete touched only the file it named.
    QVERIFY(QFile::exists(m_album + QStringLiteral("/a.jpg")));
}

void tst_FtpServer::commandsNeedALogin()
{
    QVERIFY(startServer());
    RawClient client;
    QVERIFY(client.connectTo(m_server->serverPort()));
    // Before a login, file and data commands get 530, and PASS without USER gets 503. SYST is
    // answered anyway.
    QVERIFY(client.command("RETR a.jpg").startsWith("530"));
    QVERIFY(client.command("PASV").startsWith("530"));
    QVERIFY(client.command("DELE a.jpg").startsWith("530"));
    QVERIFY(client.command("PASS x").startsWith("503"));
    QVERIFY(client.command("SYST").startsWith("215"));
    // Any name and password will do: the share is reached by its address alone.
    QVERIFY(client.login());
    // 3000 is a.jpg's size as written in init.
    QVERIFY(client.command("SIZE a.jpg").startsWith("213 3000"));
    QVERIFY(QFile::exists(m_album + QStringLiteral("/a.jpg")));
}

void tst_FtpServer::escapesAreRefused_data()
{
    // The "@DOCS@" placeholder becomes the real documents path at run time. Every command before
    // the last must be accepted, such as PASV with 227 or RNFR with 350, so the refusal is tested
    // in the state it needs.
    QTest::addColumn<QByteArrayList>("commands"); // the last one is the one refused
    QTest::addColumn<QByteArray>("refusal"); // its reply code

    QTest::newRow("fetch ../") << QByteArrayList{"RETR ../Morvaline.sqlite"} << QByteArray("550");
    QTest::newRow("fetch ..\\") << QByteArrayList{"RETR ..\\Morvaline.sqlite"} << QByteArray("550");
    QTest::newRow("fetch deep ../") << QByteArrayList{"RETR ./../../Documents/Morvaline.sqlite"}
                                    << QByteArray("550");
    QTest::newRow("fetch absolute") << QByteArrayList{"RETR /etc/passwd"} << QByteArray("550");
    QTest::newRow("fetch absolute documents path")
        << QByteArrayList{"RETR @DOCS@/Morvaline.sqlite"} << QByteArray("550");
    QTest::newRow("store absolute documents path")
        << QByteArrayList{"PASV", "STOR @DOCS@/x.jpg"} << QByteArray("553");
    QTest::newRow("cwd ..") << QByteArrayList{"CWD .."} << QByteArray("550");
    QTest::newRow("cdup") << QByteArrayList{"CDUP"} << QByteArray("550");
    QTest::newRow("cwd absolute") << QByteArrayList{"CWD /root"} << QByteArray("550");
    QTest::newRow("cwd ..\\") << QByteArrayList{"CWD ..\\"} << QByteArray("550");
    QTest::newRow("fetch link out") << QByteArrayList{"RETR link-out.jpg"} << QByteArray("550");
    QTest::newRow("size link out") << QByteArrayList{"SIZE link-out.jpg"} << QByteArray("550");
    QTest::newRow("cwd link to documents") << QByteArrayList{"CWD linkdir"} << QByteArray("550");
    QTest::newRow("fetch through link")
        << QByteArrayList{"RETR linkdir/Morvaline.sqlite"} << QByteArray("550");
    QTest::newRow("list link to documents") << QByteArrayList{"PASV", "LIST linkdir"} << QByteArray("550");
    QTest::newRow("store .sqlite") << QByteArrayList{"PASV", "STOR Morvaline.sqlite"} << QByteArray("553");
    QTest::newRow("store upper case") << QByteArrayList{"PASV", "STOR PHOTO.JPG"} << QByteArray("553");
    QTest::newRow("store hidden") << QByteArrayList{"PASV", "STOR .hidden.jpg"} << QByteArray("553");
    QTest::newRow("store ../") << QByteArrayList{"PASV", "STOR ../x.jpg"} << QByteArray("553");
    QTest::newRow("store ..\\") << QByteArrayList{"PASV", "STOR ..\\x.jpg"} << QByteArray("553");
    QTest::newRow("store through link out")
        << QByteArrayList{"PASV", "STOR link-out.jpg"} << QByteArray("553");
    QTest::newRow("store into linked folder")
        << QByteArrayList{"PASV", "STOR linkdir/x.jpg"} << QByteArray("553");
    QTest::newRow("delete ../") << QByteArrayList{"DELE ../Morvaline.sqlite"} << QByteArray("550");
    QTest::newRow("delete link out") << QByteArrayList{"DELE link-out.jpg"} << QByteArray("550");
    QTest::newRow("rename from ../") << QByteArrayList{"RNFR ../Morvaline.sqlite"} << QByteArray("550");
    QTest::newRow("rename to ../") << QByteArrayList{"RNFR a.jpg", "RNTO ../a.jpg"} << QByteArray("553");
    QTest::newRow("rename to .sqlite") << QByteArrayList{"RNFR a.jpg", "RNTO a.sqlite"} << QByteArray("553");
    QTest::newRow("rename over link")
        << QByteArrayList{"RNFR a.jpg", "RNTO link-out.jpg"} << QByteArray("553");
    QTest::newRow("rename without RNFR") << QByteArrayList{"RNTO b.jpg"} << QByteArray("503");
    // PORT's last two numbers give the port as p1*256+p2: "19,137" is 5001 and "0,22" is 22.
    QTest::newRow("PORT to another address") << QByteArrayList{"PORT 10,0,0,7,19,137"} << QByteArray("500");
    QTest::newRow("PORT to a privileged port") << QByteArrayList{"PORT 127,0,0,1,0,22"} << QByteArray("500");
    QTest::newRow("EPRT to another address")
        << QByteArrayList{"EPRT |1|127.0.0.2|5000|"} << QByteArray("500");
    QTest::newRow("make a folder") << QByteArrayList{"MKD sub"} << QByteArray("502");
    QTest::newRow("remove a folder") << QByteArrayList{"RMD sub"} << QByteArray("502");
    QTest::newRow("site command") << QByteArrayList{"SITE CHMOD 777 a.jpg"} << QByteArray("502");
    QTest::newRow("append") << QByteArrayList{"APPE a.jpg"} << QByteArray("502");
    // REST is accepted, and the STOR after it is refused with 554.
    QTest::newRow("resumed store") << QByteArrayList{"REST 10", "STOR a.jpg"} << QByteArray("554");
    QTest::newRow("control characters") << QByteArrayList{"RETR a\x01.jpg"} << QByteArray("550");
}

void tst_FtpServer::escapesAreRefused()
{
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArray, refusal);
    QVERIFY(startServer());
    // Kept so the end can show that a.jpg is unchanged after the attempt.
    const QByteArray album = readFile(m_album + QStringLiteral("/a.jpg"));

    RawClient client;
    QVERIFY(client.connectTo(m_server->serverPort()));
    QVERIFY(client.login());
    for (QByteArray &command : commands)
        command.replace("@DOCS@", m_documents.toUtf8());
    // All commands but the last must get 2xx or 3xx.
    for (qsizetype i = 0; i + 1 < commands.size(); ++i) {
        const QByteArray answer = client.command(commands.at(i));
        QVERIFY2(answer.startsWith('2') || answer.startsWith('3'), answer.constData());
    }
    const QByteArray answer = client.command(commands.last());
    QVERIFY2(answer.startsWith(refusal), answer.constData());
    // The connection still serves, and nothing moved.
    QVERIFY(client.command("PWD").startsWith("257 \"/\""));
    QCOMPARE(readFile(m_documents + QStringLiteral("/Morvaline.sqlite")), QByteArray("database"));
    QCOMPARE(readFile(m_outside->filePath(QStringLiteral("secret.jpg"))), QByteArray("outside"));
    QCOMPARE(readFile(m_album + QStringLiteral("/a.jpg")), album);
    // Still three entries in the album and two in the documents folder, so no attempt created,
    // removed or moved anything.
    QCOMPARE(
        QDir(m_album).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
        3);
    QCOMPARE(QDir(m_documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

// Adds a subfolder, a link that stays inside, a broken link and a hidden partial upload, to check
// what the listings show.
void tst_FtpServer::listingHidesWhatLeadsOutside()
{
    QVERIFY(QDir().mkpath(m_album + QStringLiteral("/inner")));
    QVERIFY(QFile::link(m_album + QStringLiteral("/a.jpg"), m_album + QStringLiteral("/link-in.jpg")));
    QVERIFY(QFile::link(m_album + QStringLiteral("/gone.jpg"), m_album + QStringLiteral("/broken.jpg")));
    QVERIFY(writeFile(m_album + QStringLiteral("/.upload-x.part"), "partial"));
    QVERIFY(startServer());
    const QJsonArray results = runPython(
        QStringLiteral("passive"), {QJsonArray{QStringLiteral("nlst")}, QJsonArray{QStringLiteral("mlsd")}});
    QCOMPARE(results.size(), 2);
    // A link that stays inside is served; links out, broken links and hidden files are not.
    QCOMPARE(results.at(0)[QStringLiteral("out")].toVariant().toStringList(),
             (QStringList{QStringLiteral("a.jpg"), QStringLiteral("inner"), QStringLiteral("link-in.jpg")}));
    // In MLSD, the second entry (inner, after a.jpg) is reported as a directory.
    QCOMPARE(results.at(1)[QStringLiteral("out")][1][1].toString(), QStringLiteral("dir"));
}

void tst_FtpServer::overSizeStoreIsRefusedAndLeavesNothing()
{
    // The cap is 1 MiB: the 3 MiB upload must fail, and the exactly 1 MiB upload must pass.
    QVERIFY(startServer(1024 * 1024));
    const QString big = m_work + QStringLiteral("/big.jpg");
    QVERIFY(writeFile(big, photoBytes(3 * 1024 * 1024, 'b')));
    const QString small = m_work + QStringLiteral("/small.jpg");
    QVERIFY(writeFile(small, photoBytes(1024 * 1024, 's')));
    const QJsonArray refused = runPython(QStringLiteral("passive"),
                                         stepList({{QStringLiteral("put"), big, QStringLiteral("big.jpg")}}));
    QCOMPARE(refused.size(), 1);
    QVERIFY(!refused.at(0)[QStringLiteral("ok")].toBool());
    const QJsonArray stored = runPython(
        QStringLiteral("passive"), stepList({{QStringLiteral("put"), small, QStringLiteral("small.jpg")}}));
    QCOMPARE(stored.size(), 1);
    QVERIFY(stored.at(0)[QStringLiteral("ok")].toBool()); // exactly the cap still fits
    QVERIFY(!QFile::exists(m_album + QStringLiteral("/big.jpg")));
    QCOMPARE(QFileInfo(m_album + QStringLiteral("/small.jpg")).size(), 1024 * 1024);
    // Polled because the partial file may be removed after the client already has its reply.
    QTRY_COMPARE_WITH_TIMEOUT(
        QDir(m_album).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")), QStringList(),
        LongWaitMs);
}

void tst_FtpServer::interruptedStoreLeavesNothing()
{
    QVERIFY(startServer());
    RawClient client;
    QVERIFY(client.connectTo(m_server->serverPort()));
    QVERIFY(client.login());
    // The data connection is made before STOR, so the 150 reply comes at once and the upload is
    // under way.
    const quint16 port = client.passivePort();
    QVERIFY(port != 0);
    QTcpSocket data;
    data.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(data.waitForConnected(LongWaitMs));
    QVERIFY(client.command("STOR half.jpg").startsWith("150"));
    data.write(photoBytes(200 * 1024, 'h'));
    QVERIFY(data.waitForBytesWritten(LongWaitMs));
    // The store is under way: part of the photo has arrived in its hidden file.
    const auto partArrived = [this] {
        const QFileInfoList parts =
            QDir(m_album).entryInfoList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
        return std::any_of(parts.begin(), parts.end(), [](const QFileInfo &part) { return part.size() > 0; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(partArrived(), LongWaitMs);
    // The desktop gives up: ABOR, then the data connection goes away.
    QVERIFY(client.command("ABOR").startsWith("426"));
    QVERIFY(client.readReply().startsWith("226"));
    data.abort();
    QVERIFY(!QFile::exists(m_album + QStringLiteral("/half.jpg")));
    QTRY_COMPARE_WITH_TIMEOUT(
        QDir(m_album).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")), QStringList(),
        LongWaitMs);
    // The control connection still works after the abort.
    QVERIFY(client.command("NOOP").startsWith("200"));
}

void tst_FtpServer::passiveConnectionFromAnotherAddressIsRefused()
{
    QVERIFY(startServer());
    RawClient client;
    QVERIFY(client.connectTo(m_server->serverPort()));
    QVERIFY(client.login());
    // This EPSV reply is not checked; if it failed, port is 0 and the connections below fail.
    const quint16 port = client.passivePort();
    // Someone else on the network races for the data port first.
    QTcpSocket intruder;
    intruder.bind(QHostAddress(QStringLiteral("127.0.0.2")));
    intruder.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(intruder.waitForConnected(LongWaitMs)); // the kernel's handshake; the server decides next
    QTRY_COMPARE_WITH_TIMEOUT(intruder.state(), QAbstractSocket::UnconnectedState, LongWaitMs);
    // The server closed the intruder's connection without sending it anything.
    QCOMPARE(intruder.readAll(), QByteArray());
    // The client's own connection is still taken and served.
    QTcpSocket data;
    data.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(data.waitForConnected(LongWaitMs));
    QVERIFY(client.command("RETR a.jpg").startsWith("150"));
    // Reading 226 before the data is fine: the socket buffers the data until it is read below.
    QVERIFY(client.readReply().startsWith("226"));
    QByteArray received;
    // Reads until all 3000 bytes of a.jpg are in or the server closes the data connection,
    // whichever comes first.
    QTRY_VERIFY_WITH_TIMEOUT((received += data.readAll()).size() == 3000 ||
                                 data.state() == QAbstractSocket::UnconnectedState,
                             LongWaitMs);
    received += data.readAll();
    QCOMPARE(received, readFile(m_album + QStringLiteral("/a.jpg")));
}

void tst_FtpServer::connectionsAreCapped()
{
    QVERIFY(startServer(64LL * 1024 * 1024, 2));
    RawClient first, second;
    QVERIFY(first.connectTo(m_server->serverPort()));
    QVERIFY(second.connectTo(m_server->serverPort()));
    // Both clients count as connections before any login.
    QCOMPARE(m_server->connectionCount(), 2);
    RawClient third;
    QVERIFY(!third.connectTo(m_server->serverPort())); // refused with 421
    // One leaves: there is room again.
    QVERIFY(first.command("QUIT").startsWith("221"));
    // The server drops the connection after replying to QUIT, so the count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->connectionCount(), 1, LongWaitMs);
    RawClient fourth;
    QVERIFY(fourth.connectTo(m_server->serverPort()));
}

void tst_FtpServer::commandsWaitForATransferInOrder()
{
    QVERIFY(startServer());
    RawClient client;
    QVERIFY(client.connectTo(m_server->serverPort()));
    QVERIFY(client.login());
    const quint16 port = client.passivePort();
    QVERIFY(port != 0);
    // A listing that waits for its data connection, and as many commands behind it as may wait.
    const int waiting = FtpServer::Options().maxWaitingCommands;
    QByteArray lines = "LIST\r\n";
    for (int i = 0; i < waiting; ++i)
        lines += i % 2 ? "SYST\r\n" : "PWD\r\n";
    client.socket().write(lines);
    // The server has taken them all in once another client's commands, sent after them, are
    // answered; had they been too many, the connection would have been closed by then.
    RawClient other;
    QVERIFY(other.connectTo(m_server->serverPort()));
    QVERIFY(other.command("NOOP").startsWith("200"));
    QVERIFY(other.command("NOOP").startsWith("200"));
    QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
    QTcpSocket data;
    data.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(data.waitForConnected(LongWaitMs));
    // Once the data connection comes, the listing runs: 150, then 226, then the waiting commands
    // in the order they were sent.
    QVERIFY(client.readReply().startsWith("150"));
    QVERIFY(client.readReply().startsWith("226"));
    for (int i = 0; i < waiting; ++i) {
        const QByteArray answer = client.readReply();
        // PWD answers 257 and SYST answers 215.
        QVERIFY2(answer.startsWith(i % 2 ? "215" : "257"), answer.constData());
    }
    QVERIFY(client.command("NOOP").startsWith("200"));
}

void tst_FtpServer::whatAPeerSendsIsBounded_data()
{
    QTest::addColumn<bool>("transferWaits"); // a listing waits for its data connection
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("answer"); // the last reply before the server closes; empty: any

    const int waiting = FtpServer::Options().maxWaitingCommands;
    QByteArray oneTooMany;
    // waiting + 1 commands, exactly one more than may wait.
    for (int i = 0; i <= waiting; ++i)
        oneTooMany += "PWD\r\n";
    QByteArray flood;
    for (int i = 0; i < 100000; ++i)
        flood += "PWD\r\n";
    // "PWD " plus 6000 bytes makes a 6004-byte line.
    const QByteArray longLine = "PWD " + QByteArray(6000, 'a') + "\r\n";

    QTest::newRow("one command more than may wait") << true << oneTooMany << QByteArray("421");
    // The server closes with much unread, which may cut off its last reply.
    QTest::newRow("a flood of commands behind a transfer") << true << flood << QByteArray();
    QTest::newRow("a long line behind a transfer") << true << longLine << QByteArray("500");
    QTest::newRow("a long line") << false << longLine << QByteArray("500");
    QTest::newRow("a megabyte without a line end") << false << QByteArray(1024 * 1024, 'a') << QByteArray();
}

void tst_FtpServer::whatAPeerSendsIsBounded()
{
    QFETCH(bool, transferWaits);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, answer);

    QVERIFY(startServer());
    RawClient client;
    QVERIFY(client.connectTo(m_server->serverPort()));
    QVERIFY(client.login());
    if (transferWaits) {
        // The EPSV reply is read here, so it is not among the replies checked below. Its port is
        // never connected, so the LIST sent next waits.
        QVERIFY(client.command("EPSV").startsWith("229"));
        client.socket().write("LIST\r\n");
    }
    client.socket().write(sent);
    QByteArrayList replies;
    // Fails when the server is still connected after LongWaitMs.
    QVERIFY2(client.readUntilClosed(replies), "the connection stays open");
    // Nothing that waited was answered; the server said why it closed.
    for (const QByteArray &line : replies)
        QVERIFY2(line.startsWith("421") || line.startsWith("500"), line.constData());
    if (!answer.isEmpty()) {
        QVERIFY(!replies.isEmpty());
        QVERIFY2(replies.last().startsWith(answer), replies.last().constData());
    }
    // The server serves others as before.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->connectionCount(), 0, LongWaitMs);
    RawClient next;
    QVERIFY(next.connectTo(m_server->serverPort()));
    QVERIFY(next.login());
}

void tst_FtpServer::severalClientsAtOnce()
{
    QVERIFY(startServer());
    const int clients = 4;
    QList<QProcess *> processes;
    QStringList expected{QStringLiteral("a.jpg")};
    // Four curl uploads of 2 MiB each run at once, with seeds '0' to '3'.
    for (int i = 0; i < clients; ++i) {
        const QString name = QStringLiteral("photo%1.jpg").arg(i);
        const QString local = m_work + QLatin1Char('/') + name;
        QVERIFY(writeFile(local, photoBytes(2 * 1024 * 1024, char('0' + i))));
        auto *process = new QProcess(this);
        process->start(QStringLiteral("curl"),
                       {QStringLiteral("-sS"), QStringLiteral("-T"), local, url(name)});
        processes << process;
        expected << name;
    }
    for (QProcess *process : processes) {
        // QTRY polls with the event loop running, so the server serves all four processes while
        // this waits.
        QTRY_VERIFY_WITH_TIMEOUT(process->state() == QProcess::NotRunning, 60000);
        QCOMPARE(process->exitCode(), 0);
        delete process;
    }
    // Each file is built again from its seed and compared with what the server stored.
    for (int i = 0; i < clients; ++i)
        QCOMPARE(readFile(m_album + QStringLiteral("/photo%1.jpg").arg(i)),
                 photoBytes(2 * 1024 * 1024, char('0' + i)));
}

// stop() closes the open control connection as well as the listener, so later connections to the
// same port fail.
void tst_FtpServer::stopClosesConnections()
{
    QVERIFY(startServer());
    RawClient client;
    QVERIFY(client.connectTo(m_server->serverPort()));
    QVERIFY(client.login());
    const quint16 port = m_server->serverPort();
    m_server->stop();
    QVERIFY(!m_server->isServing());
    QTRY_COMPARE_WITH_TIMEOUT(client.socket().state(), QAbstractSocket::UnconnectedState, LongWaitMs);
    RawClient later;
    QVERIFY(!later.connectTo(port));
}

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_FtpServer)
#include "tst_FtpServer.moc"
