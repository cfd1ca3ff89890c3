// What a signed call through the API client costs next to a bare QNetworkAccessManager GET of
// the same signed URL on the same route of the local service (started as a child process on a
// free loopback port). The difference is the client's own work: signing (MD5, the session
// values), URL checks, the call's clocks and limits, the envelope reading and the delivery of
// the completion.
//
//     bench_signed_call [--benchmark_min_time=2]
// BM_SignedOverBareInTurn is the figure to quote (see there). The two benchmarks run apart
// report the ratio of their means as the counter "ratio" of the signed one; the CPU column is
// the client process's CPU time.

#include "core/HttpRequest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include "BenchService.h"
#include "CpuTime.h"
#include "Range.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const QString kPath = QStringLiteral("ad/getadinfo.api");
QString g_host;
double g_bareMeanNs = 0;

// The same bytes a signed call sends (signed once; the service does not refuse a repeat).
QNetworkRequest signedRequest()
{
    const QString url = QStringLiteral("http://") + g_host + QStringLiteral("/dealerapp/Pellinor/") + kPath +
                        HttpRequest::sharedHttpRequest()->getSignStr(QStringLiteral("?"));
    return QNetworkRequest(QUrl::fromEncoded(url.toUtf8()));
}

// One bare GET, to its end. The reply is deleted later, or at once with `flush` (the deferred
// deletes sent), so that the call is charged with it.
bool bareGetOnce(QNetworkAccessManager &manager, const QNetworkRequest &request, bool flush)
{
    QEventLoop loop;
    QNetworkReply *reply = manager.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    benchmark::DoNotOptimize(reply->readAll().size());
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    if (flush)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// One signed call through the client, to its completion; `flush` as above.
bool signedCallOnce(bool flush)
{
    QEventLoop loop;
    bool ok = false;
    HttpRequest::sharedHttpRequest()->signedGet(kPath, QStringLiteral("?"), QStringLiteral("失败"), {},
                                                [&](const ApiResult &result) {
                                                    ok = result.isSuccess();
                                                    loop.quit();
                                                });
    loop.exec();
    if (flush)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

void bareGet(benchmark::State &state)
{
    QNetworkAccessManager manager;
    const QNetworkRequest request = signedRequest();
    for (auto _ : state) {
        if (!bareGetOnce(manager, request, false))
            state.SkipWithError("bare GET failed");
    }
}

void signedCall(benchmark::State &state)
{
    for (auto _ : state) {
        if (!signedCallOnce(false))
            state.SkipWithError("signed call failed");
    }
}

void BM_BareNetworkGet(benchmark::State &state)
{
    const auto start = std::chrono::steady_clock::now();
    bareGet(state);
    const auto ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0)
        g_bareMeanNs = ns / double(state.iterations());
}

void BM_SignedCall(benchmark::State &state)
{
    const auto start = std::chrono::steady_clock::now();
    signedCall(state);
    const auto ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0 && g_bareMeanNs > 0)
        state.counters["ratio"] = (ns / double(state.iterations())) / g_bareMeanNs;
}

// The two in turn, so that a busy machine weighs on both alike: the counters are the medians of
// the signed call's wall and CPU time over the bare GET's, pair by pair (as the other in-turn
// benchmarks report them).
void BM_SignedOverBareInTurn(benchmark::State &state)
{
    // The bare GET goes through the client's own network manager: one thread, one kept-alive
    // connection and one place on the processors for both, so what differs is the client's work.
    QNetworkAccessManager &manager = *HttpRequest::sharedHttpRequest()->findChild<QNetworkAccessManager *>();
    const QNetworkRequest request = signedRequest();
    // Each call is charged with everything it leaves behind: its reply is deleted (the
    // deferred deletes flushed) before the clock stops, or the next call would pay for it.
    const auto bare = [&] {
        if (!bareGetOnce(manager, request, true))
            state.SkipWithError("bare GET failed");
    };
    const auto signedOne = [&] {
        if (!signedCallOnce(true))
            state.SkipWithError("signed call failed");
    };
    struct Cost
    {
        double wall = 0;
        double cpu = 0;
    };
    const auto timed = [](auto &&call) {
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = bench::processCpuNs();
        call();
        Cost cost;
        cost.cpu = bench::processCpuNs() - cpu0;
        cost.wall =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - wall0).count();
        return cost;
    };
    // The order alternates, so that neither call always runs on what the other left warm; the
    // ratios are taken pair by pair, so that a pair slowed by the machine weighs like any other.
    std::vector<double> wallRatios, cpuRatios;
    double bareWall = 0, bareCpu = 0, signedWall = 0, signedCpu = 0;
    bool bareFirst = true;
    for (auto _ : state) {
        Cost b, s;
        if (bareFirst) {
            b = timed(bare);
            s = timed(signedOne);
        } else {
            s = timed(signedOne);
            b = timed(bare);
        }
        bareFirst = !bareFirst;
        bareWall += b.wall;
        bareCpu += b.cpu;
        signedWall += s.wall;
        signedCpu += s.cpu;
        if (b.wall > 0)
            wallRatios.push_back(s.wall / b.wall);
        if (b.cpu > 0)
            cpuRatios.push_back(s.cpu / b.cpu);
    }
    state.counters["wall_ratio"] = bench::median(wallRatios);
    state.counters["cpu_ratio"] = bench::median(cpuRatios);
    // For the record: the ratios of the sums, which the slowest pairs sway.
    if (bareWall > 0 && bareCpu > 0) {
        state.counters["wall_ratio_of_sums"] = signedWall / bareWall;
        state.counters["cpu_ratio_of_sums"] = signedCpu / bareCpu;
    }
}

// CPU time is the whole process's (the network layer works on threads of its own); the service
// is a separate process, so it is the client's CPU alone.
BENCHMARK(BM_BareNetworkGet)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_SignedCall)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_SignedOverBareInTurn)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);

    BenchService service;
    g_host = service.start("bench_signed_call");
    if (g_host.isEmpty())
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    service.stop();
    return 0;
}
