// Start-up of the application against a bare Qt Widgets window with one label, both offscreen:
//  - the time from starting the process to the first frame of the sign-in screen (the bare
//    window: to its first frame), on a data folder an earlier launch set up, and on a fresh
//    one (first launch: the outbox database is created);
//  - the peak resident memory of the application at the home screen, signed in against the
//    local service (the bare window: at its first frame).
// Each run starts a fresh process on a fresh data folder. The ratios are printed at the end.
// A loaded machine slows one benchmark's runs more than another's, so the two "InTurn" benchmarks
// start the bare window and the application one after the other in each iteration (alternating
// which goes first) and report the median of the iterations' ratios as counters: these are the
// figures the goals are measured by.
//
//     build/bench/bench_startup [--benchmark_repetitions=N]
#include "Range.h"
#include "platform/Folders.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

QString binaryDir()
{
    const QString fromEnv = qEnvironmentVariable("MORVALINE_BINARY_DIR");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/..") : fromEnv;
}

struct Sample
{
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
    QString line;
};

std::vector<double> g_bareSeconds, g_appSeconds;
std::vector<long> g_barePeak, g_homePeak;
QString g_simHost;
QProcess *g_sim = nullptr;

// Starts program and waits for a line beginning with marker on its standard output.
Sample runUntil(const QString &program, const QProcessEnvironment &env, const QString &marker)
{
    Sample sample;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    QByteArray out;
    while (timer.elapsed() < 60000) {
        if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning)
            break;
        out += process.readAllStandardOutput();
        const int at = out.indexOf(marker.toUtf8());
        const int end = at >= 0 ? out.indexOf('\n', at) : -1;
        if (end > at) {
            sample.seconds = timer.nsecsElapsed() / 1e9;
            sample.line = QString::fromUtf8(out.mid(at, end - at));
            const int kb = sample.line.indexOf(QStringLiteral("vmhwm-kb="));
            sample.peakKb = kb >= 0 ? sample.line.mid(kb + 9).toLong() : 0;
            sample.ok = true;
            break;
        }
    }
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return sample;
}

QProcessEnvironment baseEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MORVALINE_HOME"), home);
    env.insert(QStringLiteral("MORVALINE_SECRET_BACKEND"), QStringLiteral("file"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.remove(QStringLiteral("MORVALINE_SETTINGS"));
    if (!g_simHost.isEmpty()) {
        env.insert(QStringLiteral("MORVALINE_DEALER_API_HOST"), g_simHost);
        env.insert(QStringLiteral("MORVALINE_CAR_BASIC_INFO_HOST"), g_simHost);
    }
    return env;
}

bool storeCredentials(const QString &home)
{
    Folders::setDataRootOverride(home);
    UserDefaults::standardUserDefaults().reload();
    SecretStore::instance()->forceBackend(SecretStore::File);
    int written = 0;
    bool ok = true;
    QObject context;
    for (const auto &[key, value] :
         {std::make_pair(SecretStore::LoginUserName, QStringLiteral("demo")),
          std::make_pair(SecretStore::LoginPassword, QStringLiteral("demo1234"))}) {
        SecretStore::instance()->writeSecret(key, value, &context, [&](bool done, const QString &) {
            ok = ok && done;
            ++written;
        });
    }
    QElapsedTimer timer;
    timer.start();
    while (written < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Folders::setDataRootOverride(QString());
    return written == 2 && ok;
}

bool startSim()
{
    g_sim = new QProcess;
    g_sim->start(binaryDir() + QStringLiteral("/sim/morvaline-sim"),
                 {QStringLiteral("--port"), QStringLiteral("0")});
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && g_sim->state() != QProcess::NotRunning) {
        g_sim->waitForReadyRead(200);
        out += g_sim->readAllStandardOutput();
        const int at = out.indexOf("listening on ");
        const int end = at >= 0 ? out.indexOf('\n', at) : -1;
        if (end > at) {
            g_simHost = QString::fromLatin1(out.mid(at + 13, end - at - 13)).trimmed();
            return true;
        }
    }
    return false;
}

void BM_BareWindowFirstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir home;
        const Sample s = runUntil(binaryDir() + QStringLiteral("/shell/morvaline-bare-window"),
                                  baseEnvironment(home.path()), QStringLiteral("first-frame"));
        if (!s.ok) {
            state.SkipWithError("the bare window gave no first frame");
            break;
        }
        state.SetIterationTime(s.seconds);
        g_bareSeconds.push_back(s.seconds);
        g_barePeak.push_back(s.peakKb);
        state.counters["peak_kb"] = double(s.peakKb);
    }
}

// A launch on a data folder an earlier launch has set up (outbox database, defaults), or on a
// fresh one (the first launch after installing).
void appFirstFrame(benchmark::State &state, bool firstLaunch)
{
    QTemporaryDir warmHome;
    QProcessEnvironment env = baseEnvironment(warmHome.path());
    env.insert(QStringLiteral("MORVALINE_EXIT_AT"), QStringLiteral("login"));
    // No service: no advertisement is stored, whose 5-second showing would be measured instead.
    env.insert(QStringLiteral("MORVALINE_DEALER_API_HOST"), QStringLiteral("127.0.0.1:9"));
    const QString program = binaryDir() + QStringLiteral("/shell/morvaline");
    if (!firstLaunch && !runUntil(program, env, QStringLiteral("first-frame login")).ok) {
        state.SkipWithError("the application gave no first frame of the sign-in screen");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir freshHome;
        if (firstLaunch)
            env.insert(QStringLiteral("MORVALINE_HOME"), freshHome.path());
        const Sample s = runUntil(program, env, QStringLiteral("first-frame login"));
        if (!s.ok) {
            state.SkipWithError("the application gave no first frame of the sign-in screen");
            break;
        }
        state.SetIterationTime(s.seconds);
        if (!firstLaunch)
            g_appSeconds.push_back(s.seconds);
        state.counters["peak_kb"] = double(s.peakKb);
    }
}

void BM_AppFirstFrameOfSignIn(benchmark::State &state)
{
    appFirstFrame(state, false);
}

void BM_AppFirstFrameOfSignInFirstLaunch(benchmark::State &state)
{
    appFirstFrame(state, true);
}

void BM_AppAtHomeScreen(benchmark::State &state)
{
    if (g_simHost.isEmpty()) {
        state.SkipWithError("the local service did not start");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir home;
        if (!storeCredentials(home.path())) {
            state.SkipWithError("the credentials could not be stored");
            break;
        }
        QProcessEnvironment env = baseEnvironment(home.path());
        env.insert(QStringLiteral("MORVALINE_EXIT_AT"), QStringLiteral("home"));
        const Sample s =
            runUntil(binaryDir() + QStringLiteral("/shell/morvaline"), env, QStringLiteral("home counts="));
        if (!s.ok) {
            state.SkipWithError("the application did not reach the home screen");
            break;
        }
        state.SetIterationTime(s.seconds);
        g_homePeak.push_back(s.peakKb);
        state.counters["peak_kb"] = double(s.peakKb);
    }
}

// The bare window and the application (on a data folder an earlier launch set up) to the first
// frame of the sign-in screen, in turn: counter frame_ratio.
void BM_FirstFrameInTurn(benchmark::State &state)
{
    QTemporaryDir warmHome;
    QProcessEnvironment appEnv = baseEnvironment(warmHome.path());
    appEnv.insert(QStringLiteral("MORVALINE_EXIT_AT"), QStringLiteral("login"));
    appEnv.insert(QStringLiteral("MORVALINE_DEALER_API_HOST"), QStringLiteral("127.0.0.1:9"));
    const QString app = binaryDir() + QStringLiteral("/shell/morvaline");
    const QString bare = binaryDir() + QStringLiteral("/shell/morvaline-bare-window");
    if (!runUntil(app, appEnv, QStringLiteral("first-frame login")).ok) {
        state.SkipWithError("the application gave no first frame of the sign-in screen");
        return;
    }
    std::vector<double> ratios;
    int turn = 0;
    for (auto _ : state) {
        QTemporaryDir bareHome;
        Sample a, b;
        if (turn++ % 2 == 0) {
            b = runUntil(bare, baseEnvironment(bareHome.path()), QStringLiteral("first-frame"));
            a = runUntil(app, appEnv, QStringLiteral("first-frame login"));
        } else {
            a = runUntil(app, appEnv, QStringLiteral("first-frame login"));
            b = runUntil(bare, baseEnvironment(bareHome.path()), QStringLiteral("first-frame"));
        }
        if (!a.ok || !b.ok) {
            state.SkipWithError("no first frame");
            break;
        }
        state.SetIterationTime(a.seconds);
        ratios.push_back(a.seconds / b.seconds);
    }
    state.counters["frame_ratio"] = bench::median(ratios);
}

// The bare window at its first frame and the application at the home screen, in turn: counter
// peak_ratio (peak resident memory).
void BM_HomePeakInTurn(benchmark::State &state)
{
    if (g_simHost.isEmpty()) {
        state.SkipWithError("the local service did not start");
        return;
    }
    std::vector<double> ratios;
    for (auto _ : state) {
        QTemporaryDir home, bareHome;
        if (!storeCredentials(home.path())) {
            state.SkipWithError("the credentials could not be stored");
            break;
        }
        QProcessEnvironment env = baseEnvironment(home.path());
        env.insert(QStringLiteral("MORVALINE_EXIT_AT"), QStringLiteral("home"));
        const Sample b = runUntil(binaryDir() + QStringLiteral("/shell/morvaline-bare-window"),
                                  baseEnvironment(bareHome.path()), QStringLiteral("first-frame"));
        const Sample a =
            runUntil(binaryDir() + QStringLiteral("/shell/morvaline"), env, QStringLiteral("home counts="));
        if (!a.ok || !b.ok || b.peakKb <= 0) {
            state.SkipWithError("the application did not reach the home screen");
            break;
        }
        state.SetIterationTime(a.seconds);
        ratios.push_back(double(a.peakKb) / double(b.peakKb));
        state.counters["peak_kb"] = double(a.peakKb);
    }
    state.counters["peak_ratio"] = bench::median(ratios);
}

} // namespace

BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AppFirstFrameOfSignIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AppFirstFrameOfSignInFirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppAtHomeScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFrameInTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomePeakInTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    startSim();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_sim) {
        g_sim->kill();
        g_sim->waitForFinished(5000);
        delete g_sim;
    }
    const double bare = bench::median(g_bareSeconds), appFrame = bench::median(g_appSeconds);
    const double barePeak = bench::median(g_barePeak), homePeak = bench::median(g_homePeak);
    if (bare > 0 && appFrame > 0)
        std::printf("first frame: application %.1f ms / bare window %.1f ms = %.2f\n", appFrame * 1000,
                    bare * 1000, appFrame / bare);
    if (barePeak > 0 && homePeak > 0)
        std::printf("peak resident memory: application at home %.0f KiB / bare window %.0f KiB = %.2f\n",
                    homePeak, barePeak, homePeak / barePeak);
    return 0;
}
