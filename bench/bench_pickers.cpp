// Opening the brand picker on the whole catalogue (177 brands in letter groups) to its first
// frame, against a bare QListWidget holding the same names. The catalogue is fetched once from
// the local service; each opening hands it to the screen as its reply, so the figures hold the
// screen's own work: loading popup, grouping, table, headers, index and the first paint.
//
//     build/bench/bench_pickers --benchmark_repetitions=15
#include "BenchService.h"
#include "Range.h"

#include "core/CatalogueOperations.h"
#include "screens/PinPaiController.h"
#include "screens/UIBaseViewController.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Filled once in main before any benchmark runs; every opening's loader hands back this same list,
// so no request reaches the service while timing.
QList<CatalogueBrandGroup> g_catalogue;
// Every brand name, in group order and then entry order, for the bare list to show the same
// entries.
QStringList g_names;
ui::PhoneWindow *g_window = nullptr;
// Holds the RootScreen at its bottom, so each picker is pushed onto it and popped back off.
ui::NavigationController *g_nav = nullptr;

// Runs the deleteLater deletions directly, then drains the remaining events, so the previous
// screen is gone before the next iteration starts.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_BrandPickerFirstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        // A new picker each iteration, so no grouping, table or index carries over from the
        // previous opening.
        auto *brands = new PinPaiController;
        // Replaces the network fetch and answers at once with a copy of the preloaded catalogue,
        // so the time covers only the screen's own work.
        brands->setCatalogueLoader([](ResultBlock<QList<CatalogueBrandGroup>> done, QObject *) {
            done(Result<QList<CatalogueBrandGroup>>::ok(g_catalogue));
        });
        // Pushed without animation, so the grab below paints the finished screen and not a frame
        // partway through a transition.
        g_nav->pushViewController(brands, false);
        // Grabbing paints the whole window, which makes this the first frame where the timing
        // ends.
        const QPixmap frame = g_window->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        // Popping and the cleanup after it are left out of the measured time.
        state.PauseTiming();
        g_nav->popViewController(false);
        settle();
        state.ResumeTiming();
    }
}

void BM_BareListFirstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        // Given the window as its parent so the grab paints it; it is deleted directly below.
        auto *list = new QListWidget(g_window);
        list->setGeometry(0, 0, 320, 568);
        list->addItems(g_names);
        list->show();
        const QPixmap frame = g_window->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.PauseTiming();
        delete list;
        settle();
        state.ResumeTiming();
    }
}

// Wall-clock time is used because it is the delay someone opening the picker would notice.
BENCHMARK(BM_BrandPickerFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench::minimum)
    ->ComputeStatistics("max", bench::maximum);
BENCHMARK(BM_BareListFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench::minimum)
    ->ComputeStatistics("max", bench::maximum);

// An empty screen that gives the navigation controller a base to pop back to.
class RootScreen : public UIBaseViewController
{ };

} // namespace

int main(int argc, char **argv)
{
    // The temporary directory becomes the data home and is removed when main returns.
    QTemporaryDir home;
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    // The offscreen platform is used unless the caller has already chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    BenchService service;
    // An empty host means the service failed to start, and nothing is measured.
    const QString host = service.start("bench_pickers");
    if (host.isEmpty())
        return 1;
    qputenv("MORVALINE_CAR_BASIC_INFO_HOST", host.toLatin1());
    {
        // The catalogue arrives asynchronously; this loop blocks until the callback calls quit.
        QEventLoop loop;
        bool ok = false;
        QString failure;
        CatalogueOperations::getMainCarList([&](const Result<QList<CatalogueBrandGroup>> &result) {
            ok = result.isSuccess();
            if (ok)
                g_catalogue = result.value();
            else
                failure = result.message();
            loop.quit();
        });
        loop.exec();
        if (!ok) {
            std::fprintf(stderr, "bench_pickers: the catalogue did not load: %s\n", qPrintable(failure));
            return 1;
        }
    }
    for (const CatalogueBrandGroup &group : std::as_const(g_catalogue)) {
        for (const CatalogueBrand &brand : group.entries)
            g_names << brand.name;
    }
    std::fprintf(stderr, "bench_pickers: %lld brands\n", static_cast<long long>(g_names.size()));

    g_window = new ui::PhoneWindow;
    g_nav = new ui::NavigationController(new RootScreen);
    g_window->setRootViewController(g_nav);
    g_window->show();
    // Lets the window finish showing and laying out before the first benchmark runs.
    settle();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    return 0;
}
