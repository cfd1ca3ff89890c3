// The album's first full screen over 200 photos against its bare baseline, in turn (InTurn.h):
//  - the album: from opening its screen until every thumbnail in sight is shown and painted
//    (listing the folder, laying the rows out, decoding the photos in sight scaled off the main
//    thread), then closed;
//  - the bare side: the folder listed, the same photos decoded at the same size on a pool of as
//    many threads as the album's loader has, and shown by plain Qt widgets at the same places
//    (BareScreen.h), painted once.
// BM_AlbumOverBareInTurn reports cpu_ratio and wall_ratio (medians of the in-turn ratios) with
// their ranges.
//
//     bench_album_thumbnails

#include "BareScreen.h"
#include "InTurn.h"

#include "editor/ImageHelperController.h"
#include "editor/ImageThumbView.h"
#include "platform/Folders.h"
#include "platform/ImageThumbnailLoader.h"
#include "screens/KXNavigationController.h"
#include "ui/Fonts.h"
#include "ui/PhoneWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
ui::PhoneWindow *g_window = nullptr;
QStringList g_visiblePaths;
QSize g_pixels;

QImage photo(int n)
{
    QImage image(2048, 1536, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 768);
    sky.setColorAt(0, QColor(90 + n % 60, 150, 230));
    sky.setColorAt(1, QColor(220, 230, 240));
    p.fillRect(0, 0, 2048, 768, sky);
    p.fillRect(0, 768, 2048, 768, QColor(80, 80, 86));
    p.setBrush(QColor::fromHsv((n * 37) % 360, 200, 210));
    p.drawRoundedRect(QRectF(400, 600, 1250, 500), 80, 80);
    for (int i = 0; i < 400; ++i) // some texture, as a real photo has
        p.fillRect((i * 97 + n * 13) % 2048, (i * 61) % 1536, 24, 24,
                   QColor::fromHsv((i * 7) % 360, 80, 200));
    return image;
}

QList<ImageThumbView *> thumbsInSight(ImageHelperController *screen)
{
    QList<ImageThumbView *> thumbs;
    if (!screen->ListTableView() || !screen->ListTableView()->isVisible())
        return thumbs;
    for (ui::TableViewCell *cell : screen->ListTableView()->visibleCells())
        for (ImageThumbView *t : cell->findChildren<ImageThumbView *>())
            if (!t->visibleRegion().isEmpty()) // in sight
                thumbs << t;
    return thumbs;
}

bool allShown(const QList<ImageThumbView *> &thumbs)
{
    return !thumbs.isEmpty() && std::all_of(thumbs.begin(), thumbs.end(), [](ImageThumbView *t) {
        return t->state() == ImageThumbView::Shown || t->state() == ImageThumbView::Broken;
    });
}

bench::BareContent g_content;

// The album's side: the time to its first full screen painted in ms (-1: failed). The screen is
// left open when `keep` (to learn what it shows), else closed in its turn.
double album(bool keep = false)
{
    ImageThumbnailLoader::instance()->clearCache();
    QElapsedTimer timer;
    timer.start();
    FrameWatch watch(g_window);
    auto *screen = new ImageHelperController;
    g_window->setRootViewController(new KXNavigationController(screen));
    if (!bench::waitFor([screen] { return allShown(thumbsInSight(screen)); }) || !watch.waitForFrame())
        return -1;
    const double ms = timer.nsecsElapsed() / 1e6;
    if (keep) {
        const QList<ImageThumbView *> thumbs = thumbsInSight(screen);
        g_visiblePaths.clear();
        for (ImageThumbView *t : thumbs) {
            g_visiblePaths << t->path();
            g_pixels = t->size() * std::clamp(qApp->devicePixelRatio(), 1.0, 3.0);
        }
        g_content = bench::captureScreen(
            g_window, [&thumbs](QWidget *w) { return thumbs.contains(qobject_cast<ImageThumbView *>(w)); });
    }
    g_window->setRootViewController(nullptr);
    return ms;
}

QImage bareDecode(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const double scale =
        std::max({double(g_pixels.width()) / full.width(), double(g_pixels.height()) / full.height(),
                  double(g_pixels.width()) / full.height(), double(g_pixels.height()) / full.width()});
    if (scale < 1.0)
        reader.setScaledSize(
            QSize(int(std::ceil(full.width() * scale)), int(std::ceil(full.height() * scale))));
    return reader.read();
}

// The bare side: the time to its screen painted in ms (-1: failed).
double bare(QThreadPool &pool, bench::BareWindow &window)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList names = QDir(ImageHelperManager::sharedImageHelperManager().helperPath())
                                  .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    benchmark::DoNotOptimize(names.size());
    QList<QFuture<QImage>> decoded;
    for (const QString &path : std::as_const(g_visiblePaths))
        decoded.append(QtConcurrent::run(&pool, bareDecode, path));
    QList<QImage> photos;
    for (QFuture<QImage> &f : decoded)
        photos.append(f.result());
    if (!window.show(g_content, photos.mid(0, g_content.photos)))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

void BM_AlbumOverBareInTurn(benchmark::State &state)
{
    QThreadPool pool; // as many threads as the album's loader
    pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 4));
    bench::BareWindow window;
    bench::InTurn turns;
    for (auto _ : state) {
        turns.pair([] { return album(); }, [&] { return bare(pool, window); });
    }
    state.counters["thumbnails"] = double(g_visiblePaths.size());
    state.counters["photos_shown"] = double(g_content.photos);
    turns.report(state);
}
} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Fonts::install();
    benchmark::Initialize(&argc, argv);

    QTemporaryDir home;
    Folders::setDataRootOverride(home.path());
    ImageHelperManager &store = ImageHelperManager::sharedImageHelperManager();
    store.createHelperPath();
    for (int i = 0; i < 200; ++i)
        photo(i).save(store.helperPath() + QStringLiteral("/photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')),
                      "JPG", 88);

    ui::PhoneWindow window;
    g_window = &window;
    window.show();
    for (int i = 0; i < 50; ++i) // let the window come up
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    if (album(true) < 0) {
        std::fprintf(stderr, "bench_album_thumbnails: the album did not show its first screen\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_AlbumOverBareInTurn", BM_AlbumOverBareInTurn)
        ->Iterations(bench::pairs(20))
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    window.setRootViewController(nullptr);
    benchmark::Shutdown();
    return 0;
}
