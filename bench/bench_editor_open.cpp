// Opening the listing editor on a listing of the service with 15 photos against its bare
// baseline, in turn (InTurn.h), with the local service in process on a free loopback port.
// BM_EditorOverBareInTurn reports cpu_ratio and wall_ratio (medians of the in-turn ratios) with
// their ranges:
//  - the editor: pushed, to its first complete frame (the detail, the local price and all 15
//    photos in the grid, as the event loop paints it: FirstFrame.h); wall time to that frame.
//    Then, still in its turn, what it goes on doing: the whole photos decoded (kept for the photo
//    editor and the outbox), the image cache's disk copies written, and the screen closed;
//  - the bare side: the same requests made with a bare QNetworkAccessManager (the detail, then
//    the price and the 15 photos side by side), the JSON parsed with QJsonDocument, every photo
//    decoded on the global thread pool at the JPEG quarter size and scaled to the grid's size
//    (as the editor's grid does), the texts and photos in sight shown by plain Qt widgets
//    (BareScreen.h); then the 15 photos decoded whole on the same pool, as the editor keeps them.
// The photo cache is emptied before every opening, so each one downloads its photos.
//
//     build/bench/bench_editor_open
#include "BareScreen.h"
#include "InTurn.h"
#include "Range.h"

#include "core/HttpRequest.h"
#include "editor/CarInfoEditViewController.h"
#include "editor/PicEditItem.h"
#include "platform/ImageCache.h"
#include "screens/DLImageView.h"
#include "screens/MyLoadingView.h"
#include "sim/SimListingBook.h"
#include "sim/SimStore.h"
#include "tests/support/SimHarness.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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

bool isGridPhoto(QWidget *w)
{
    auto *photo = qobject_cast<DLImageView *>(w->parentWidget());
    return photo && photo->imageView() == w;
}

bench::BareContent g_content;

// Opens the editor, waits for its first complete frame and for the work it goes on with; the
// time to the frame in ms, -1 when it did not load. The editor is left open when `keep`.
double openOnce(bool keep = false)
{
    QElapsedTimer timer;
    timer.start();
    FrameWatch watch(g_window);
    auto *editor = new CarInfoEditViewController(ListingRef::onService(g_listingId), ListingState::OnSale);
    bool shown = false;
    bool finished = false;
    QObject::connect(editor, &CarInfoEditViewController::photosShown, editor, [&] { shown = true; });
    QObject::connect(editor, &CarInfoEditViewController::loadFinished, editor, [&] { finished = true; });
    g_nav->pushViewController(editor, false);
    // The form with every photo in its grid and the local price beside the price row (it comes
    // on its own, usually first), then the frame the event loop paints.
    const bool loaded =
        bench::waitFor([&] { return shown && !editor->priceRange().isEmpty(); }) && watch.waitForFrame();
    const double ms = timer.nsecsElapsed() / 1e6;
    const QList<PicEditItemPtr> &photos = editor->imageEditArray();
    const bool complete = loaded && photos.size() == kPhotos &&
                          std::all_of(photos.cbegin(), photos.cend(), [](const PicEditItemPtr &item) {
                              return !item->thumbnail.isNull() || !item->image.isNull();
                          });
    // What it goes on with: the whole photos, and the cache's disk copies.
    bench::waitFor([&] {
        return finished && std::none_of(photos.cbegin(), photos.cend(),
                                        [](const PicEditItemPtr &item) { return item->loading; });
    });
    QThreadPool::globalInstance()->waitForDone();
    bench::waitFor([editor] { return bench::popupGone(editor); }, 2000); // its fade, if it came
    if (keep)
        g_content = bench::captureScreen(g_window, isGridPhoto); // the navigation bar changes too
    g_nav->popViewController(false);
    return complete ? ms : -1;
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

void resetCache(QNetworkAccessManager *bare)
{
    ImageCache::instance()->clear();
    dropConnections(bare);
}

// A photo as the grid shows it: decoded at the JPEG's quarter size, scaled to the grid's side.
QImage gridPhoto(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(QSize((full.width() + 3) / 4, (full.height() + 3) / 4));
    const QImage quarter = reader.read();
    const int side = PicEditItem::ThumbnailSide;
    if (quarter.width() <= side && quarter.height() <= side)
        return quarter;
    return quarter.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

// The same requests, bare: the detail, then the price and the 15 photos side by side; the JSON
// replies parsed, every photo decoded for the grid and shown; then decoded whole. The time to
// the first frame in ms, -1 when a request failed.
double bareOnce(QNetworkAccessManager &manager, bench::BareWindow &bare)
{
    QElapsedTimer timer;
    timer.start();
    int pending = 0;
    bool failed = false;
    QList<QByteArray> photoBytes;
    QList<QFuture<QImage>> thumbnails;
    auto get = [&](const QUrl &url, std::function<void(const QByteArray &)> then) {
        ++pending;
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, then] {
            reply->deleteLater();
            failed = failed || reply->error() != QNetworkReply::NoError;
            then(reply->readAll());
            --pending;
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
                    photoBytes.append(bytes);
                    thumbnails.append(QtConcurrent::run(gridPhoto, bytes));
                });
        }
    });
    bench::waitFor([&] { return pending == 0; });
    QList<QImage> shown;
    for (QFuture<QImage> &t : thumbnails) {
        shown.append(t.result());
        failed = failed || shown.last().isNull();
    }
    if (failed || !bare.show(g_content, shown.mid(0, g_content.photos)))
        return -1;
    const double ms = timer.nsecsElapsed() / 1e6;
    // The whole photos, kept as the editor keeps them.
    QList<QFuture<QImage>> whole;
    for (const QByteArray &bytes : std::as_const(photoBytes))
        whole.append(QtConcurrent::run([bytes] { return QImage::fromData(bytes); }));
    for (QFuture<QImage> &w : whole)
        benchmark::DoNotOptimize(w.result().constBits());
    return ms;
}

void BM_EditorOverBareInTurn(benchmark::State &state)
{
    QNetworkAccessManager manager;
    bench::BareWindow bare;
    bench::InTurn turns;
    for (auto _ : state) {
        // Both sides start on fresh connections and an empty cache.
        turns.pair([] { return openOnce(); }, [&] { return bareOnce(manager, bare); },
                   [&] { resetCache(&manager); });
    }
    turns.report(state);
}

BENCHMARK(BM_EditorOverBareInTurn)->Unit(benchmark::kMillisecond)->Iterations(bench::pairs(16));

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

    // One opening to learn the signed addresses the editor asks (the bare run reuses them) and
    // what it shows in sight.
    if (openOnce(true) < 0) {
        std::fprintf(stderr, "bench_editor_open: the editor did not load\n");
        return 1;
    }
    g_detailTarget = harness.sim().lastRequest(QStringLiteral("dadibasic/GetCarDetail.api")).target;
    g_priceTarget = harness.sim().lastRequest(QStringLiteral("dadibasic/GetPriceByCarIdAndCity.api")).target;
    settle();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    return 0;
}
