// The album's first full screen over 200 photos: from opening the album screen until every
// thumbnail in sight is shown (listing the folder, laying the rows out, decoding the visible
// photos scaled off the main thread), against QImageReader decoding the same visible files at
// the same size, bare, one after another.
//
//     bench_album_thumbnails
// Prints the median and range of both and the ratio album / bare (at most 1.2 is the goal).

#include "editor/ImageHelperController.h"
#include "editor/ImageThumbView.h"
#include "editor/ImageThumbnailLoader.h"
#include "platform/Folders.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PhoneWindow.h"
#include "shell/common/KXNavigationController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
ui::PhoneWindow *g_window = nullptr;
QStringList g_visiblePaths;
QSize g_pixels;
QList<double> g_album;
QList<double> g_bare;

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

void album(benchmark::State &state)
{
    for (auto _ : state) {
        ImageThumbnailLoader::instance()->clearCache();
        QElapsedTimer timer;
        timer.start();
        auto *screen = new ImageHelperController;
        g_window->setRootViewController(new KXNavigationController(screen));
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::printf("built in %.1f ms\n", timer.nsecsElapsed() / 1e6);
        QList<ImageThumbView *> thumbs;
        while (true) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!screen->ListTableView() || !screen->ListTableView()->isVisible())
                continue;
            thumbs.clear();
            for (ui::TableViewCell *cell : screen->ListTableView()->visibleCells())
                for (ImageThumbView *t : cell->findChildren<ImageThumbView *>())
                    if (!t->visibleRegion().isEmpty()) // in sight
                        thumbs << t;
            if (!thumbs.isEmpty() && std::all_of(thumbs.begin(), thumbs.end(), [](ImageThumbView *t) {
                    return t->state() == ImageThumbView::Shown || t->state() == ImageThumbView::Broken;
                }))
                break;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        g_album << seconds;
        g_visiblePaths.clear();
        for (ImageThumbView *t : thumbs) {
            g_visiblePaths << t->path();
            g_pixels = t->size() * std::clamp(qApp->devicePixelRatio(), 1.0, 3.0);
        }
        state.counters["thumbnails"] = double(thumbs.size());
        state.PauseTiming();
        g_window->setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void bare(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const QString &path : g_visiblePaths) {
            QImageReader reader(path);
            const QSize full = reader.size();
            const double scale =
                std::max(double(g_pixels.width()) / full.width(), double(g_pixels.height()) / full.height());
            reader.setScaledSize(
                QSize(int(std::ceil(full.width() * scale)), int(std::ceil(full.height() * scale))));
            const QImage image = reader.read();
            benchmark::DoNotOptimize(image.constBits());
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        g_bare << seconds;
        state.counters["thumbnails"] = double(g_visiblePaths.size());
    }
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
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

    benchmark::RegisterBenchmark("album_first_screen_200_photos", album)
        ->Iterations(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bare_QImageReader_scaled_decode", bare)
        ->Iterations(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    if (!g_album.isEmpty() && !g_bare.isEmpty()) {
        std::printf("\nalbum first screen: median %.2f ms (%.2f .. %.2f), %lld thumbnails in sight\n",
                    median(g_album) * 1e3, *std::min_element(g_album.begin(), g_album.end()) * 1e3,
                    *std::max_element(g_album.begin(), g_album.end()) * 1e3,
                    static_cast<long long>(g_visiblePaths.size()));
        std::printf("bare scaled decode: median %.2f ms (%.2f .. %.2f)\n", median(g_bare) * 1e3,
                    *std::min_element(g_bare.begin(), g_bare.end()) * 1e3,
                    *std::max_element(g_bare.begin(), g_bare.end()) * 1e3);
        std::printf("ratio album / bare = %.2f\n", median(g_album) / median(g_bare));
    }
    window.setRootViewController(nullptr);
    benchmark::Shutdown();
    return 0;
}
