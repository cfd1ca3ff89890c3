// What a signed call through the API client costs next to a bare QNetworkAccessManager GET of
// the same signed URL on the same route of the local service (started as a child process on a
// free loopback port). The difference is the client's own work: signing (MD5, user defaults),
// URL checks, the envelope reading and the queued delivery of the completion.
//
//     bench_signed_call [--benchmark_min_time=2]
// Reports the ratio of the two means as the counter "ratio" of the signed benchmark; the CPU
// column is the client process's CPU time.

#include "core/HttpRequest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include "BenchService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

const QString kPath = QStringLiteral("ad/getadinfo.api");
QString g_host;
double g_bareMeanNs = 0;

void bareGet(benchmark::State &state)
{
    QNetworkAccessManager manager;
    // The same bytes a signed call sends (signed once; the service does not refuse a repeat).
    const QString url = QStringLiteral("http://") + g_host + QStringLiteral("/dealerapp/Pellinor/") + kPath +
                        HttpRequest::sharedHttpRequest()->getSignStr(QStringLiteral("?"));
    const QNetworkRequest request(QUrl::fromEncoded(url.toUtf8()));
    qint64 bytes = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QNetworkReply *reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        bytes += reply->readAll().size();
        if (reply->error() != QNetworkReply::NoError)
            state.SkipWithError("bare GET failed");
        reply->deleteLater();
    }
    benchmark::DoNotOptimize(bytes);
}

void signedCall(benchmark::State &state)
{
    HttpRequest *api = HttpRequest::sharedHttpRequest();
    for (auto _ : state) {
        QEventLoop loop;
        bool ok = false;
        api->signedGet(kPath, QStringLiteral("?"), QStringLiteral("失败"), {},
                       [&](const QVariant &, bool succ) {
                           ok = succ;
                           loop.quit();
                       });
        loop.exec();
        if (!ok)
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

double processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The two in turn, a bare GET then a signed call, so that a busy machine weighs on both alike:
// the counters are the signed call's wall and CPU time over the bare GET's.
void BM_SignedOverBareInTurn(benchmark::State &state)
{
    QNetworkAccessManager manager;
    const QString url = QStringLiteral("http://") + g_host + QStringLiteral("/dealerapp/Pellinor/") + kPath +
                        HttpRequest::sharedHttpRequest()->getSignStr(QStringLiteral("?"));
    const QNetworkRequest request(QUrl::fromEncoded(url.toUtf8()));
    HttpRequest *api = HttpRequest::sharedHttpRequest();
    double bareWall = 0, bareCpu = 0, signedWall = 0, signedCpu = 0;
    for (auto _ : state) {
        auto wall0 = std::chrono::steady_clock::now();
        double cpu0 = processCpuNs();
        {
            QEventLoop loop;
            QNetworkReply *reply = manager.get(request);
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            benchmark::DoNotOptimize(reply->readAll().size());
            if (reply->error() != QNetworkReply::NoError)
                state.SkipWithError("bare GET failed");
            reply->deleteLater();
        }
        auto wall1 = std::chrono::steady_clock::now();
        double cpu1 = processCpuNs();
        bareWall += std::chrono::duration<double, std::nano>(wall1 - wall0).count();
        bareCpu += cpu1 - cpu0;
        {
            QEventLoop loop;
            bool ok = false;
            api->signedGet(kPath, QStringLiteral("?"), QStringLiteral("失败"), {},
                           [&](const QVariant &, bool succ) {
                               ok = succ;
                               loop.quit();
                           });
            loop.exec();
            if (!ok)
                state.SkipWithError("signed call failed");
        }
        signedWall +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - wall1).count();
        signedCpu += processCpuNs() - cpu1;
    }
    if (bareWall > 0 && bareCpu > 0) {
        state.counters["wall_ratio"] = signedWall / bareWall;
        state.counters["cpu_ratio"] = signedCpu / bareCpu;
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
