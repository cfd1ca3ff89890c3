// The listing detail against the local service (in process, on a free loopback port), for a
// listing with 15 photos:
//  - BM_BareDetailRequest: the signed detail request and the JSON parse of its reply alone;
//  - BM_DetailToFirstFrame: the detail screen pushed, from its view's loading to the first
//    painted frame with the body built (the photos then arrive on their own).
// Compare the two medians of the same run (the ratio is what counts).
#include "tests/core/OutboxFixture.h"
#include "tests/support/SimHarness.h"

#include "core/AccountContentBean.h"
#include "core/CarListBean.h"
#include "core/HttpRequest.h"
#include "listings/CarInfoViewController.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "sim/SimListingBook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Fixture
{
    std::unique_ptr<outboxtest::OutboxHome> home;
    std::unique_ptr<SimHarness> harness;
    ui::PhoneWindow *window = nullptr;
    ui::NavigationController *nav = nullptr;
    CarListBeanPtr row;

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
        nav = new ui::NavigationController(new ui::ViewController);
        window->setRootViewController(nav);
        return withFifteenPhotos();
    }
    // The first listing on sale gets 15 photos (its own, repeated).
    bool withFifteenPhotos()
    {
        sim::SimStore &store = harness->sim().store();
        sim::SimListingBook book(store);
        std::lock_guard lock(store.mutex());
        const QList<QJsonObject> onSale = book.listingsOf(AccountContentBean::signedInDVAId(), 1);
        if (onSale.isEmpty())
            return false;
        QJsonObject listing = onSale.first();
        const QJsonArray own = listing.value(QStringLiteral("Photos")).toArray();
        if (own.isEmpty())
            return false;
        QJsonArray photos;
        for (int i = 0; i < 15; ++i)
            photos.append(own.at(i % own.size()));
        listing.insert(QStringLiteral("Photos"), photos);
        book.put(listing);
        row = CarListBeanPtr::create();
        row->setDadiID(listing.value(QStringLiteral("DadiID")).toString());
        return true;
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

void BM_BareDetailRequest(benchmark::State &state)
{
    const QString query = QStringLiteral("?dadiId=") + fixture().row->DadiID();
    for (auto _ : state) {
        bool done = false;
        HttpRequest::sharedHttpRequest()->signedGet(QStringLiteral("dadibasic/GetCarDetail.api"), query,
                                                    QStringLiteral("x"), DealerBranch(),
                                                    [&](const QVariant &result, bool) {
                                                        benchmark::DoNotOptimize(result.toMap().size());
                                                        done = true;
                                                    });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void BM_DetailToFirstFrame(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *detail = new CarInfoViewController(f.row, QImage());
        detail->setStatusType(1);
        bool loaded = false;
        QObject::connect(detail, &CarInfoViewController::carInfoLoaded, [&](bool) { loaded = true; });
        f.nav->pushViewController(detail, false);
        while (!loaded)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        f.window->repaint(); // the first frame with the body
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.PauseTiming();
        f.nav->popViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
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
        std::fprintf(stderr, "bench_detail: the local service, the sign-in or the listing failed\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_BareDetailRequest", BM_BareDetailRequest)->UseRealTime();
    benchmark::RegisterBenchmark("BM_DetailToFirstFrame", BM_DetailToFirstFrame)->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f.stop();
    return 0;
}
