// Whether the micro-shop page leaks: the application, offscreen (or on the platform the benchmark
// runs on: QT_QPA_PLATFORM=xcb under a display) and signed in against the local
// service, opens the micro-shop page from the home screen, lets it load in the web engine, goes
// back, five times over. Reported per run: the peak resident memory after the fifth closing
// against after the first (a page that is really let go keeps the ratio near 1), the resident
// memory at both points, and the time from the first tap to the first page loaded in the web
// engine (first_load_ms, the median over the runs, with first_load_min_ms and first_load_max_ms:
// the engine starts there).
//
//     build/bench/bench_microshop [--benchmark_repetitions=N]
#include "BenchService.h"
#include "Range.h"

#include "platform/Folders.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
QString g_host;
std::vector<double> g_ratios;

QString binaryDir()
{
    const QString fromEnv = qEnvironmentVariable("MORVALINE_BINARY_DIR");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/..") : fromEnv;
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

// "shop first-kb=N fifth-kb=N rss-first-kb=N rss-fifth-kb=N first-load-ms=N", or an empty text.
QString runOnce(double *seconds)
{
    QTemporaryDir home;
    if (!storeCredentials(home.path()))
        return QString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen unless the benchmark itself runs on a platform named (xcb under a display).
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MORVALINE_HOME"), home.path());
    env.insert(QStringLiteral("MORVALINE_SECRET_BACKEND"), QStringLiteral("file"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("MORVALINE_DEALER_API_HOST"), g_host);
    env.insert(QStringLiteral("MORVALINE_CAR_BASIC_INFO_HOST"), g_host);
    env.insert(QStringLiteral("MORVALINE_EXIT_AT"), QStringLiteral("shop"));
    env.insert(QStringLiteral("MORVALINE_EXIT_AFTER_MS"), QStringLiteral("120000"));
    env.remove(QStringLiteral("MORVALINE_SETTINGS"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    app.start(binaryDir() + QStringLiteral("/shell/morvaline"), {});
    if (!app.waitForFinished(150000)) {
        app.kill();
        app.waitForFinished(5000);
        return QString();
    }
    *seconds = timer.nsecsElapsed() / 1e9;
    const QString out = QString::fromUtf8(app.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("shop first-kb="));
    return at < 0 ? QString() : out.mid(at).section(QLatin1Char('\n'), 0, 0);
}

long field(const QString &line, const QString &name)
{
    const QRegularExpression re(QStringLiteral("(?:^| )%1=(\\d+)").arg(name));
    const QRegularExpressionMatch m = re.match(line);
    return m.hasMatch() ? m.captured(1).toLong() : 0;
}

void BM_MicroShopOpenedFiveTimes(benchmark::State &state)
{
    if (g_host.isEmpty()) {
        state.SkipWithError("the local service did not start");
        return;
    }
    std::vector<double> firstLoads;
    for (auto _ : state) {
        double seconds = 0;
        const QString line = runOnce(&seconds);
        const long first = field(line, QStringLiteral("first-kb"));
        const long fifth = field(line, QStringLiteral("fifth-kb"));
        if (first <= 0 || fifth <= 0) {
            state.SkipWithError("the application did not report its memory");
            break;
        }
        state.SetIterationTime(seconds);
        const double ratio = double(fifth) / double(first);
        g_ratios.push_back(ratio);
        state.counters["peak_first_kb"] = double(first);
        state.counters["peak_fifth_kb"] = double(fifth);
        state.counters["rss_first_kb"] = double(field(line, QStringLiteral("rss-first-kb")));
        state.counters["rss_fifth_kb"] = double(field(line, QStringLiteral("rss-fifth-kb")));
        state.counters["peak_ratio"] = ratio;
        firstLoads.push_back(double(field(line, QStringLiteral("first-load-ms"))));
    }
    // The first page's load over the runs: the median and the range.
    if (!firstLoads.empty()) {
        state.counters["first_load_ms"] = bench::median(firstLoads);
        state.counters["first_load_min_ms"] = bench::minimum(firstLoads);
        state.counters["first_load_max_ms"] = bench::maximum(firstLoads);
    }
}
BENCHMARK(BM_MicroShopOpenedFiveTimes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchService service;
    g_host = service.start("bench_microshop");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_ratios.empty()) {
        std::sort(g_ratios.begin(), g_ratios.end());
        std::printf(
            "peak resident memory, fifth closing / first: median %.3f, range %.3f-%.3f over %zu runs\n",
            g_ratios[g_ratios.size() / 2], g_ratios.front(), g_ratios.back(), g_ratios.size());
    }
    return 0;
}
