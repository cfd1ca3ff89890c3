// The camera's and the photo editor's image work on one 8-megapixel photo, through the
// application's code (read within the size limit, the camera's cut and turn, the logo stamp
// rendered at the shown size, the album's save through a temporary file and a rename) against
// the same QImage / QPainter calls written bare; and the camera preview taking 1280 x 720
// frames at 30 a second, with the share of frames it drops.
//
//     bench_photo_editor
// Prints the median and range of both pipelines, their ratio (at most 1.2 is the goal) and the
// preview's dropped share per run.

#include "editor/CameraPreviewView.h"
#include "editor/ImageHelperManager.h"
#include "editor/PhotoOperations.h"
#include "platform/Folders.h"
#include "ui/Fonts.h"
#include "ui/Images.h"
#include "ui/PhoneWindow.h"
#include "ui/ViewController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextOption>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {
QString g_source;
QString g_bareFolder;
QList<double> g_ours, g_bare, g_dropped;
ui::PhoneWindow *g_window = nullptr;

QImage photo(int width, int height, int n)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height / 2);
    sky.setColorAt(0, QColor(90 + n % 60, 150, 230));
    sky.setColorAt(1, QColor(220, 230, 240));
    p.fillRect(0, 0, width, height / 2, sky);
    p.fillRect(0, height / 2, width, height / 2, QColor(80, 80, 86));
    p.setBrush(QColor::fromHsv((n * 37) % 360, 200, 210));
    p.drawRoundedRect(QRectF(width * 0.2, height * 0.4, width * 0.6, height * 0.3), 80, 80);
    for (int i = 0; i < 600; ++i) // some texture, as a real photo has
        p.fillRect((i * 97 + n * 13) % width, (i * 61) % height, 32, 32,
                   QColor::fromHsv((i * 7) % 360, 80, 200));
    return image;
}

const PhotoOperations::LogoStamp &stamp()
{
    static const PhotoOperations::LogoStamp s = [] {
        PhotoOperations::LogoStamp st;
        st.style = 0;
        st.title = QStringLiteral("诚信车行");
        st.frame = QRectF(465, 292, 100, 25);
        return st;
    }();
    return s;
}

// The application's steps; the time they took, or a negative time with the error.
double oursOnce(QString *failure = nullptr)
{
    ImageHelperManager &album = ImageHelperManager::sharedImageHelperManager();
    QElapsedTimer timer;
    timer.start();
    QString error;
    const QImage source = PhotoOperations::readImage(g_source, &error);
    const QImage cut = PhotoOperations::resizeImage(source, QSizeF(320, 568));
    const PhotoOperations::LogoStamp s = stamp();
    const QImage stamped = PhotoOperations::renderShown(cut, QSizeF(568, 320), 2, {}, &s);
    const QString saved = album.saveImageToHelperPath(stamped, &error);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (saved.isEmpty() && failure)
        *failure = error;
    QFile::remove(saved);
    return saved.isEmpty() ? -1 : seconds;
}

void ours(benchmark::State &state)
{
    for (auto _ : state) {
        QString failure;
        const double seconds = oursOnce(&failure);
        if (seconds < 0)
            state.SkipWithError(qPrintable(failure));
        state.SetIterationTime(std::max(0.0, seconds));
        g_ours << seconds;
    }
}

// The same steps written bare with QImageReader, QPainter and QImage::save.
double bareOnce()
{
    static const QPixmap art = ui::Images::largest(QStringLiteral("logo_1"));
    static int n = 0;
    QElapsedTimer timer;
    timer.start();
    QImageReader reader(g_source);
    const QImage source = reader.read();
    // Fill a 640 x 1136 portrait, then turn it into a landscape photo.
    QImage surface(640, 1136, QImage::Format_RGB32);
    {
        QPainter p(&surface);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF fill = QSizeF(source.size()).scaled(QSizeF(640, 1136), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((640 - fill.width()) / 2, (1136 - fill.height()) / 2, fill.width(), fill.height()),
                    source);
    }
    const QImage turned = surface.transformed(QTransform().rotate(270));
    // The stamp, at twice its points.
    QImage out(1136, 640, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, 1136, 640), turned);
        p.scale(2, 2);
        p.drawPixmap(stamp().frame, art, art.rect());
        p.setFont(ui::Fonts::system(10));
        p.setPen(QColor::fromRgba(0xFF6CC9F9));
        p.drawText(PhotoOperations::titleFrame(0).translated(stamp().frame.topLeft()), stamp().title,
                   QTextOption(Qt::AlignCenter));
    }
    const QString path = g_bareFolder + QStringLiteral("/bare%1.png").arg(n++);
    out.save(path, "PNG");
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(path);
    return seconds;
}

void bare(benchmark::State &state)
{
    for (auto _ : state) {
        const double seconds = bareOnce();
        state.SetIterationTime(seconds);
        g_bare << seconds;
    }
}

// 30 frames a second of 1280 x 720 for 5 seconds into the preview of a shown phone window.
void preview(benchmark::State &state)
{
    QList<QImage> frames;
    for (int i = 0; i < 4; ++i)
        frames << photo(1280, 720, i);
    auto *screen = new ui::ViewController;
    g_window->setRootViewController(screen);
    auto *view = new CameraPreviewView(QRectF(0, 0, 320, 568), screen->view());
    view->show();
    for (auto _ : state) {
        const int shownBefore = view->framesShown(), droppedBefore = view->framesDropped();
        int sent = 0;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1000 / 30);
        QElapsedTimer clock;
        QObject::connect(&timer, &QTimer::timeout,
                         [&] { view->showFrame(frames.at(sent++ % frames.size())); });
        clock.start();
        timer.start();
        while (sent < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        timer.stop();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        const int shown = view->framesShown() - shownBefore;
        const int dropped = view->framesDropped() - droppedBefore;
        g_dropped << double(dropped) / sent;
        state.counters["shown"] = shown;
        state.counters["dropped"] = dropped;
    }
    g_window->setRootViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

void report(const char *what, const QList<double> &v, double factor, const char *unit)
{
    if (v.isEmpty())
        return;
    std::printf("%s: median %.2f %s (%.2f .. %.2f) over %lld runs\n", what, median(v) * factor, unit,
                *std::min_element(v.begin(), v.end()) * factor,
                *std::max_element(v.begin(), v.end()) * factor, static_cast<long long>(v.size()));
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
    ImageHelperManager::sharedImageHelperManager().createHelperPath();
    g_source = home.filePath(QStringLiteral("8mp.jpg"));
    photo(3264, 2448, 1).save(g_source, "JPG", 90); // 8 megapixels, 4 : 3
    g_bareFolder = home.filePath(QStringLiteral("bare"));
    QDir().mkpath(g_bareFolder);

    ui::PhoneWindow window;
    g_window = &window;
    window.show();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // One untimed pass of each first: fonts, artwork and the encoder load once.
    oursOnce();
    bareOnce();
    benchmark::RegisterBenchmark("photo_8mp_cut_logo_save", ours)
        ->Iterations(11)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bare_QImage_QPainter_same_steps", bare)
        ->Iterations(11)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("preview_30fps_1280x720_5s", preview)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    report("8 MP photo, cut + logo + save", g_ours, 1e3, "ms");
    report("bare QImage/QPainter, same steps", g_bare, 1e3, "ms");
    if (!g_ours.isEmpty() && !g_bare.isEmpty())
        std::printf("ratio ours / bare = %.2f\n", median(g_ours) / median(g_bare));
    report("preview frames dropped at 30 fps", g_dropped, 100, "%");
    benchmark::Shutdown();
    return 0;
}
