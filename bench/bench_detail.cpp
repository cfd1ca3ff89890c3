// The listing detail against the local service (in process, on a free loopback port), for a
// listing with 15 photos. BM_DetailOverBareInTurn opens the screen and its bare baseline in turn
// (InTurn.h) and reports cpu_ratio and wall_ratio (medians of the in-turn ratios) with their
// ranges:
//  - the screen: pushed, from its view's loading to the first frame the event loop paints with
//    the body built (FirstFrame.h); then, still in its turn, the carousel's downloads (the photo
//    shown and its neighbour) end and the photo is painted, and the screen is closed;
//  - the bare side: the same signed detail request made with a bare QNetworkAccessManager, the
//    reply parsed with QJsonDocument, the texts in sight shown by plain Qt widgets
//    (BareScreen.h), the same two photos downloaded and decoded on the thread pool at the size
//    the carousel shows them, the first one shown.
// Both download the photos afresh every time (the image cache is emptied before each pair).
#include "tests/core/OutboxFixture.h"
#include "tests/support/SimHarness.h"

#include "BareScreen.h"
#include "InTurn.h"
#include "Range.h"
#include "core/AccountContentBean.h"
#include "core/CarListBean.h"
#include "core/HttpRequest.h"
#include "listings/CarInfoViewController.h"
#include "listings/QMBCarImageView.h"
#include "platform/ImageCache.h"
#include "screens/DLImageView.h"
#include "screens/MyLoadingView.h"
#include "sim/SimListingBook.h"
#include "ui/Fonts.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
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

bool carouselLoading(CarInfoViewController *detail)
{
    if (!detail->carImage())
        return false;
    const QList<DLImageView *> photos = detail->carImage()->findChildren<DLImageView *>();
    return std::any_of(photos.cbegin(), photos.cend(), [](DLImageView *v) { return v->isLoading(); });
}

// The screen's side: the time to the first frame with the body in ms (-1: failed); the carousel's
// downloads and the screen's closing are charged to it too.
double screenDetail(Fixture &f, CarInfoViewController **open = nullptr)
{
    FrameWatch watch(f.window);
    QElapsedTimer timer;
    timer.start();
    auto *detail = new CarInfoViewController(f.row, QImage());
    detail->setStatusType(ListingState::OnSale);
    bool loaded = false;
    const auto connection =
        QObject::connect(detail, &CarInfoViewController::carInfoLoaded, [&](bool) { loaded = true; });
    f.nav->pushViewController(detail, false);
    const bool shown = bench::waitFor([&] { return loaded; }) && watch.waitForFrame();
    QObject::disconnect(connection);
    if (!shown) {
        f.nav->popViewController(false);
        return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (carouselLoading(detail)) {
        bench::waitFor([detail] { return !carouselLoading(detail); });
        watch.waitForFrame(1000); // the photo painted
    }
    bench::waitFor([detail] { return bench::popupGone(detail); }, 2000); // its fade, if it came
    if (open) {
        *open = detail;
        return ms;
    }
    f.nav->popViewController(false);
    return ms;
}

// The detail address, the texts in sight and the number of photos the carousel asks.
struct Detail
{
    QUrl url;
    bench::BareContent content;
    int photosAsked = 0;
};

constexpr QSize kCarouselPixels(290, 194);

// The bare side: the time to its first frame in ms (-1: failed).
double bareDetail(const Detail &d, QNetworkAccessManager &manager, bench::BareWindow &bare)
{
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = manager.get(QNetworkRequest(d.url));
    if (!bench::waitFor([reply] { return reply->isFinished(); }))
        return -1;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || !document.isObject())
        return -1;
    const QJsonArray pictures = document.object()
                                    .value(QStringLiteral("Result"))
                                    .toObject()
                                    .value(QStringLiteral("PicList"))
                                    .toArray();
    QList<QNetworkReply *> downloads;
    for (int i = 0; i < d.photosAsked && i < pictures.size(); ++i)
        downloads.append(manager.get(QNetworkRequest(
            QUrl(pictures.at(i).toObject().value(QStringLiteral("PicturePathBig")).toString()))));
    QList<QFuture<QImage>> decoded;
    int pending = int(downloads.size());
    for (QNetworkReply *download : downloads) {
        QObject::connect(download, &QNetworkReply::finished, download, [&, download] {
            --pending;
            decoded.append(QtConcurrent::run([bytes = download->readAll()] {
                QBuffer buffer;
                buffer.setData(bytes);
                QImageReader reader(&buffer);
                const QSize full = reader.size();
                if (full.isValid())
                    reader.setScaledSize(full.scaled(kCarouselPixels, Qt::KeepAspectRatioByExpanding));
                return reader.read();
            }));
            download->deleteLater();
        });
    }
    const bool shown = bare.show(d.content, {});
    const double ms = timer.nsecsElapsed() / 1e6;
    bench::waitFor([&] { return pending == 0; });
    QList<QImage> photos;
    for (QFuture<QImage> &f : decoded)
        photos.append(f.result());
    if (!photos.isEmpty())
        bare.showPhotos(photos.mid(0, d.content.photos));
    return shown ? ms : -1;
}

Detail captureDetail(Fixture &f)
{
    Detail d;
    CarInfoViewController *detail = nullptr;
    ImageCache::instance()->clear();
    screenDetail(f, &detail);
    d.url = QUrl(QStringLiteral("http://") + f.harness->hostText() +
                 QString::fromLatin1(
                     f.harness->sim().lastRequest(QStringLiteral("dadibasic/GetCarDetail.api")).target));
    QSet<QWidget *> photos;
    for (DLImageView *v : detail->carImage()->findChildren<DLImageView *>()) {
        photos.insert(v->imageView());
        ++d.photosAsked;
    }
    // The whole window: the push changes the navigation bar too.
    d.content = bench::captureScreen(f.window, [&](QWidget *w) { return photos.contains(w); });
    f.nav->popViewController(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return d;
}

void BM_DetailOverBareInTurn(benchmark::State &state)
{
    Fixture &f = fixture();
    const Detail d = captureDetail(f);
    QNetworkAccessManager manager;
    bench::BareWindow bare;
    bench::InTurn turns;
    for (auto _ : state) {
        turns.pair([&f] { return screenDetail(f); }, [&] { return bareDetail(d, manager, bare); },
                   [] { ImageCache::instance()->clear(); });
    }
    state.counters["texts"] = double(d.content.texts.size());
    state.counters["fills"] = double(d.content.fills.size());
    state.counters["photos_asked"] = double(d.photosAsked);
    turns.report(state);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Fonts::install();
    benchmark::Initialize(&argc, argv);
    Fixture &f = fixture();
    if (!f.start()) {
        std::fprintf(stderr, "bench_detail: the local service, the sign-in or the listing failed\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_DetailOverBareInTurn", BM_DetailOverBareInTurn)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(bench::pairs(40));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f.stop();
    return 0;
}
