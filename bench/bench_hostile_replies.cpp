// What a hostile reply costs the app: the peak memory of a sign-in answered with a 50 MB reply
// (under the reply limit of the settings, and with the limit raised to 1 GiB, which reads it
// whole as the app did before it had one), and how long a reply that drips one byte a second
// takes to fail (the RequestDeadlineSeconds setting). Peak memory is per process: run one case
// per process.
//
//     build/bench/bench_hostile_replies --benchmark_filter=BM_HugeSignIn/8192
//     build/bench/bench_hostile_replies --benchmark_filter=BM_HugeSignIn/1048576
//     MORVALINE_REQUEST_DEADLINE_SECONDS=90 build/bench/bench_hostile_replies --benchmark_filter=BM_Drip
#include "core/AccountOperations.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "tests/support/SimHarness.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

namespace {

SimHarness *g_sim = nullptr;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

bool signIn()
{
    QEventLoop loop;
    bool ok = true;
    AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), [&](const Result<void> &r) {
        ok = r.isSuccess();
        loop.quit();
    });
    loop.exec();
    return ok;
}

void BM_HugeSignIn(benchmark::State &state)
{
    Settings::setOverride(Settings::ReplyLimitKilobytes, QString::number(state.range(0)));
    const double before = peakMegabytes();
    for (auto _ : state) {
        g_sim->sim().failNext(QStringLiteral("Account/Login.api"), sim::SimFault::huge(50LL * 1000 * 1000));
        if (signIn())
            state.SkipWithError("a 50 MB refusal signed in");
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["growth_MB"] = peakMegabytes() - before;
}

void BM_Drip(benchmark::State &state)
{
    for (auto _ : state) {
        g_sim->sim().failNext(QStringLiteral("version/get.api"), sim::SimFault::drip(1000));
        QEventLoop loop;
        AccountOperations::getVerson([&](const Result<AppVersionRecord> &) { loop.quit(); });
        loop.exec();
    }
}

BENCHMARK(BM_HugeSignIn)
    ->Arg(8192)
    ->Arg(1024 * 1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Drip)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Folders::setDataRootOverride(home.path());
    qputenv("MORVALINE_SECRET_BACKEND", "file");
    qputenv("QT_LOGGING_RULES", "morvaline.api.warning=false");
    SimHarness harness;
    if (!harness.start()) {
        std::fprintf(stderr, "bench_hostile_replies: %s\n", qPrintable(harness.errorString()));
        return 1;
    }
    g_sim = &harness;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    harness.sim().releaseHeld();
    return 0;
}
