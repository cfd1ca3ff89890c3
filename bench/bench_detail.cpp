// The listing detail against the local service (in process, on a free loopback port), for a
// listing with 15 photos:
//  - BM_DetailOverBareInTurn: the two below in turn, iteration by iteration; reports the median
//    of their ratios (wall_ratio) and both medians (detail_ms, bare_ms): the figure to read;
//  - BM_BareDetailQnam: the same signed detail request made bare with QNetworkAccessManager
//    and its reply parsed as JSON;
//  - BM_DetailToFirstFrame: the detail screen pushed, from its view's loading to the first
//    painted frame with the body built (the screen shows a spinner where a photo is still on its
//    way: the dealer does not wait for the photos, so neither side asks for them);
//  - BM_BareDetailRequest: the detail request through the app's own client, for the record.
#include "tests/core/OutboxFixture.h"
#include "tests/support/SimHarness.h"

#include "Range.h"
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
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

// Pushes the detail and waits for its first frame with the body; the time taken, in ms.
double openDetail(Fixture &f)
{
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
    return timer.nsecsElapsed() / 1e6;
}

void closeDetail(Fixture &f)
{
    f.nav->popViewController(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The signed detail address the screen asks, learnt from one opening (the bare side reuses it).
QUrl g_detailUrl;

// The detail request made bare and its reply parsed; the time taken in ms (negative: failed).
double bareDetail(QNetworkAccessManager &manager)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QNetworkReply *reply = manager.get(QNetworkRequest(g_detailUrl));
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    const bool ok = reply->error() == QNetworkReply::NoError && document.isObject();
    benchmark::DoNotOptimize(document.object().size());
    reply->deleteLater();
    const double ms = timer.nsecsElapsed() / 1e6;
    return ok ? ms : -1;
}

void BM_BareDetailQnam(benchmark::State &state)
{
    QNetworkAccessManager manager;
    for (auto _ : state) {
        if (bareDetail(manager) < 0)
            state.SkipWithError("the bare request failed");
    }
}

void BM_DetailToFirstFrame(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.SetIterationTime(openDetail(f) / 1e3);
        state.PauseTiming();
        closeDetail(f);
        state.ResumeTiming();
    }
}

// The screen and the bare request in turn, so both meet the same load of the machine.
void BM_DetailOverBareInTurn(benchmark::State &state)
{
    Fixture &f = fixture();
    QNetworkAccessManager manager;
    std::vector<double> detail, bare, ratios;
    for (auto _ : state) {
        const double detailMs = openDetail(f);
        state.PauseTiming();
        closeDetail(f);
        state.ResumeTiming();
        const double bareMs = bareDetail(manager);
        if (bareMs < 0) {
            state.SkipWithError("the bare request failed");
            break;
        }
        detail.push_back(detailMs);
        bare.push_back(bareMs);
        ratios.push_back(detailMs / bareMs);
    }
    state.counters["detail_ms"] = bench::median(detail);
    state.counters["bare_ms"] = bench::median(bare);
    state.counters["wall_ratio"] = bench::median(ratios);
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
    // One opening to learn the signed address the screen asks.
    openDetail(f);
    closeDetail(f);
    g_detailUrl =
        QUrl(QStringLiteral("http://") + f.harness->hostText() +
             QString::fromLatin1(
                 f.harness->sim().lastRequest(QStringLiteral("dadibasic/GetCarDetail.api")).target));
    benchmark::RegisterBenchmark("BM_DetailOverBareInTurn", BM_DetailOverBareInTurn)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40);
    benchmark::RegisterBenchmark("BM_BareDetailQnam", BM_BareDetailQnam)->UseRealTime();
    benchmark::RegisterBenchmark("BM_DetailToFirstFrame", BM_DetailToFirstFrame)->UseManualTime();
    benchmark::RegisterBenchmark("BM_BareDetailRequest", BM_BareDetailRequest)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f.stop();
    return 0;
}
