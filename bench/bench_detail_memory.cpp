// What the listing detail leaves in memory over many openings, against the local service in a
// child process (its memory is not the application's):
//  - BM_DetailRequestMemory: the detail request alone, with no screen;
//  - BM_DetailOpenCloseMemory: the detail opened by a tap on the first row of the on-sale list
//    and closed by a tap on its "返回", as a dealer does, its photos loaded each time (from the
//    image cache after the first).
// Each runs 1,000 rounds and reports resident memory (VmRSS) and the heap in use (mallinfo2)
// at the 100th and at the 1,000th round, and what they grew by between the two (growth_kb,
// heap_growth_kb; per_round_b, heap_per_round_b). The goal: growth_kb within 1 MB. Each figure
// is the median of 15 readings, one every third round up to that round: a single reading of
// resident memory falls on one of two levels some 700 KB apart (what the allocator has handed
// back to the system at that moment), which alone could make or break the goal.
//
//     build/bench/bench_detail_memory [--benchmark_filter=OpenClose]
#include "BenchService.h"
#include "InTurn.h"
#include "Range.h"

#include "tests/core/OutboxFixture.h"
#include "tests/support/PhoneFixture.h"

#include "core/AccountOperations.h"
#include "core/CarListBean.h"
#include "core/ListingOperations.h"
#include "listings/CarInfoViewController.h"
#include "listings/ListingEntries.h"
#include "listings/QMBCarImageView.h"
#include "listings/ZaiShouViewController.h"
#include "screens/DLImageView.h"
#include "screens/MyLoadingView.h"
#include "shell/app/PeakResident.h"
#include "ui/Fonts.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"
#include "ui/TableView.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kFirst = 100;
// The readings whose median gives a figure: one every kReadingStep rounds up to the round.
constexpr int kReadings = 15;
constexpr int kReadingStep = 3;
// 1,000 rounds, or BENCH_ROUNDS (more than kFirst) to see where the growth levels off.
int lastRound()
{
    const int asked = qEnvironmentVariableIntValue("BENCH_ROUNDS");
    return asked > kFirst ? asked : 1000;
}

ui::PhoneWindow *g_window = nullptr;
ui::NavigationController *g_nav = nullptr;
ZaiShouViewController *g_list = nullptr;

long heapInUseKb()
{
    return long(mallinfo2().uordblks / 1024);
}

// Runs `round` lastRound() times (deferred deletes flushed after each) and reports memory after the
// kFirst-th and the last.
// Whether round i is one of the readings that end at round `at`.
bool readingFor(int i, int at)
{
    return i <= at && i > at - kReadings * kReadingStep && (at - i) % kReadingStep == 0;
}

void memoryRounds(benchmark::State &state, const std::function<bool()> &round)
{
    for (auto _ : state) {
        std::vector<long> rssAtFirst, heapAtFirst, rssAtLast, heapAtLast;
        const int last = lastRound();
        for (int i = 1; i <= last; ++i) {
            if (!round()) {
                state.SkipWithError("a round failed");
                return;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (readingFor(i, kFirst)) {
                rssAtFirst.push_back(residentKb());
                heapAtFirst.push_back(heapInUseKb());
            }
            if (readingFor(i, last)) {
                rssAtLast.push_back(residentKb());
                heapAtLast.push_back(heapInUseKb());
            }
        }
        const long rssFirst = long(bench::median(rssAtFirst)), heapFirst = long(bench::median(heapAtFirst));
        const long rssLast = long(bench::median(rssAtLast)), heapLast = long(bench::median(heapAtLast));
        state.counters["rss_first_min_kb"] =
            double(*std::min_element(rssAtFirst.cbegin(), rssAtFirst.cend()));
        state.counters["rss_first_max_kb"] =
            double(*std::max_element(rssAtFirst.cbegin(), rssAtFirst.cend()));
        state.counters["rss_last_min_kb"] = double(*std::min_element(rssAtLast.cbegin(), rssAtLast.cend()));
        state.counters["rss_last_max_kb"] = double(*std::max_element(rssAtLast.cbegin(), rssAtLast.cend()));
        state.counters["rss_first_kb"] = double(rssFirst);
        state.counters["rss_last_kb"] = double(rssLast);
        state.counters["growth_kb"] = double(rssLast - rssFirst);
        state.counters["per_round_b"] = double(rssLast - rssFirst) * 1024.0 / (last - kFirst);
        state.counters["heap_growth_kb"] = double(heapLast - heapFirst);
        state.counters["heap_per_round_b"] = double(heapLast - heapFirst) * 1024.0 / (last - kFirst);
    }
}

CarListBeanPtr firstRow()
{
    return g_list->carListArray().value(0);
}

bool photoSettled(CarInfoViewController *detail)
{
    QMBCarImageView *photos = detail->carImage();
    if (!photos || photos->photoViews().isEmpty())
        return true;
    const QList<DLImageView *> views = photos->photoViews();
    return std::none_of(views.cbegin(), views.cend(), [](DLImageView *v) { return v->isLoading(); });
}

// One opening and closing through the window: the row tapped, the detail with its photo, "返回"
// tapped, the detail gone.
bool openAndClose()
{
    ui::TableView *table = g_list->ListTableView();
    QWidget *row = table->cellForRow(ui::IndexPath(0, 0));
    if (!row || !PhoneFixture::tap(row))
        return false;
    QPointer<CarInfoViewController> detail =
        qobject_cast<CarInfoViewController *>(g_nav->topViewController());
    if (!detail || !bench::waitFor([&] { return detail->isLoaded(); }))
        return false;
    bench::waitFor([&] { return detail && photoSettled(detail) && bench::popupGone(detail.data()); });
    if (!detail || !PhoneFixture::tap(g_nav->navigationBar()->shownLeftView()))
        return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return bench::waitFor([&] { return !detail; });
}

void BM_DetailOpenCloseMemory(benchmark::State &state)
{
    memoryRounds(state, openAndClose);
}

void BM_DetailRequestMemory(benchmark::State &state)
{
    const QString id = firstRow()->DadiID();
    memoryRounds(state, [&id] {
        bool done = false, ok = false;
        ListingOperations::GetCarDetail(id, [&](const Result<CarMoreDeatilBeanPtr> &r) {
            ok = bool(r);
            done = true;
        });
        return bench::waitFor([&done] { return done; }) && ok;
    });
}

bool signIn()
{
    QEventLoop loop;
    bool ok = false;
    AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), [&](const Result<void> &r) {
        ok = r.isSuccess();
        loop.quit();
    });
    loop.exec();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    outboxtest::OutboxHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Fonts::install();
    benchmark::Initialize(&argc, argv);

    BenchService service;
    if (service.start("bench_detail_memory").isEmpty() || !signIn()) {
        std::fprintf(stderr, "bench_detail_memory: the local service or the sign-in failed\n");
        return 1;
    }
    ListingEntries::instance().detail = [](const CarListBeanPtr &row, const QImage &image,
                                           ListingState state) {
        auto *detail = new CarInfoViewController(row, image);
        detail->setStatusType(state);
        return detail;
    };
    g_window = new ui::PhoneWindow;
    g_window->show();
    if (!QTest::qWaitForWindowExposed(g_window))
        return 1;
    g_list = new ZaiShouViewController;
    g_nav = new ui::NavigationController(g_list);
    g_window->setRootViewController(g_nav);
    if (!bench::waitFor([] { return g_list->isViewLoaded() && g_list->loadsInFlight() == 0 && firstRow(); },
                        20000) ||
        !bench::waitFor([] { return bench::popupGone(g_list); }, 2000)) {
        std::fprintf(stderr, "bench_detail_memory: the on-sale list did not load\n");
        return 1;
    }

    benchmark::RegisterBenchmark("BM_DetailRequestMemory", BM_DetailRequestMemory)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_DetailOpenCloseMemory", BM_DetailOpenCloseMemory)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
