// The dealer's path, frame by frame: from a tap to the first complete frame of what it opens,
// against the 16.7 ms frame of a 60 Hz display. Run it as the dealer's phone runs, on two cores
// (taskset -c 0,1), under an X display (QT_QPA_PLATFORM=xcb) and offscreen. The local service
// runs in process on a free loopback port (it shares the two cores; it keeps a connection for
// 100 answers, as a production server does). Every tap goes through the window where a finger
// lands (PhoneFixture::tap):
//  - BM_DetailTapToFrame: a row of the on-sale list (a listing with 15 photos) to the first
//    frame with the detail's body; "返回" closes it;
//  - BM_ListPageTapToFrame: "下一页" and "上一页" of the on-sale list in turn, page 1 with 20
//    outbox rows carrying their photo files (OutboxPhotos.h) before 20 of the service's rows, to
//    the first frame with the page's rows and the outbox rows' photos;
//  - BM_EditorTapToFrame: the row's "编辑" to the editor's first complete form (formShown: the
//    listing's fields and its photo grid with a slot for each of its 15 photos, a photo still on
//    its way shown as its placeholder); "返回" closes it. For the record beside it, the time to
//    the first frame with every photo of the grid at least as its small copy (photosShown):
//    photos_median_ms, photos_p90_ms, photos_p99_ms, photos_max_ms;
//  - BM_LeadFilterTapToFrame: a state in the lead list's filter ("全部" and "已处理" in turn,
//    after "状态" opened the choice) to the first frame with that state's rows.
// Complete means what the screen has once its own requests answered; photos the service sends
// afterwards (the detail's carousel, the service rows' photos, the editor's photo grid) come in
// later frames, as on the phone. A frame is the window's paint (its update request): the first one that begins with the
// screen ready is the one measured, the time read when it has been painted.
//
// Each reports, over its taps (200, or BENCH_TAPS), the time to that frame: median_ms, p90_ms,
// p99_ms, max_ms, over_frame (taps over 16.7 ms), slowest_tap (which tap the max was: a first
// tap loads code and fonts the later ones find ready) and slowest_cpu_ms, the CPU time the
// process spent in that tap (far less than its wall time: it waited for a processor, the machine
// being busy), beside median_cpu_ms. The image caches are emptied before every tap (Qt's pixmap
// cache, the photo cache in memory and on disk, the local photos' thumbnails), as a dealer
// opening listings new to the phone has them.
//
// BM_FirstOpenInFreshProcess: the first tap of each screen in a new process, as a dealer's day
// starts. It runs this program again as a child for each screen (BENCH_TAPS=1, the screen's
// benchmark alone), seven rounds of the four (BENCH_FIRST_OPENS sets the rounds), and reports
// each screen's first tap over the rounds: <screen>_median_ms, <screen>_min_ms, <screen>_max_ms
// and <screen>_cpu_ms (the median of its CPU time), screen being detail, editor, lead_filter
// and list_page; for the editor also editor_photos_median_ms, _min_ms and _max_ms, its first
// frame with every photo shown (for the record). The goal: the median within two frames (33 ms).
//
//     taskset -c 0,1 build/bench/bench_frames [--benchmark_filter=Detail]
#include "CpuTime.h"
#include "InTurn.h"
#include "OutboxPhotos.h"
#include "Range.h"

#include "tests/core/OutboxFixture.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"

#include "core/AccountContentBean.h"
#include "core/CarListBean.h"
#include "core/StatisticsOperations.h"
#include "editor/CarInfoEditViewController.h"
#include "leads/SJOptionView.h"
#include "leads/SJTableViewController.h"
#include "listings/CarInfoViewController.h"
#include "listings/KXTableViewCell.h"
#include "listings/ListingEntries.h"
#include "listings/ZaiShouViewController.h"
#include "platform/ImageCache.h"
#include "platform/ImageThumbnailLoader.h"
#include "screens/FooterPageView.h"
#include "screens/MyLoadingView.h"
#include "screens/UIBaseViewController.h"
#include "sim/SimListingBook.h"
#include "sim/SimStore.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"
#include "ui/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmapCache>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60;

// The first paint of the window that begins with ready() holding.
class ReadyFrame : public QObject
{
public:
    ReadyFrame(QWidget *window, std::function<bool()> ready) : m_window(window), m_ready(std::move(ready))
    {
        window->installEventFilter(this);
    }
    ~ReadyFrame() override { m_window->removeEventFilter(this); }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_painted && watched == m_window && event->type() == QEvent::UpdateRequest && m_ready())
            m_painted = true;
        return false;
    }

private:
    QWidget *m_window;
    std::function<bool()> m_ready;
    bool m_painted = false;
};

// Whether a finger at the widget's centre lands on it (nothing covers it, it has slid in).
bool reachable(QWidget *window, QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    QWidget *hit = window->childAt(widget->mapTo(window, widget->rect().center()));
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

// Empties the image caches as a dealer opening listings new to the phone has them: Qt's pixmap
// cache, the photo cache (memory and disk folder) and the local photos' thumbnails.
void emptyImageCaches()
{
    QPixmapCache::clear();
    ImageCache::instance()->clear();
    ImageThumbnailLoader::instance()->clearCache();
}

// The CPU time the process spent (every thread, the service's in process too) during the last
// tapToFrame, in ms: beside its wall time it tells work from waiting for a processor.
double g_lastTapCpuMs = 0;

// The ms from the last tapToFrame to its later frame (-1 when none came in 10 s).
double g_lastLaterMs = -1;

// Taps `target` once it can be reached (the dealer taps what has come to rest) and waits for the
// first frame painted with ready() holding; ms from the tap, -1 when none came in 10 s. With
// `later`, then also for the first frame painted with later() holding (g_lastLaterMs).
double tapToFrame(QWidget *window, QWidget *target, const std::function<bool()> &ready,
                  const std::function<bool()> &later = {})
{
    g_lastLaterMs = -1;
    if (!bench::waitFor([&] { return reachable(window, target); }, 5000))
        return -1;
    emptyImageCaches();
    ReadyFrame frame(window, ready);
    ReadyFrame laterFrame(
        window, later ? later : [] { return false; });
    QElapsedTimer timer;
    timer.start();
    const double cpu = bench::processCpuNs();
    if (!PhoneFixture::tap(target))
        return -1;
    if (!bench::waitFor([&frame] { return frame.painted(); }))
        return -1;
    g_lastTapCpuMs = (bench::processCpuNs() - cpu) / 1e6;
    const double ms = timer.nsecsElapsed() / 1e6;
    if (later && bench::waitFor([&laterFrame] { return laterFrame.painted(); }))
        g_lastLaterMs = timer.nsecsElapsed() / 1e6;
    return ms;
}

int taps()
{
    const int asked = qEnvironmentVariableIntValue("BENCH_TAPS");
    return asked > 0 ? asked : 200;
}

// The percentile p (0..1) of sorted values, by the nearest rank.
double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const size_t rank = size_t(std::ceil(p * double(sorted.size())));
    return sorted.at(std::clamp<size_t>(rank, 1, sorted.size()) - 1);
}

// The median, p90, p99 and longest of a later frame's times, as <prefix>median_ms, ...
void reportLater(benchmark::State &state, const std::string &prefix, const std::vector<double> &times)
{
    if (times.empty())
        return;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.counters[prefix + "median_ms"] = bench::median(times);
    state.counters[prefix + "p90_ms"] = percentile(sorted, 0.90);
    state.counters[prefix + "p99_ms"] = percentile(sorted, 0.99);
    state.counters[prefix + "max_ms"] = sorted.back();
}

void report(benchmark::State &state, const char *name, const std::vector<double> &times,
            const std::vector<double> &cpus, int failed)
{
    state.counters["taps"] = double(times.size());
    state.counters["failed_taps"] = failed;
    if (times.empty()) {
        state.SkipWithError("no tap reached its frame");
        return;
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = bench::median(times);
    state.counters["p90_ms"] = percentile(sorted, 0.90);
    state.counters["p99_ms"] = percentile(sorted, 0.99);
    state.counters["max_ms"] = sorted.back();
    state.counters["over_frame"] =
        double(std::count_if(times.cbegin(), times.cend(), [](double t) { return t > kFrameMs; }));
    const size_t slowest = size_t(std::max_element(times.cbegin(), times.cend()) - times.cbegin());
    state.counters["slowest_tap"] = double(slowest + 1);
    state.counters["slowest_cpu_ms"] = cpus.at(slowest);
    state.counters["median_cpu_ms"] = bench::median(cpus);
    // Every tap's time, in order, to stderr (BENCH_TAP_LOG=1): where the slow ones fall.
    if (qEnvironmentVariableIsSet("BENCH_TAP_LOG")) {
        for (size_t i = 0; i < times.size(); ++i)
            std::fprintf(stderr, "%s tap %zu %.2f ms (cpu %.2f ms)\n", name, i + 1, times[i], cpus[i]);
    }
}

// Lets what a closed screen left behind go (deferred deletes, a popup's fade), outside any
// timing.
void settle(QWidget *window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bench::waitFor(
        [window] {
            for (QWidget *w : window->findChildren<MyLoadingView *>())
                if (w->isVisible())
                    return false;
            return true;
        },
        2000);
    QCoreApplication::processEvents();
}

class RootScreen : public UIBaseViewController
{ };

struct Fixture
{
    std::unique_ptr<outboxtest::OutboxHome> home;
    std::unique_ptr<SimHarness> harness;
    ui::PhoneWindow *window = nullptr;
    ui::NavigationController *nav = nullptr;
    ZaiShouViewController *list = nullptr;

    bool start()
    {
        home = std::make_unique<outboxtest::OutboxHome>();
        // The service keeps a connection for 100 answers, as a production server does, instead of
        // the HTTP library's 5: a tap's request otherwise now and then waits (a tenth of a second
        // to a second, no CPU spent) for the local service to take a new connection.
        sim::SimConfig config = SimHarness::testConfig();
        config.keepAliveRequests = 100;
        harness = std::make_unique<SimHarness>(config);
        if (!harness->start() || !harness->signIn())
            return false;
        ListingEntries::instance().detail = [](const CarListBeanPtr &row, const QImage &image,
                                               ListingState state) {
            auto *detail = new CarInfoViewController(row, image);
            detail->setStatusType(state);
            return detail;
        };
        ListingEntries::instance().editor = [](const ListingEntries::EditorRequest &request) {
            auto *editor = new CarInfoEditViewController(request.listing, request.carInfoListType);
            editor->setIsNewCar(request.isNewCar);
            editor->setUpDataWhenLoadFinish(request.setUpDataWhenLoadFinish);
            return static_cast<ui::ViewController *>(editor);
        };
        window = new ui::PhoneWindow;
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }
    void stop()
    {
        delete window;
        window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        harness.reset();
        home.reset();
    }
    // A fresh on-sale list as the window's screen, on its page 1.
    bool openList()
    {
        list = new ZaiShouViewController;
        nav = new ui::NavigationController(list);
        window->setRootViewController(nav);
        const bool loaded = bench::waitFor(
            [this] {
                return list->isViewLoaded() && list->loadsInFlight() == 0 && !list->carListArray().isEmpty();
            },
            20000);
        settle(window);
        return loaded;
    }
    QWidget *backButton() const { return nav->navigationBar()->shownLeftView(); }
    // The dealer's listings on sale, copied until there are `count`.
    void fillOnSale(int count)
    {
        sim::SimStore &store = harness->sim().store();
        sim::SimListingBook book(store);
        std::lock_guard lock(store.mutex());
        const QList<QJsonObject> onSale = book.listingsOf(AccountContentBean::signedInDVAId(), 1);
        for (int i = int(onSale.size()); i < count; ++i) {
            QJsonObject copy = onSale.at(i % onSale.size());
            copy.insert(QStringLiteral("DadiID"), book.newListingId());
            book.put(copy);
        }
    }
    // The listing gets 15 photos (its own, repeated).
    bool withFifteenPhotos(const QString &dadiId)
    {
        sim::SimStore &store = harness->sim().store();
        sim::SimListingBook book(store);
        std::lock_guard lock(store.mutex());
        for (QJsonObject listing : book.listingsOf(AccountContentBean::signedInDVAId(), 1)) {
            if (listing.value(QStringLiteral("DadiID")).toString() != dadiId)
                continue;
            const QJsonArray own = listing.value(QStringLiteral("Photos")).toArray();
            if (own.isEmpty())
                return false;
            QJsonArray photos;
            for (int i = 0; i < 15; ++i)
                photos.append(own.at(i % own.size()));
            listing.insert(QStringLiteral("Photos"), photos);
            book.put(listing);
            return true;
        }
        return false;
    }
};

// The fixture, started on first use (null when the service or the sign-in failed).
Fixture *g_fixture = nullptr;
Fixture *started()
{
    static Fixture f;
    static const bool ok = f.start();
    g_fixture = ok ? &f : nullptr;
    return g_fixture;
}

// The on-sale list with its first row's listing given 15 photos; the first row.
ui::TableViewCell *firstRowWithFifteenPhotos(Fixture &f)
{
    if (!f.openList() || !f.withFifteenPhotos(f.list->carListArray().first()->DadiID()))
        return nullptr;
    return f.list->ListTableView()->cellForRow(ui::IndexPath(0, 0));
}

// Closes the screen on top with "返回" and waits until it is gone.
bool closeTop(Fixture &f)
{
    QPointer<ui::ViewController> top = f.nav->topViewController();
    if (!PhoneFixture::tap(f.backButton()))
        return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool gone = bench::waitFor([&] { return !top; });
    settle(f.window);
    return gone;
}

void BM_DetailTapToFrame(benchmark::State &state)
{
    Fixture *started = ::started();
    if (!started) {
        state.SkipWithError("the local service or the sign-in failed");
        return;
    }
    Fixture &f = *started;
    ui::TableViewCell *row = firstRowWithFifteenPhotos(f);
    if (!row) {
        state.SkipWithError("the on-sale list did not load");
        return;
    }
    std::vector<double> times, cpus;
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < taps(); ++i) {
            const double ms = tapToFrame(f.window, row, [&f] {
                auto *detail = qobject_cast<CarInfoViewController *>(f.nav->topViewController());
                return detail && detail->isLoaded();
            });
            if (ms < 0)
                ++failed;
            else {
                times.push_back(ms);
                cpus.push_back(g_lastTapCpuMs);
            }
            auto *detail = qobject_cast<CarInfoViewController *>(f.nav->topViewController());
            if (!detail)
                continue;
            // The carousel's photo and the popup's fade are not waited for by the dealer, but
            // they are let end before the next tap.
            bench::waitFor([detail] { return detail->isLoaded() && bench::popupGone(detail); }, 3000);
            if (!closeTop(f))
                break;
        }
    }
    report(state, "detail", times, cpus, failed);
}

ui::Button *buttonTitled(QWidget *in, const QString &title)
{
    for (ui::Button *b : in->findChildren<ui::Button *>())
        if (b->title() == title && b->isVisible())
            return b;
    return nullptr;
}

void BM_EditorTapToFrame(benchmark::State &state)
{
    Fixture *started = ::started();
    if (!started) {
        state.SkipWithError("the local service or the sign-in failed");
        return;
    }
    Fixture &f = *started;
    ui::TableViewCell *row = firstRowWithFifteenPhotos(f);
    ui::Button *edit = row ? buttonTitled(row, QStringLiteral("编辑")) : nullptr;
    if (!edit) {
        state.SkipWithError("the on-sale list did not load");
        return;
    }
    std::vector<double> times, cpus, photoTimes;
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < taps(); ++i) {
            QPointer<CarInfoEditViewController> editor;
            bool form = false, shown = false, finished = false;
            const auto watch = QObject::connect(f.nav, &ui::NavigationController::stackChanged, f.nav, [&] {
                auto *top = qobject_cast<CarInfoEditViewController *>(f.nav->topViewController());
                if (top && top != editor) {
                    editor = top;
                    QObject::connect(top, &CarInfoEditViewController::formShown, top,
                                     [&form] { form = true; });
                    QObject::connect(top, &CarInfoEditViewController::photosShown, top,
                                     [&shown] { shown = true; });
                    QObject::connect(top, &CarInfoEditViewController::loadFinished, top,
                                     [&finished] { finished = true; });
                }
            });
            const double ms = tapToFrame(
                f.window, edit, [&form] { return form; }, [&shown] { return shown; });
            QObject::disconnect(watch);
            if (ms < 0)
                ++failed;
            else {
                times.push_back(ms);
                cpus.push_back(g_lastTapCpuMs);
            }
            if (g_lastLaterMs >= 0)
                photoTimes.push_back(g_lastLaterMs);
            if (!editor)
                continue;
            // What the editor goes on with (the whole photos) ends before it is closed.
            bench::waitFor([&] { return !editor || (finished && bench::popupGone(editor.data())); }, 5000);
            if (!closeTop(f))
                break;
        }
    }
    report(state, "editor", times, cpus, failed);
    reportLater(state, "photos_", photoTimes);
}

// The rows of the page shown, with the outbox rows' photos.
bool pageShown(ZaiShouViewController *list, int page)
{
    if (list->loadsInFlight() > 0 || list->pageIndex() != page || list->carListArray().isEmpty())
        return false;
    for (ui::TableViewCell *cell : list->ListTableView()->visibleCells()) {
        auto *row = qobject_cast<KXTableViewCell *>(cell);
        if (row && row->carInfo() && row->carInfo()->IsLocalData() && row->isLoadingPhoto())
            return false;
    }
    return true;
}

void BM_ListPageTapToFrame(benchmark::State &state)
{
    Fixture *started = ::started();
    if (!started) {
        state.SkipWithError("the local service or the sign-in failed");
        return;
    }
    Fixture &f = *started;
    f.fillOnSale(40);
    bench::addOutboxRowsWithPhotos(20, CarDBControl::Failed);
    if (!f.openList() || f.list->footerPageView() == nullptr) {
        state.SkipWithError("the on-sale list did not load");
        return;
    }
    std::vector<double> times, cpus;
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < taps(); ++i) {
            FooterPageView *footer = f.list->footerPageView();
            if (!footer)
                break;
            const int page = f.list->pageIndex() == 1 ? 2 : 1;
            ui::Button *turn = page == 2 ? footer->rightPageButton() : footer->leftPageButton();
            // The dealer scrolls down to the footer first (not timed).
            PhoneFixture::scrollIntoSight(turn);
            settle(f.window);
            ZaiShouViewController *list = f.list;
            const double ms = tapToFrame(f.window, turn, [list, page] { return pageShown(list, page); });
            if (ms < 0)
                ++failed;
            else {
                times.push_back(ms);
                cpus.push_back(g_lastTapCpuMs);
            }
            bench::waitFor([list, page] { return pageShown(list, page); }, 3000);
            settle(f.window);
        }
    }
    report(state, "list page", times, cpus, failed);
}

// The lead list of the dealer's own leads, as the window's screen.
SJTableViewController *openLeads(Fixture &f)
{
    bool done = false, ok = false;
    QObject guard;
    StatisticsOperations::getstatistics(
        [&](const Result<StateListBeanPtr> &result) {
            ok = result.isSuccess();
            done = true;
        },
        &guard);
    if (!bench::waitFor([&] { return done; }) || !ok)
        return nullptr;
    f.nav = new ui::NavigationController(new RootScreen);
    f.window->setRootViewController(f.nav);
    auto *leads = new SJPersonalTVController;
    leads->setShangjiType(0);
    f.nav->pushViewController(leads, false);
    if (!bench::waitFor([leads] { return leads->pageState() == SJTableViewController::PageState::Shown; }))
        return nullptr;
    settle(f.window);
    return leads;
}

void BM_LeadFilterTapToFrame(benchmark::State &state)
{
    Fixture *started = ::started();
    if (!started) {
        state.SkipWithError("the local service or the sign-in failed");
        return;
    }
    Fixture &f = *started;
    SJTableViewController *leads = openLeads(f);
    if (!leads) {
        state.SkipWithError("the lead list did not load");
        return;
    }
    const int stateRows[] = {2, 0}; // "已处理", "全部"
    std::vector<double> times, cpus;
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < taps(); ++i) {
            SJOptionView *bar = leads->optionView();
            // "状态" opens the choice (not timed): its rows slide in.
            if (!PhoneFixture::tap(bar->chuliButton()))
                break;
            ui::TableView *choice = bar->tableview();
            const int stateRow = stateRows[i % 2];
            QWidget *rowCell = nullptr;
            bench::waitFor([&] {
                rowCell = choice ? choice->cellForRow(ui::IndexPath(0, stateRow)) : nullptr;
                return rowCell && rowCell->isVisible();
            });
            settle(f.window);
            if (!rowCell)
                break;
            bool loaded = false;
            const auto watch = QObject::connect(leads, &SJTableViewController::pageLoaded, leads,
                                                [&loaded](bool) { loaded = true; });
            const double ms = tapToFrame(f.window, rowCell, [&loaded, leads] {
                return loaded && leads->pageState() != SJTableViewController::PageState::Loading;
            });
            QObject::disconnect(watch);
            if (ms < 0)
                ++failed;
            else {
                times.push_back(ms);
                cpus.push_back(g_lastTapCpuMs);
            }
            settle(f.window);
        }
    }
    report(state, "lead filter", times, cpus, failed);
}

// The first tap of each screen in a new process: this program again, one child a screen and
// round, running that screen's benchmark for one tap.
struct FirstOpen
{
    const char *key;
    const char *benchmark;
};
constexpr FirstOpen kFirstOpens[] = {{"detail", "BM_DetailTapToFrame"},
                                     {"editor", "BM_EditorTapToFrame"},
                                     {"lead_filter", "BM_LeadFilterTapToFrame"},
                                     {"list_page", "BM_ListPageTapToFrame"}};

// One child's tap: wall ms, CPU ms and the later frame's ms (-1 when it has none); all -1 when
// it failed.
struct ChildTap
{
    double ms = -1;
    double cpu = -1;
    double laterMs = -1;
};
ChildTap firstOpenInChild(const char *benchmarkName)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BENCH_TAPS"), QStringLiteral("1"));
    env.remove(QStringLiteral("BENCH_TAP_LOG"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^%1(/|$)").arg(QLatin1String(benchmarkName)),
                 QStringLiteral("--benchmark_format=json")});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return {};
    const QByteArray out = child.readAllStandardOutput();
    const QJsonDocument doc = QJsonDocument::fromJson(out.mid(out.indexOf('{')));
    for (const QJsonValue &b : doc.object().value(QStringLiteral("benchmarks")).toArray()) {
        const QJsonObject run = b.toObject();
        if (run.value(QStringLiteral("taps")).toDouble() == 1)
            return {run.value(QStringLiteral("median_ms")).toDouble(),
                    run.value(QStringLiteral("median_cpu_ms")).toDouble(),
                    run.value(QStringLiteral("photos_median_ms")).toDouble(-1)};
    }
    return {};
}

void BM_FirstOpenInFreshProcess(benchmark::State &state)
{
    const int asked = qEnvironmentVariableIntValue("BENCH_FIRST_OPENS");
    const int rounds = asked > 0 ? asked : 7;
    std::map<std::string, std::vector<double>> times, cpus, laterTimes;
    int failed = 0;
    for (auto _ : state) {
        // Round by round, so that a busy spell of the machine falls on every screen alike.
        for (int round = 0; round < rounds; ++round) {
            for (const FirstOpen &screen : kFirstOpens) {
                const ChildTap tap = firstOpenInChild(screen.benchmark);
                if (tap.ms < 0) {
                    ++failed;
                    continue;
                }
                times[screen.key].push_back(tap.ms);
                cpus[screen.key].push_back(tap.cpu);
                if (tap.laterMs >= 0)
                    laterTimes[screen.key].push_back(tap.laterMs);
            }
        }
    }
    state.counters["failed_children"] = failed;
    if (times.empty()) {
        state.SkipWithError("no child reached its frame");
        return;
    }
    for (const auto &[key, values] : times) {
        state.counters[key + "_median_ms"] = bench::median(values);
        state.counters[key + "_min_ms"] = bench::minimum(values);
        state.counters[key + "_max_ms"] = bench::maximum(values);
        state.counters[key + "_cpu_ms"] = bench::median(cpus[key]);
        state.counters[key + "_runs"] = double(values.size());
    }
    // The editor's frame with every photo shown, for the record.
    for (const auto &[key, values] : laterTimes) {
        state.counters[key + "_photos_median_ms"] = bench::median(values);
        state.counters[key + "_photos_min_ms"] = bench::minimum(values);
        state.counters[key + "_photos_max_ms"] = bench::maximum(values);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Fonts::install();
    benchmark::Initialize(&argc, argv);
    // In this order: the outbox rows come with the list pages, after the screens that open the
    // list's first row.
    for (const auto &[name, fn] :
         std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>>{
             {"BM_DetailTapToFrame", BM_DetailTapToFrame},
             {"BM_EditorTapToFrame", BM_EditorTapToFrame},
             {"BM_LeadFilterTapToFrame", BM_LeadFilterTapToFrame},
             {"BM_ListPageTapToFrame", BM_ListPageTapToFrame}})
        benchmark::RegisterBenchmark(name, fn)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FirstOpenInFreshProcess", BM_FirstOpenInFreshProcess)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_fixture)
        g_fixture->stop();
    return 0;
}
