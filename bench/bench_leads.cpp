// Changing the lead filter to the first rows drawn, against the bare request and JSON parse of
// the same page in the same run. The personal lead list is open on the local service; each
// iteration picks the other handling state ("全部" and "已处理" in turn) in the filter bar's
// drop-down, waits for the page and for the frame the event loop then paints (see FirstFrame.h).
// The bare benchmark sends the same signed query for the same states with QNetworkAccessManager
// and parses the reply with QJsonDocument. The list benchmark reports its mean over the bare
// mean as the counter "ratio", and as "full_repaint_ms" what repainting the whole window at
// that point takes on top (not counted in the time).
//
//     build/bench/bench_leads --benchmark_repetitions=7
#include "BenchService.h"
#include "FirstFrame.h"
#include "Range.h"

#include "core/AccountContentBean.h"
#include "core/AccountOperations.h"
#include "core/ApiSettings.h"
#include "core/HttpRequest.h"
#include "core/LeadOperations.h"
#include "core/StatisticsOperations.h"
#include "leads/SJOptionView.h"
#include "leads/SJTableViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "shell/common/UIBaseViewController.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <chrono>

#include <benchmark/benchmark.h>

namespace {

ui::PhoneWindow *g_window = nullptr;
SJTableViewController *g_list = nullptr;
double g_bareMeanNs = 0;

const int kStateRows[] = {0, 2}; // "全部", "已处理"

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double nowNs()
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BM_BareRequestAndParse(benchmark::State &state)
{
    QNetworkAccessManager manager;
    BusinessRepBean query = g_list->optionView()->repBean();
    const QString base = QStringLiteral("http://") + ApiSettings::dealerApiHost() +
                         QStringLiteral("/dealerapp/Pellinor/Buycar/GetBusinessList.api");
    const QString dvaId = AccountContentBean::signedInDVAId();
    int turn = 0;
    const double start = nowNs();
    for (auto _ : state) {
        query.setState(QString::number(kStateRows[turn++ % 2]));
        query.setPageIndex(1);
        const QString signedQuery =
            HttpRequest::sharedHttpRequest()->getSignStr(LeadOperations::businessListQuery(query, dvaId));
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(base + signedQuery)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        if (reply->error() != QNetworkReply::NoError || !doc.isObject())
            state.SkipWithError("the bare request failed");
        benchmark::DoNotOptimize(doc.object().size());
        reply->deleteLater();
    }
    if (state.iterations() > 0)
        g_bareMeanNs = (nowNs() - start) / double(state.iterations());
}

void BM_FilterToFirstRowsDrawn(benchmark::State &state)
{
    SJOptionView *bar = g_list->optionView();
    FrameWatch watch(g_window);
    int turn = 0;
    double fullRepaintNs = 0;
    double measuredNs = 0;
    for (auto _ : state) {
        const double start = nowNs();
        QEventLoop loop;
        bool ok = false;
        const auto connection =
            QObject::connect(g_list, &SJTableViewController::pageLoaded, &loop, [&](bool succ) {
                ok = succ;
                loop.quit();
            });
        bar->chuliButtonPressed();
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, kStateRows[turn++ % 2]));
        loop.exec();
        QObject::disconnect(connection);
        if (!ok || g_list->leads().isEmpty())
            state.SkipWithError("the page did not load");
        if (!watch.waitForFrame()) // the first frame with the rows
            state.SkipWithError("no frame painted");
        const double end = nowNs();
        measuredNs += end - start;
        state.SetIterationTime((end - start) / 1e9);
        g_window->repaint();
        fullRepaintNs += nowNs() - end;
    }
    if (state.iterations() > 0 && g_bareMeanNs > 0)
        state.counters["ratio"] = (measuredNs / double(state.iterations())) / g_bareMeanNs;
    if (state.iterations() > 0)
        state.counters["full_repaint_ms"] = fullRepaintNs / 1e6 / double(state.iterations());
}

BENCHMARK(BM_BareRequestAndParse)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench::minimum)
    ->ComputeStatistics("max", bench::maximum);
BENCHMARK(BM_FilterToFirstRowsDrawn)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("min", bench::minimum)
    ->ComputeStatistics("max", bench::maximum);

class RootScreen : public UIBaseViewController
{ };

bool run(const std::function<void(RequestFinishBlock)> &call)
{
    QEventLoop loop;
    bool ok = false;
    call([&](const QVariant &, bool succ) {
        ok = succ;
        loop.quit();
    });
    loop.exec();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    BenchService service;
    if (service.start("bench_leads").isEmpty())
        return 1;
    if (!run([](RequestFinishBlock done) {
            AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), done);
        }) ||
        !run([](RequestFinishBlock done) { StatisticsOperations::getstatistics(done); })) {
        std::fprintf(stderr, "bench_leads: sign-in or lead types failed\n");
        return 1;
    }

    g_window = new ui::PhoneWindow;
    auto *nav = new ui::NavigationController(new RootScreen);
    g_window->setRootViewController(nav);
    g_window->show();
    g_list = new SJPersonalTVController;
    g_list->setShangjiType(0);
    {
        QEventLoop loop;
        QObject::connect(g_list, &SJTableViewController::pageLoaded, &loop, &QEventLoop::quit);
        nav->pushViewController(g_list, false);
        loop.exec();
    }
    settle();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    return 0;
}
