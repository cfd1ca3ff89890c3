// Start-up of the application against a bare Qt Widgets window with one label (which, like the
// application, sets no application attribute before its application object):
//  - the time from starting the process to the first frame of the sign-in screen (the bare
//    window: to its first frame), on a data folder an earlier launch set up, and on a fresh
//    one (first launch: the outbox database is created);
//  - the peak resident memory of the application at the home screen, signed in against the
//    local service (the bare window: at its first frame).
// Each run starts a fresh process on a fresh data folder. The ratios are printed at the end.
// A loaded machine slows one benchmark's runs more than another's, so the two "InTurn" benchmarks
// start the bare window and the application one after the other in each iteration (alternating
// which goes first) and report the median of the iterations' ratios as counters: these are the
// figures the goals are measured by. Each runs twice: offscreen (".../offscreen"), and under an X
// display (".../display") as a dealer runs the application, where the windowing system's
// OpenGL, if anything asks for it at start-up, is loaded and counted. The display is $DISPLAY,
// or without one an Xvfb the benchmark starts (with its own xauth cookie) and ends.
// The in-turn benchmarks also start a second reference, the bare screens
// (bench/BareScreensMain.cpp): the same work as the application in bare Qt (the sign-in screen's
// content; the start-up's requests against the same service and the home screen's content), and
// report the ratios against it too ("..._like"): the one-label window says what the process
// costs over the least a Qt window does, the bare screens what the application's own code costs.
//
//     build/bench/bench_startup [--benchmark_repetitions=N]
#include "Range.h"
#include "core/DecryptUseDES.h"
#include "core/PercentEscape.h"
#include "platform/Folders.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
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

enum class Screen { Offscreen, Display };

// Every pair's ratio of the in-turn benchmarks, by goal (and reference) and screen, and every
// program's own figures (the application, the one-label window, the bare screens), for the summary.
std::map<std::pair<QString, Screen>, std::vector<double>> g_pairRatios;
std::map<std::pair<QString, Screen>, std::array<std::vector<double>, 3>> g_values;

// The X display the ".../display" benchmarks run on: $DISPLAY, or an Xvfb started on the first
// free display number from :90 with a cookie of its own.
class XDisplay
{
public:
    static XDisplay &instance()
    {
        static XDisplay display;
        return display;
    }
    bool ready() const { return !m_name.isEmpty(); }
    QString error() const { return m_error; }
    void apply(QProcessEnvironment &env) const
    {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_name);
        if (!m_authority.isEmpty())
            env.insert(QStringLiteral("XAUTHORITY"), m_authority);
    }
    void stop()
    {
        if (!m_server)
            return;
        m_server->terminate();
        if (!m_server->waitForFinished(5000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
        delete m_server;
        m_server = nullptr;
    }

private:
    XDisplay()
    {
        const QString given = qEnvironmentVariable("DISPLAY");
        if (!given.isEmpty()) {
            m_name = given;
            m_authority = qEnvironmentVariable("XAUTHORITY");
            return;
        }
        start();
    }
    ~XDisplay() { stop(); }

    void start()
    {
        int number = 90;
        while (number < 190 && (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
                                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))))
            ++number;
        const QString name = QStringLiteral(":%1").arg(number);
        m_authority = m_folder.filePath(QStringLiteral("Xauthority"));
        QByteArray cookie(16, '\0');
        QRandomGenerator::system()->generate(cookie.begin(), cookie.end());
        QFile authority(m_authority);
        if (!authority.open(QIODevice::WriteOnly) ||
            QProcess::execute(QStringLiteral("xauth"),
                              {QStringLiteral("-q"), QStringLiteral("-f"), m_authority, QStringLiteral("add"),
                               name, QStringLiteral("."), QString::fromLatin1(cookie.toHex())}) != 0) {
            m_error = QStringLiteral("xauth could not write a cookie");
            return;
        }
        m_server = new QProcess;
        m_server->setProcessChannelMode(QProcess::SeparateChannels);
        m_server->setStandardErrorFile(QProcess::nullDevice());
        // -displayfd: the server writes its display number once it takes connections.
        m_server->start(QStringLiteral("Xvfb"),
                        {name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-auth"),
                         m_authority, QStringLiteral("-displayfd"), QStringLiteral("1")});
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000 && m_server->state() != QProcess::NotRunning && !out.contains('\n')) {
            m_server->waitForReadyRead(200);
            out += m_server->readAllStandardOutput();
        }
        if (!out.contains('\n')) {
            m_error = QStringLiteral("Xvfb did not start on %1").arg(name);
            stop();
            return;
        }
        m_name = name;
    }

    QTemporaryDir m_folder;
    QProcess *m_server = nullptr;
    QString m_name, m_authority, m_error;
};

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

QProcessEnvironment baseEnvironment(const QString &home, Screen screen = Screen::Offscreen)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (screen == Screen::Display)
        XDisplay::instance().apply(env);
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

bool displayReady(benchmark::State &state, Screen screen)
{
    if (screen == Screen::Display && !XDisplay::instance().ready()) {
        state.SkipWithError(qPrintable(XDisplay::instance().error()));
        return false;
    }
    return true;
}

// The two references an in-turn pair is measured against: the one-label window, and the bare
// screens (bench/BareScreensMain.cpp), which do the same work as the application in plain Qt.
QString bareWindow()
{
    return binaryDir() + QStringLiteral("/shell/morvaline-bare-window");
}

QString bareScreens()
{
    return binaryDir() + QStringLiteral("/shell/morvaline-bare-screens");
}

// The three programs of an in-turn iteration, in alternating order (the application last, then
// first); each gets a fresh data folder of its own where it needs one.
struct Turn
{
    Sample window, screens, app;
    bool ok() const { return window.ok && screens.ok && app.ok && window.peakKb > 0 && screens.peakKb > 0; }
};

Turn runInTurn(int turn, const std::function<Sample()> &window, const std::function<Sample()> &screens,
               const std::function<Sample()> &app)
{
    Turn t;
    if (turn % 2 == 0) {
        t.window = window();
        t.screens = screens();
        t.app = app();
    } else {
        t.app = app();
        t.screens = screens();
        t.window = window();
    }
    return t;
}

// The figures of one in-turn benchmark: the pair-by-pair ratios against each reference and every
// program's own figure, as counters (medians) and for the summary.
struct InTurnFigures
{
    std::vector<double> overWindow, overScreens, app, window, screens;
    void add(double appValue, double windowValue, double screensValue)
    {
        overWindow.push_back(appValue / windowValue);
        overScreens.push_back(appValue / screensValue);
        app.push_back(appValue);
        window.push_back(windowValue);
        screens.push_back(screensValue);
    }
    void report(benchmark::State &state, const char *ratio, const char *unit, const QString &goal,
                Screen screen)
    {
        state.counters[ratio] = bench::median(overWindow);
        state.counters[std::string(ratio) + "_like"] = bench::median(overScreens);
        state.counters[std::string("app_") + unit] = bench::median(app);
        state.counters[std::string("window_") + unit] = bench::median(window);
        state.counters[std::string("screens_") + unit] = bench::median(screens);
        for (const auto &[reference, ratios] :
             {std::make_pair(QStringLiteral("one-label window"), &overWindow),
              std::make_pair(QStringLiteral("bare screens"), &overScreens)}) {
            auto &all = g_pairRatios[{goal + QStringLiteral(" over the ") + reference, screen}];
            all.insert(all.end(), ratios->begin(), ratios->end());
        }
        auto &values = g_values[{goal, screen}];
        for (const auto &[who, figures] :
             {std::make_pair(0, &app), std::make_pair(1, &window), std::make_pair(2, &screens)})
            values[who].insert(values[who].end(), figures->begin(), figures->end());
    }
};

// The one-label window, the bare sign-in screen and the application (on a data folder an earlier
// launch set up) to the first frame of the sign-in screen, in turn: counters frame_ratio (over
// the window) and frame_ratio_like (over the bare screen).
void BM_FirstFrameInTurn(benchmark::State &state, Screen screen)
{
    if (!displayReady(state, screen))
        return;
    QTemporaryDir warmHome;
    QProcessEnvironment appEnv = baseEnvironment(warmHome.path(), screen);
    appEnv.insert(QStringLiteral("MORVALINE_EXIT_AT"), QStringLiteral("login"));
    appEnv.insert(QStringLiteral("MORVALINE_DEALER_API_HOST"), QStringLiteral("127.0.0.1:9"));
    const QString app = binaryDir() + QStringLiteral("/shell/morvaline");
    if (!runUntil(app, appEnv, QStringLiteral("first-frame login")).ok) {
        state.SkipWithError("the application gave no first frame of the sign-in screen");
        return;
    }
    InTurnFigures figures;
    int turn = 0;
    for (auto _ : state) {
        QTemporaryDir bareHome;
        QProcessEnvironment bareEnv = baseEnvironment(bareHome.path(), screen);
        const Turn t = runInTurn(
            turn++, [&] { return runUntil(bareWindow(), bareEnv, QStringLiteral("first-frame")); },
            [&] { return runUntil(bareScreens(), bareEnv, QStringLiteral("first-frame")); },
            [&] { return runUntil(app, appEnv, QStringLiteral("first-frame login")); });
        if (!t.ok()) {
            state.SkipWithError("no first frame");
            break;
        }
        state.SetIterationTime(t.app.seconds);
        figures.add(t.app.seconds * 1000, t.window.seconds * 1000, t.screens.seconds * 1000);
    }
    figures.report(state, "frame_ratio", "ms", QStringLiteral("first frame"), screen);
}

// The password parameter of the sign-in as the application sends it, for the bare screens.
QString cipheredPassword()
{
    return PercentEscape::reescape(
        DecryptUseDES::sharedDecryptUseDES().decryptUseDES(QStringLiteral("demo1234")));
}

// The one-label window at its first frame, the bare screens at their home screen and the
// application at the home screen (both signed in against the local service), in turn: counters
// peak_ratio (peak resident memory over the window's) and peak_ratio_like (over the bare
// screens').
void BM_HomePeakInTurn(benchmark::State &state, Screen screen)
{
    if (!displayReady(state, screen))
        return;
    if (g_simHost.isEmpty()) {
        state.SkipWithError("the local service did not start");
        return;
    }
    InTurnFigures figures;
    int turn = 0;
    for (auto _ : state) {
        QTemporaryDir home, bareHome;
        if (!storeCredentials(home.path())) {
            state.SkipWithError("the credentials could not be stored");
            break;
        }
        QProcessEnvironment env = baseEnvironment(home.path(), screen);
        env.insert(QStringLiteral("MORVALINE_EXIT_AT"), QStringLiteral("home"));
        QProcessEnvironment bareEnv = baseEnvironment(bareHome.path(), screen);
        bareEnv.insert(QStringLiteral("MORVALINE_BARE_AT"), QStringLiteral("home"));
        bareEnv.insert(QStringLiteral("MORVALINE_BARE_PASSWORD"), cipheredPassword());
        const Turn t = runInTurn(
            turn++,
            [&] {
                return runUntil(bareWindow(), baseEnvironment(bareHome.path(), screen),
                                QStringLiteral("first-frame"));
            },
            [&] { return runUntil(bareScreens(), bareEnv, QStringLiteral("home counts=")); },
            [&] {
                return runUntil(binaryDir() + QStringLiteral("/shell/morvaline"), env,
                                QStringLiteral("home counts="));
            });
        if (!t.ok() || t.app.peakKb <= 0) {
            state.SkipWithError("the application or the bare screens did not reach the home screen");
            break;
        }
        state.SetIterationTime(t.app.seconds);
        figures.add(double(t.app.peakKb), double(t.window.peakKb), double(t.screens.peakKb));
    }
    figures.report(state, "peak_ratio", "kb", QStringLiteral("peak resident memory at home"), screen);
}

} // namespace

BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AppFirstFrameOfSignIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AppFirstFrameOfSignInFirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppAtHomeScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FirstFrameInTurn, offscreen, Screen::Offscreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstFrameInTurn, display, Screen::Display)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_HomePeakInTurn, offscreen, Screen::Offscreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK_CAPTURE(BM_HomePeakInTurn, display, Screen::Display)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    startSim();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XDisplay::instance().stop();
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
    for (const auto &[key, ratios] : g_pairRatios) {
        if (ratios.empty())
            continue;
        std::printf("in turn, %s, %s: median %.2f, range %.2f-%.2f over %zu pairs\n",
                    key.second == Screen::Display ? "display" : "offscreen", qPrintable(key.first),
                    bench::median(ratios), bench::minimum(ratios), bench::maximum(ratios), ratios.size());
    }
    for (const auto &[key, values] : g_values) {
        const bool time = key.first.startsWith(QStringLiteral("first"));
        const char *names[] = {"application", "one-label window", "bare screens"};
        for (int who = 0; who < 3; ++who) {
            if (values[who].empty())
                continue;
            std::printf("in turn, %s, %s, %s: median %.*f %s, range %.*f-%.*f\n",
                        key.second == Screen::Display ? "display" : "offscreen", qPrintable(key.first),
                        names[who], time ? 1 : 0, bench::median(values[who]), time ? "ms" : "KiB",
                        time ? 1 : 0, bench::minimum(values[who]), time ? 1 : 0, bench::maximum(values[who]));
        }
    }
    return 0;
}
