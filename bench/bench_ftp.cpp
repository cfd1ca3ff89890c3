// The photo share's FTP server against pyftpdlib (Debian's python3-pyftpdlib) serving the same
// folder on the same machine in the same run, driven by the same blocking client over
// loopback: storing and fetching a 50 MB file, and listing a folder of 1,000 files.
//
//     bench_ftp
// After the runs it prints, per case, the median and range of each server's time and the
// throughput ratio (pyftpdlib's median time over ours: above 1.0 means ours is faster).

#include "FtpBenchClient.h"

#include "platform/FtpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {
// Keys are "case/server", e.g. "store_50MB/ours". Each entry is appended by record during the runs
// and read back by the summary loop in main.
QMap<QString, QList<double>> g_seconds; // "case/server" -> one time per iteration
// The 50 MB payload is built in main before any benchmark runs. storeBig uploads it, and fetchBig
// checks the received byte count against its size.
QByteArray g_bigFile;

// Listening on port 0 makes the OS pick a free loopback port. The probe closes when it goes out of
// scope, so pyftpdlib can bind that port. If listen fails, serverPort gives 0.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The same time goes both to the summary table and to manual timing, so the reported time excludes
// setup such as connecting.
void record(benchmark::State &state, const QString &name, double seconds)
{
    g_seconds[name].append(seconds);
    state.SetIterationTime(seconds);
}

// One connection is reused across all iterations, and each iteration overwrites big.jpg. A failure
// skips the remaining iterations, so g_seconds may hold fewer than the requested count.
void storeBig(benchmark::State &state, quint16 port, const QString &name)
{
    FtpBenchClient client;
    if (!client.connectTo(port)) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!client.store("big.jpg", g_bigFile)) {
            state.SkipWithError("store failed");
            return;
        }
        record(state, name, timer.nsecsElapsed() / 1e9);
    }
    // For 8 iterations this reports 8 × 52,428,800 bytes, so the library can show throughput.
    state.SetBytesProcessed(state.iterations() * g_bigFile.size());
}

// fetch.jpg holds the same bytes as g_bigFile, written in main. Success is judged only by the byte
// count.
void fetchBig(benchmark::State &state, quint16 port, const QString &name)
{
    FtpBenchClient client;
    if (!client.connectTo(port)) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qint64 received = 0;
        // The returned data is not used; the count arrives through received.
        client.fetch("RETR fetch.jpg", &received, false);
        if (received != g_bigFile.size()) {
            state.SkipWithError("fetch failed");
            return;
        }
        record(state, name, timer.nsecsElapsed() / 1e9);
    }
    state.SetBytesProcessed(state.iterations() * g_bigFile.size());
}

// CWD runs once per benchmark and must answer 250. Every iteration then lists the same folder.
void listFolder(benchmark::State &state, quint16 port, const QString &name)
{
    FtpBenchClient client;
    if (!client.connectTo(port) || client.command("CWD list") != 250) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray listing = client.fetch("LIST");
        // main creates exactly 1000 files in list, so any other line count means a short or
        // altered listing.
        if (listing.count('\n') != 1000) {
            state.SkipWithError("listing incomplete");
            return;
        }
        record(state, name, timer.nsecsElapsed() / 1e9);
    }
}

// Taking the list by value leaves the caller's order untouched. For an even count it returns the
// upper middle value: with 8 values it returns index 4, the fifth smallest. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Consumes the benchmark's own command-line flags from argc/argv.
    benchmark::Initialize(&argc, argv);

    // The folder and everything in it are removed when dir is destroyed at the end of main.
    QTemporaryDir dir;
    const QString folder = dir.path();
    g_bigFile.resize(50 * 1024 * 1024);
    for (qsizetype i = 0; i < g_bigFile.size(); ++i)
        g_bigFile[i] = char((i * 2654435761u) >> 13);
    QFile fetch(folder + QStringLiteral("/fetch.jpg"));
    fetch.open(QIODevice::WriteOnly);
    fetch.write(g_bigFile);
    fetch.close();
    QDir().mkpath(folder + QStringLiteral("/list"));
    for (int i = 0; i < 1000; ++i) {
        // Names run from photo0000 to photo0999, with sizes from 1000 to 1999 bytes.
        QFile f(folder + QStringLiteral("/list/photo%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(1000 + i, 'x'));
    }

    // Ours, on a thread of its own so that this thread's blocking client can talk to it.
    QThread serverThread;
    serverThread.start();
    // start must run on the server's own thread. The blocking queued call makes main wait until
    // started is set, which also makes capturing locals by reference valid.
    auto *server = new FtpServer;
    server->moveToThread(&serverThread);
    FtpServer::Options options;
    options.folder = folder;
    options.address = QHostAddress::LocalHost;
    // Port 0 lets the server choose; the actual port is read from serverPort afterwards.
    options.port = 0;
    // 64 MiB is above the 52,428,800-byte upload.
    options.maxFileBytes = 64LL * 1024 * 1024;
    bool started = false;
    QMetaObject::invokeMethod(
        server, [&] { started = server->start(options); }, Qt::BlockingQueuedConnection);
    if (!started) {
        std::fprintf(stderr, "our server did not start\n");
        return 1;
    }
    const quint16 ours = server->serverPort();

    // pyftpdlib, on the same folder, logging only warnings (as ours logs nothing per command).
    const quint16 theirs = freePort();
    QProcess python;
    // The script receives the folder as argv[1] and the port as argv[2], and serves an anonymous
    // user rooted at that folder.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import logging, sys\n"
                                 "from pyftpdlib.authorizers import DummyAuthorizer\n"
                                 "from pyftpdlib.handlers import FTPHandler\n"
                                 "from pyftpdlib.servers import FTPServer\n"
                                 "logging.basicConfig(level=logging.WARNING)\n"
                                 "a = DummyAuthorizer()\n"
                                 "a.add_anonymous(sys.argv[1], perm='elradfmw')\n"
                                 "FTPHandler.authorizer = a\n"
                                 "FTPServer(('127.0.0.1', int(sys.argv[2])), FTPHandler).serve_forever()\n"),
                  folder, QString::number(theirs)});
    bool pythonUp = false;
    // Startup is asynchronous, so this polls up to 100 times, 50 ms apart, about 5 seconds in
    // total.
    for (int i = 0; i < 100 && !pythonUp; ++i) {
        FtpBenchClient probe;
        pythonUp = probe.connectTo(theirs);
        if (!pythonUp)
            QThread::msleep(50);
    }
    if (!pythonUp) {
        std::fprintf(stderr, "pyftpdlib did not start (apt-get install python3-pyftpdlib): %s\n",
                     python.readAllStandardError().constData());
        return 1;
    }

    // Each case pairs a name and a function with a fixed iteration count.
    const struct
    {
        const char *name;
        void (*run)(benchmark::State &, quint16, const QString &);
        int iterations;
    } cases[] = {{"store_50MB", storeBig, 8}, {"fetch_50MB", fetchBig, 8}, {"list_1000", listFolder, 40}};
    for (const auto &c : cases) {
        // Ours is registered before pyftpdlib for every case, so each pair runs back to back in
        // registration order.
        for (const auto &[server, port] : {std::pair{"ours", ours}, std::pair{"pyftpdlib", theirs}}) {
            const QString name = QStringLiteral("%1/%2").arg(QLatin1String(c.name), QLatin1String(server));
            // Copies the structured bindings into plain locals, since a C++17 lambda cannot
            // capture them.
            const quint16 p = port;
            auto run = c.run;
            // The registered name equals the g_seconds key, because the same string is passed on
            // to record.
            benchmark::RegisterBenchmark(name.toUtf8().constData(),
                                         [run, p, name](benchmark::State &state) { run(state, p, name); })
                ->Iterations(c.iterations)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Fills g_seconds, which the table below reads.
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\ncase         server      median ms   range ms\n");
    for (const auto &c : cases) {
        // medians[0] holds ours and medians[1] holds pyftpdlib. A skipped server prints no row and
        // leaves 0.
        double medians[2] = {};
        int k = 0;
        for (const char *server : {"ours", "pyftpdlib"}) {
            const QList<double> values =
                g_seconds.value(QStringLiteral("%1/%2").arg(QLatin1String(c.name), QLatin1String(server)));
            medians[k++] = median(values);
            if (values.isEmpty())
                continue;
            std::printf("%-12s %-10s %9.2f   %.2f .. %.2f\n", c.name, server, median(values) * 1e3,
                        *std::min_element(values.begin(), values.end()) * 1e3,
                        *std::max_element(values.begin(), values.end()) * 1e3);
        }
        // Example: pyftpdlib at 400 ms and ours at 200 ms gives 2.00. The guard avoids dividing by
        // zero when ours has no times.
        if (medians[0] > 0)
            std::printf("%-12s throughput ratio ours/pyftpdlib = %.2f\n", c.name, medians[1] / medians[0]);
    }

    // serve_forever never returns, so the process has to be killed.
    python.kill();
    python.waitForFinished();
    // The server is deleted on its own thread, before that thread stops.
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    benchmark::Shutdown();
    return 0;
}
