// Opening the listing editor on a listing of the service with 15 photos, to its first complete
// frame (the detail, the local price and all 15 photos in the grid, then the window drawn),
// against the same requests made bare with QNetworkAccessManager in the same run: the detail
// first, then the price and the 15 photo addresses side by side. The photo cache is emptied
// before every opening, so each one downloads its photos. The local service runs in process
// on a free loopback port.
//
//     build/bench/bench_editor_open --benchmark_repetitions=5
// The ratio of the two medians is the figure to read.
#include "editor/CarInfoEditViewController.h"
#include "platform/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "sim/SimListingBook.h"
#include "sim/SimStore.h"
#include "tests/support/SimHarness.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>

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
    QObject::connect(editor, &CarInfoEditViewController::loadFinished, &loop, [&] {
        loaded = true;
        loop.quit();
    });
    g_nav->pushViewController(editor, false);
    if (!loaded)
        loop.exec();
    const QPixmap frame = g_window->grab();
    benchmark::DoNotOptimize(frame.cacheKey());
    return loaded && editor->imageEditArray().size() == kPhotos;
}

void closeEditor()
{
    g_nav->popViewController(false);
    settle();
    ImageCache::instance()->clear();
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

// The same requests, bare: the detail, then the price and the 15 photos side by side.
void BM_BareRequests(benchmark::State &state)
{
    QNetworkAccessManager manager;
    for (auto _ : state) {
        QEventLoop loop;
        int pending = 0;
        bool failed = false;
        auto get = [&](const QUrl &url, std::function<void(const QByteArray &)> then) {
            ++pending;
            QNetworkReply *reply = manager.get(QNetworkRequest(url));
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, then] {
                reply->deleteLater();
                failed = failed || reply->error() != QNetworkReply::NoError;
                if (then)
                    then(reply->readAll());
                if (--pending == 0)
                    loop.quit();
            });
        };
        get(QUrl(g_base + QString::fromLatin1(g_detailTarget)), [&](const QByteArray &body) {
            get(QUrl(g_base + QString::fromLatin1(g_priceTarget)), {});
            const QJsonArray photos = QJsonDocument::fromJson(body)
                                          .object()
                                          .value(QStringLiteral("Result"))
                                          .toObject()
                                          .value(QStringLiteral("PicList"))
                                          .toArray();
            if (photos.size() != kPhotos)
                failed = true;
            for (const QJsonValue photo : photos)
                get(QUrl(photo.toObject().value(QStringLiteral("PicturePathBig")).toString()), {});
        });
        loop.exec();
        if (failed)
            state.SkipWithError("a bare request failed");
    }
}

double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

double maximum(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

BENCHMARK(BM_EditorOpen15Photos)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);
BENCHMARK(BM_BareRequests)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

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
