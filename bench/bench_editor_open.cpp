// Opening the listing editor on a listing of the service with 15 photos, to its first complete
// frame (the detail, the local price and all 15 photos in the grid, then the whole window
// painted),
// against the same requests made bare with QNetworkAccessManager in the same run: the detail
// first, then the price and the 15 photo addresses side by side, each reply parsed as the
// editor needs it (the detail and the price as JSON, every photo decoded whole, as the editor
// keeps it for the outbox and the photo editor). The photo cache is emptied before every
// opening, so each one downloads its photos. The local service runs in process on a free
// loopback port.
//
//     build/bench/bench_editor_open --benchmark_repetitions=5
// BM_EditorOverBareInTurn opens the editor and makes the bare requests in turn, iteration by
// iteration, and reports the median of their ratios (wall_ratio) with both medians (editor_ms,
// bare_ms): the figure to read. The two benchmarks after it measure each side alone.
#include "Range.h"

#include "core/HttpRequest.h"
#include "editor/CarInfoEditViewController.h"
#include "platform/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "sim/SimListingBook.h"
#include "sim/SimStore.h"
#include "tests/support/SimHarness.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotos = 15;
SimHarness *g_harness = nullptr;
QString g_listingId;
QString g_base;
QByteArray g_detailTarget;
QByteArray g_priceTarget;
ui::PhoneWindow *g_window = nullptr;
ui::NavigationController *g_nav = nullptr;

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A listing photo as the service keeps it: 640 x 480 JPEG with detail.
QByteArray listingPhoto(int n)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 23) % 360, 140, 210));
    QPainter p(&image);
    for (int i = 0; i < 40; ++i) {
        p.setPen(QColor::fromHsv((n * 31 + i * 7) % 360, 200, 120));
        p.drawLine(i * 16, 0, 640 - i * 16, 480);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// An on-sale listing of the demo dealership given 15 photos.
bool prepareListing()
{
    sim::SimStore &store = g_harness->sim().store();
    sim::SimListingBook book(store);
    QJsonArray photos;
    for (int i = 0; i < kPhotos; ++i) {
        const sim::SimPhoto photo = store.addPhoto(listingPhoto(i));
        photos.append(QJsonObject{{QStringLiteral("UppId"), book.newPhotoId()},
                                  {QStringLiteral("PictureName"), photo.name},
                                  {QStringLiteral("PictureMd5"), photo.md5},
                                  {QStringLiteral("PictureDesc"), QString()}});
    }
    std::lock_guard lock(store.mutex());
    const QList<QJsonObject> listings = book.listingsOf(QStringLiteral("20481"), 1);
    if (listings.isEmpty())
        return false;
    QJsonObject listing = listings.first();
    listing.insert(QStringLiteral("Photos"), photos);
    book.put(listing);
    g_listingId = listing.value(QStringLiteral("DadiID")).toString();
    return true;
}

// Opens the editor and waits for its first complete frame; false when it did not load.
bool openOnce()
{
    auto *editor = new CarInfoEditViewController(g_listingId, QStringLiteral("0"), 1);
    QEventLoop loop;
    bool loaded = false;
    // The form with every photo in its grid: what the dealer waits for (the whole photos, kept
    // for the photo editor and the outbox, may still be decoding).
    QObject::connect(editor, &CarInfoEditViewController::photosShown, &loop, [&] {
        loaded = true;
        loop.quit();
    });
    g_nav->pushViewController(editor, false);
    if (!loaded)
        loop.exec();
    // And the local price beside the price row (it comes on its own, usually first).
    QElapsedTimer waited;
    waited.start();
    while (loaded && editor->priceRange().isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The frame: the window painted through its backing store, as the screen shows it.
    g_window->repaint();
    const QList<PicEditItemPtr> &photos = editor->imageEditArray();
    return loaded && !editor->priceRange().isEmpty() && photos.size() == kPhotos &&
           std::all_of(photos.cbegin(), photos.cend(), [](const PicEditItemPtr &item) {
               return !item->thumbnail.isNull() || !item->image.isNull();
           });
}

// The local service answers with a few threads, each held by a kept-alive connection until it
// times out (5 s): every side starts on fresh connections, so neither waits for the other's.
void dropConnections(QNetworkAccessManager *bare)
{
    for (QObject *client : {static_cast<QObject *>(HttpRequest::sharedHttpRequest()),
                            static_cast<QObject *>(ImageCache::instance())}) {
        for (auto *manager : client->findChildren<QNetworkAccessManager *>())
            manager->clearConnectionCache();
    }
    if (bare)
        bare->clearConnectionCache();
    // The service notices closed connections within its 10 ms idle interval. Busy, not asleep:
    // a processor left idle wakes slowly on this kind of machine and would slow the next side.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 15)
        settle();
}

void closeEditor(QNetworkAccessManager *bare = nullptr)
{
    g_nav->popViewController(false);
    settle();
    // The cache's disk copies are written after the images are handed on: let them land before
    // the folder goes, so the next opening downloads again.
    QThreadPool::globalInstance()->waitForDone();
    settle();
    ImageCache::instance()->clear();
    dropConnections(bare);
}

void BM_EditorOpen15Photos(benchmark::State &state)
{
    for (auto _ : state) {
        if (!openOnce())
            state.SkipWithError("the editor did not load its listing");
        state.PauseTiming();
        closeEditor();
        state.ResumeTiming();
    }
}

// The same requests, bare: the detail, then the price and the 15 photos side by side; the JSON
// replies parsed, every photo decoded whole. False when a request failed.
bool bareOnce(QNetworkAccessManager &manager)
{
    QEventLoop loop;
    int pending = 0;
    bool failed = false;
    auto get = [&](const QUrl &url, std::function<void(const QByteArray &)> then) {
        ++pending;
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, then] {
            reply->deleteLater();
            failed = failed || reply->error() != QNetworkReply::NoError;
            then(reply->readAll());
            if (--pending == 0)
                loop.quit();
        });
    };
    get(QUrl(g_base + QString::fromLatin1(g_detailTarget)), [&](const QByteArray &body) {
        get(QUrl(g_base + QString::fromLatin1(g_priceTarget)),
            [&](const QByteArray &price) { failed = failed || !QJsonDocument::fromJson(price).isObject(); });
        const QJsonArray photos = QJsonDocument::fromJson(body)
                                      .object()
                                      .value(QStringLiteral("Result"))
                                      .toObject()
                                      .value(QStringLiteral("PicList"))
                                      .toArray();
        if (photos.size() != kPhotos)
            failed = true;
        for (const QJsonValue photo : photos) {
            get(QUrl(photo.toObject().value(QStringLiteral("PicturePathBig")).toString()),
                [&](const QByteArray &bytes) {
                    const QImage image = QImage::fromData(bytes);
                    failed = failed || image.isNull();
                    benchmark::DoNotOptimize(image.constBits());
                });
        }
    });
    loop.exec();
    return !failed;
}

void BM_BareRequests(benchmark::State &state)
{
    QNetworkAccessManager manager;
    for (auto _ : state) {
        if (!bareOnce(manager))
            state.SkipWithError("a bare request failed");
        state.PauseTiming();
        dropConnections(&manager);
        state.ResumeTiming();
    }
}

// The editor and the bare requests in turn, so both meet the same load of the machine.
void BM_EditorOverBareInTurn(benchmark::State &state)
{
    QNetworkAccessManager manager;
    std::vector<double> editor, bare, ratios;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!openOnce())
            state.SkipWithError("the editor did not load its listing");
        const double editorMs = timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        closeEditor(&manager);
        state.ResumeTiming();
        timer.restart();
        if (!bareOnce(manager))
            state.SkipWithError("a bare request failed");
        const double bareMs = timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        dropConnections(&manager);
        state.ResumeTiming();
        editor.push_back(editorMs);
        bare.push_back(bareMs);
        ratios.push_back(editorMs / bareMs);
    }
    state.counters["editor_ms"] = bench::median(editor);
    state.counters["bare_ms"] = bench::median(bare);
    state.counters["wall_ratio"] = bench::median(ratios);
}

BENCHMARK(BM_EditorOverBareInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_EditorOpen15Photos)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench::minimum)
    ->ComputeStatistics("max", bench::maximum);
BENCHMARK(BM_BareRequests)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench::minimum)
    ->ComputeStatistics("max", bench::maximum);

class RootScreen : public UIBaseViewController
{ };

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    SimHarness harness;
    g_harness = &harness;
    if (!harness.start() || !harness.signIn()) {
        std::fprintf(stderr, "bench_editor_open: the local service did not start or sign in\n");
        return 1;
    }
    if (!prepareListing()) {
        std::fprintf(stderr, "bench_editor_open: no listing to open\n");
        return 1;
    }
    g_base = QStringLiteral("http://") + harness.hostText();

    g_window = new ui::PhoneWindow;
    g_nav = new ui::NavigationController(new RootScreen);
    g_window->setRootViewController(g_nav);
    g_window->show();
    settle();

    // One opening to learn the signed addresses the editor asks (the bare run reuses them).
    if (!openOnce()) {
        std::fprintf(stderr, "bench_editor_open: the editor did not load\n");
        return 1;
    }
    g_detailTarget = harness.sim().lastRequest(QStringLiteral("dadibasic/GetCarDetail.api")).target;
    g_priceTarget = harness.sim().lastRequest(QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api")).target;
    closeEditor();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    return 0;
}
