// The listing lists against the local service (in process, on a free loopback port):
//  - BM_BareRequestAndParse: the signed page-1 request and the JSON parse of its reply alone;
//  - BM_PageOneToFirstFrame: the on-sale list's page 1 with 20 outbox rows and 20 service rows,
//    from the load to the first painted frame of the list (the frame the event loop paints once
//    the rows are set, see FirstFrame.h); the counter full_repaint_ms is what repainting the
//    whole window at that point takes on top (not counted in the time);
//  - BM_ScrollTenPages: a list of 200 listings scrolled through its ten pages, 16 points a
//    frame; reports the longest frame and the median (counters longest_ms, median_ms).
// Compare the first two medians of the same run (the ratio is what counts).
#include "FirstFrame.h"

#include "tests/core/OutboxFixture.h"
#include "tests/support/SimHarness.h"

#include "core/AccountContentBean.h"
#include "core/CarDBControl.h"
#include "core/HttpRequest.h"
#include "core/ImageDBControl.h"
#include "core/ListingOperations.h"
#include "listings/ZaiShouViewController.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/TableView.h"
#include "sim/SimListingBook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

struct Fixture
{
    std::unique_ptr<outboxtest::OutboxHome> home;
    std::unique_ptr<SimHarness> harness;
    ui::PhoneWindow *window = nullptr;
    ZaiShouViewController *list = nullptr;

    bool start()
    {
        home = std::make_unique<outboxtest::OutboxHome>();
        harness = std::make_unique<SimHarness>();
        if (!harness->start() || !harness->signIn())
            return false;
        window = new ui::PhoneWindow;
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        list = new ZaiShouViewController;
        window->setRootViewController(new ui::NavigationController(list));
        return waitLoaded();
    }
    bool waitLoaded()
    {
        return QTest::qWaitFor([this] { return list->isViewLoaded() && list->loadsInFlight() == 0; }, 20000);
    }
    void stop()
    {
        delete window;
        window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        harness.reset();
        home.reset();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void addFailedOutboxRows(int count)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(90, 120, 160));
    for (int i = 0; i < count; ++i) {
        auto l = outboxtest::makeListing(QStringLiteral("本地车源 %1").arg(i), QStringLiteral("1"),
                                         CarDBControl::Failed);
        l->setPictureFilePathStr(ImageDBControl::sharedImageDBControl()->storeImageToLocal(image));
        CarDBControl::SaveCarBeanToDb(l);
    }
}

// Copies of the dealer's first listing on sale until it has `count` of them.
void fillOnSale(int count)
{
    sim::SimStore &store = fixture().harness->sim().store();
    const QString dva = AccountContentBean::signedInDVAId();
    sim::SimListingBook book(store);
    std::lock_guard lock(store.mutex());
    const QList<QJsonObject> onSale = book.listingsOf(dva, 1);
    for (int i = int(onSale.size()); i < count; ++i) {
        QJsonObject copy = onSale.at(i % onSale.size());
        copy.insert(QStringLiteral("DadiID"), book.newListingId());
        book.put(copy);
    }
}

void BM_BareRequestAndParse(benchmark::State &state)
{
    const QString query = ListingOperations::listQuery(1, 1, QString());
    for (auto _ : state) {
        bool done = false;
        HttpRequest::sharedHttpRequest()->signedGet(QStringLiteral("dadibasic/getcarlist.api"), query,
                                                    QStringLiteral("x"), DealerBranch(),
                                                    [&](const QVariant &result, bool) {
                                                        benchmark::DoNotOptimize(result.toList().size());
                                                        done = true;
                                                    });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void BM_PageOneToFirstFrame(benchmark::State &state)
{
    Fixture &f = fixture();
    FrameWatch watch(f.window);
    double fullRepaintNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        f.list->setPageIndex(1);
        f.list->LoadDataList(1, true);
        while (f.list->loadsInFlight() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!watch.waitForFrame()) // the first frame with the rows
            state.SkipWithError("no frame painted");
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QElapsedTimer full;
        full.start();
        f.window->repaint();
        fullRepaintNs += double(full.nsecsElapsed());
    }
    state.counters["rows"] = double(f.list->carListArray().size());
    if (state.iterations() > 0)
        state.counters["full_repaint_ms"] = fullRepaintNs / 1e6 / double(state.iterations());
}

// Ten pages: 200 listings on sale, no outbox rows in front (set up once, after the page-1
// benchmark has run on its 20 outbox rows).
void prepareTenPages()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const CarListBeanPtr &row : CarDBControl::sharedCarDBControl()->getSubmitFailCarListWithType(1))
        CarDBControl::deleteCarFromDb(row->id());
    fillOnSale(200);
}

void BM_ScrollTenPages(benchmark::State &state)
{
    Fixture &f = fixture();
    prepareTenPages();
    ui::TableView *table = f.list->ListTableView();
    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        for (int page = 1; page <= 10; ++page) {
            f.list->pageChangeTo(page);
            while (f.list->loadsInFlight() > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const qreal bottom = table->contentSize().height() - table->height();
            for (qreal y = 0; y <= bottom; y += 16) {
                QElapsedTimer timer;
                timer.start();
                table->setContentOffset(QPointF(0, y));
                f.window->repaint();
                frames.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = double(frames.size());
    state.counters["longest_ms"] = frames.empty() ? 0 : frames.back();
    state.counters["median_ms"] = frames.empty() ? 0 : frames.at(frames.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Fonts::install();
    benchmark::Initialize(&argc, argv);

    Fixture &f = fixture();
    if (!f.start()) {
        std::fprintf(stderr, "bench_lists: the local service or the sign-in failed\n");
        return 1;
    }
    addFailedOutboxRows(20);
    // One run of all three, in this order (the library runs the registered benchmarks once: a
    // second RunSpecifiedBenchmarks crashes it).
    benchmark::RegisterBenchmark("BM_BareRequestAndParse", BM_BareRequestAndParse)->UseRealTime();
    benchmark::RegisterBenchmark("BM_PageOneToFirstFrame", BM_PageOneToFirstFrame)->UseManualTime();
    benchmark::RegisterBenchmark("BM_ScrollTenPages", BM_ScrollTenPages)->Iterations(1)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f.stop();
    return 0;
}
