// morvaline-sim: the local dealer and catalogue service for the demo and for manual checks.
//   morvaline-sim [--port N] [--data FILE] [--token-lifetime SECONDS]
// Keys come from the same environment variables as the app's settings.

#include "DealerSim.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>

namespace {
// Goes to stderr both for --help, which exits with 0, and for a bad argument, which exits with 2.
void usage()
{
    std::fprintf(stderr, "usage: morvaline-sim [--port N] [--data FILE] [--token-lifetime SECONDS]\n"
                         "  --port 0 picks a free port; the chosen one is printed as\n"
                         "  \"listening on 127.0.0.1:PORT\". Demo account: demo / demo1234.\n");
}
} // namespace

int main(int argc, char **argv)
{
    // Settings from the environment come first, so the command-line options below override them.
    sim::SimConfig config = sim::SimConfig::fromEnvironment();
    int port = 8808;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        // An option given as the last argument has no value and falls through to the else branch.
        // For example, a trailing "--port" makes ok false and exits with 2.
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (arg == "--port" && hasValue) {
            port = QByteArray(argv[++i]).toInt(&ok);
            // Port 0 passes this check and asks the server for a free port.
            ok = ok && port >= 0 && port <= 65535;
        } else if (arg == "--data" && hasValue) {
            config.dataFile = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--token-lifetime" && hasValue) {
            config.tokenLifetimeSeconds = QByteArray(argv[++i]).toInt(&ok);
            // A non-numeric value fails toInt, and zero or a negative value is refused.
            ok = ok && config.tokenLifetimeSeconds > 0;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            ok = false;
        }
        if (!ok) {
            usage();
            return 2;
        }
    }

    // The server is never started when the key or IV is not exactly 8 bytes; this exits with 2.
    if (config.passwordCipherKey.size() != 8 || config.passwordCipherIv.size() != 8) {
        std::fprintf(stderr,
                     "morvaline-sim: the password cipher key and IV must be 8 bytes each "
                     "(MORVALINE_PASSWORD_CIPHER_KEY, MORVALINE_PASSWORD_CIPHER_IV as 16 hex digits)\n");
        return 2;
    }

    // Block the stop signals before the server threads start, then wait for one here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads created after this call inherit the blocked mask, so SIGINT and SIGTERM reach only
    // the sigwait below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::DealerSim server(config);
    // start returns the port actually bound, or 0 on failure.
    const quint16 bound = server.start(quint16(port));
    if (bound == 0) {
        std::fprintf(stderr, "morvaline-sim: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // This line is the one callers read to learn the port. Flushing makes it visible at once when
    // stdout is a pipe.
    std::printf("listening on 127.0.0.1:%u\n", unsigned(bound));
    std::fflush(stdout);

    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives.
    sigwait(&stopSignals, &received);
    server.stop();
    QString error;
    // The server stops before the save, so no request can change the store while it is written. A
    // failed save exits with 1.
    if (!server.store().save(&error)) {
        std::fprintf(stderr, "morvaline-sim: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
