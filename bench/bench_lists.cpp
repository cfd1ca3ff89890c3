// The listing lists against the local service (in process, on a free loopback port):
//  - BM_PageOneOverBareInTurn: the on-sale list opened on its page 1 with 20 outbox rows and 20
//    service rows, from the screen made to the first frame the event loop paints with the rows
//    (FirstFrame.h), then the photos of the rows in sight shown (the list it replaces goes in
//    the same turn), against its bare baseline in turn (InTurn.h). The outbox rows carry their
//    photo files as the editor stores them (OutboxPhotos.h), which the rows decode off the main
//    thread. The bare side: the same signed request made with a bare QNetworkAccessManager, the
//    reply parsed with QJsonDocument, the outbox rows read with one prepared SELECT, and the rows
//    in sight shown by plain Qt widgets (BareScreen.h: the same texts, and the same photos decoded
//    at the size the row shows them, the outbox rows' from the same files). Both decode every
//    photo afresh (the caches are emptied before each side). Reports cpu_ratio and wall_ratio
//    (medians of the in-turn ratios) with their ranges;
//  - BM_ScrollTenPages: a list of 200 listings scrolled through its ten pages, 16 points a
//    frame; reports the longest frame and the median (counters longest_ms, median_ms).
#include "BareScreen.h"
#include "FirstFrame.h"
#include "InTurn.h"
#include "OutboxPhotos.h"
#include "SqliteRows.h"

#include "tests/core/OutboxFixture.h"
#include "tests/support/SimHarness.h"

#include "core/AccountContentBean.h"
#include "core/CarDBControl.h"
#include "core/DbHelper.h"
#include "core/HttpRequest.h"
#include "core/ImageDBControl.h"
#include "core/ListingOperations.h"
#include "listings/KXTableViewCell.h"
#include "listings/ZaiShouViewController.h"
#include "platform/ImageCache.h"
#include "platform/ImageThumbnailLoader.h"
#include "screens/MyLoadingView.h"
#include "sim/SimListingBook.h"
#include "ui/Fonts.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"
#include "ui/TableView.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

// The rows in sight with their photos shown: the service rows' from the network, the outbox
// rows' decoded from their files.
bool rowPhotosShown(ui::TableView *table)
{
    for (ui::TableViewCell *cell : table->visibleCells()) {
        auto *row = qobject_cast<KXTableViewCell *>(cell);
        if (row && row->isLoadingPhoto())
            return false;
    }
    return true;
}

// The screen's side: the list opened on its page 1 (a new list screen in place of the last one,
// which goes in this turn), to its first frame with the rows, then the photos in sight shown.
// The time to the first frame in ms; -1 when it failed.
double screenPageOne(Fixture &f)
{
    FrameWatch watch(f.window);
    QElapsedTimer timer;
    timer.start();
    f.list = new ZaiShouViewController;
    f.window->setRootViewController(new ui::NavigationController(f.list));
    if (!bench::waitFor([&f] { return f.list->isViewLoaded() && f.list->loadsInFlight() == 0; }) ||
        !watch.waitForFrame())
        return -1;
    const double ms = timer.nsecsElapsed() / 1e6;
    // The photos' downloads and decoding end inside this side's turn.
    bench::waitFor([&f] { return rowPhotosShown(f.list->ListTableView()); }, 3000);
    bench::waitFor([&f] { return bench::popupGone(f.list); }, 2000); // its fade, if it came
    return ms;
}

// What the rows in sight show, and where their photos come from (outbox files, addresses).
struct PageOne
{
    QUrl url;
    bench::BareContent content;
    QStringList photoSources;
};

PageOne capturePageOne(Fixture &f)
{
    PageOne page;
    page.url = QUrl(
        QStringLiteral("http://") + f.harness->hostText() +
        QString::fromLatin1(f.harness->sim().lastRequest(QStringLiteral("dadibasic/getcarlist.api")).target));
    QHash<QWidget *, QString> sources;
    for (ui::TableViewCell *cell : f.list->ListTableView()->visibleCells()) {
        auto *row = qobject_cast<KXTableViewCell *>(cell);
        if (!row || !row->carInfo())
            continue;
        const QString source =
            row->carInfo()->IsLocalData()
                ? ImageDBControl::sharedImageDBControl()->getPathByFile(row->carInfo()->CarPicUrl())
                : row->carInfo()->CarPicUrl();
        sources.insert(row->carImageView(), source);
    }
    // The whole window: the list comes with its navigation bar and tabs.
    page.content = bench::captureScreen(f.window, [&](QWidget *w) {
        if (!sources.contains(w))
            return false;
        page.photoSources.append(sources.value(w));
        return true;
    });
    return page;
}

// The outbox rows of the on-sale list read bare: one prepared SELECT of the list's columns.
class BareOutboxSelect
{
public:
    BareOutboxSelect()
    {
        sqlite3_prepare_v2(
            DbHelper::instance().db(),
            "SELECT ID, DADIID, CARTITLE, CARNAME, SALEPRICE, LICENSEDTIME, DRIVINGMILEAGE, "
            "CARPICNAME, STATUSTYPE, SUBMITTYPE FROM TB_CARMOREDEATIL WHERE STATUSTYPE = '1' AND "
            "SUBMITTYPE IN ('1', '2', '3', '4') ORDER BY rowid",
            -1, &m_select, nullptr);
    }
    ~BareOutboxSelect() { sqlite3_finalize(m_select); }
    Q_DISABLE_COPY_MOVE(BareOutboxSelect)

    qsizetype run()
    {
        if (!m_select)
            return -1;
        sqlite3_reset(m_select);
        const QList<QStringList> rows = bench::allRowTexts(m_select);
        benchmark::DoNotOptimize(rows);
        return rows.size();
    }

private:
    sqlite3_stmt *m_select = nullptr;
};

// A photo decoded at the size its row shows it (twice its points: 180 x 120).
QImage rowPhoto(QIODevice *device)
{
    QImageReader reader(device);
    const QSize full = reader.size();
    const QSize shown(180, 120);
    if (full.isValid() && full.width() > shown.width() && full.height() > shown.height())
        reader.setScaledSize(full.scaled(shown, Qt::KeepAspectRatioByExpanding));
    return reader.read();
}

// The bare side: the same request, parsed, the rows shown by plain widgets, the photos of the
// service rows downloaded. The time to the first frame in ms; -1 when it failed.
double barePageOne(const PageOne &page, QNetworkAccessManager &manager, bench::BareWindow &bare,
                   BareOutboxSelect &outbox)
{
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = manager.get(QNetworkRequest(page.url));
    if (outbox.run() < 0) // the outbox rows page 1 shows first, read while the reply is on its way
        return -1;
    if (!bench::waitFor([reply] { return reply->isFinished(); }))
        return -1;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    if (!document.isObject())
        return -1;
    benchmark::DoNotOptimize(document.object().size());
    QList<QImage> photos(page.photoSources.size());
    QList<QNetworkReply *> downloads;
    QList<int> downloadSlots;
    for (int i = 0; i < page.photoSources.size(); ++i) {
        const QString &source = page.photoSources.at(i);
        if (source.startsWith(QLatin1String("http"))) {
            downloads.append(manager.get(QNetworkRequest(QUrl(source))));
            downloadSlots.append(i);
            continue;
        }
        QFile file(source);
        if (file.open(QIODevice::ReadOnly))
            photos[i] = rowPhoto(&file);
    }
    if (!bare.show(page.content, photos))
        return -1;
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!downloads.isEmpty()) {
        bench::waitFor([&] {
            return std::all_of(downloads.cbegin(), downloads.cend(),
                               [](QNetworkReply *r) { return r->isFinished(); });
        });
        // Decoded off the main thread, as the screen's image cache does.
        QList<QFuture<QImage>> decoded;
        for (QNetworkReply *download : std::as_const(downloads)) {
            decoded.append(QtConcurrent::run([bytes = download->readAll()] {
                QBuffer buffer;
                buffer.setData(bytes);
                buffer.open(QIODevice::ReadOnly);
                return rowPhoto(&buffer);
            }));
            download->deleteLater();
        }
        for (int i = 0; i < decoded.size(); ++i)
            photos[downloadSlots.at(i)] = decoded[i].result();
        bare.showPhotos(photos);
    }
    return ms;
}

void BM_PageOneOverBareInTurn(benchmark::State &state)
{
    Fixture &f = fixture();
    // What a list opened now shows (the outbox rows came after the fixture's first list).
    if (screenPageOne(f) < 0) {
        state.SkipWithError("page 1 did not load");
        return;
    }
    const PageOne page = capturePageOne(f);
    QNetworkAccessManager manager;
    bench::BareWindow bare;
    BareOutboxSelect outbox;
    bench::InTurn turns;
    for (auto _ : state) {
        // Both sides download and decode the rows' photos afresh.
        turns.pair([&f] { return screenPageOne(f); },
                   [&] { return barePageOne(page, manager, bare, outbox); },
                   [] {
                       ImageCache::instance()->clear();
                       ImageThumbnailLoader::instance()->clearCache();
                   });
    }
    state.counters["rows"] = double(f.list->carListArray().size());
    state.counters["texts"] = double(page.content.texts.size());
    state.counters["fills"] = double(page.content.fills.size());
    state.counters["photos"] = double(page.content.photos);
    state.counters["remote_photos"] =
        double(std::count_if(page.photoSources.cbegin(), page.photoSources.cend(),
                             [](const QString &s) { return s.startsWith(QLatin1String("http")); }));
    turns.report(state);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Fonts::install();
    benchmark::Initialize(&argc, argv);

    Fixture &f = fixture();
    if (!f.start()) {
        std::fprintf(stderr, "bench_lists: the local service or the sign-in failed\n");
        return 1;
    }
    bench::addOutboxRowsWithPhotos(20, CarDBControl::Failed);
    // One run of both, in this order (the library runs the registered benchmarks once: a
    // second RunSpecifiedBenchmarks crashes it).
    benchmark::RegisterBenchmark("BM_PageOneOverBareInTurn", BM_PageOneOverBareInTurn)
        ->Iterations(bench::pairs(30))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScrollTenPages", BM_ScrollTenPages)->Iterations(1)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f.stop();
    return 0;
}
