// The listing editor's photos at camera size (8 MP, 3264 x 2448, made at start):
//  - uploading 15 of them through the editor's own path (each encoded by the editor's JPEG rule
//    on the background pool and posted as it is ready) against curl posting the same encoded
//    files to the same route, 15 curl processes side by side;
//  - encoding one of them at the editor's quality against QImage::save at that quality.
// The local service runs in process on a free loopback port.
//
//     build/bench/bench_editor_photos --benchmark_repetitions=5
// Read the ratios of the medians: upload vs curl, encode vs QImage::save.
#include "Range.h"

#include "core/ImageDBControl.h"
#include "editor/CarInfoEditViewController.h"
#include "platform/Jpeg.h"
#include "tests/support/SimHarness.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotos = 15;
// Filled in main with kPhotos camera-sized images; each is 3264 x 2448 RGB32, about 32 MB
// (7,990,272 pixels x 4 bytes), so the 15 hold near 480 MB for the whole run.
QList<QImage> g_photos;
// Paths of the same photos already encoded by getPicData, so curl posts the bytes the editor would
// produce without paying for the encoding.
QStringList g_encodedFiles;
// Taken from the warm-up upload's last request, so it is empty until main has run
// uploadThroughEditor once.
QString g_uploadUrl;
ui::PhoneWindow *g_window = nullptr;
ui::NavigationController *g_nav = nullptr;

void settle()
{
    // Deleting the popped editor here keeps one round's screen from living into the next round's
    // timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A camera-sized photo with gradients and lines, so JPEG has detail to keep.
QImage cameraPhoto(int n)
{
    QImage image(3264, 2448, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 3264, 2448);
    sky.setColorAt(0, QColor::fromHsv((n * 23) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((n * 23 + 90) % 360, 200, 90));
    p.fillRect(image.rect(), sky);
    // The hue shifts with n, so every photo differs; pen widths cycle 3 to 7 and line ends sweep
    // across the frame (i = 119 runs from x 3213 at the top to x 1003 at the bottom).
    for (int i = 0; i < 120; ++i) {
        p.setPen(QPen(QColor::fromHsv((n * 31 + i * 7) % 360, 200, 160), 3 + i % 5));
        p.drawLine(i * 27, 0, 3264 - i * 19, 2448);
        p.drawEllipse(QPoint((i * 97) % 3264, (i * 53) % 2448), 40 + i % 60, 30 + i % 40);
    }
    p.end();
    return image;
}

bool uploadThroughEditor()
{
    // An empty ListingRef marked as a new car, so the photos go through the path for a listing not
    // yet on the service.
    auto *editor = new CarInfoEditViewController(ListingRef(), ListingState::None);
    editor->setIsNewCar(true);
    g_nav->pushViewController(editor, false);
    QEventLoop loop;
    auto done = [editor] { return editor->imageEditArray().size() == kPhotos && !editor->anyUploading(); };
    QObject::connect(editor, &CarInfoEditViewController::photosChanged, &loop, [&] {
        if (done())
            loop.quit();
    });
    editor->addImages(g_photos);
    // The connection is made before addImages, but a quit() sent before exec() does not stop the
    // loop; checking here keeps it from waiting when everything finished inside addImages.
    if (!done())
        loop.exec();
    // Success needs every item in the Uploaded state; done() has already required all 15 items to
    // be present.
    bool ok = true;
    for (const PicEditItemPtr &item : editor->imageEditArray())
        ok = ok && item->canUpdate == PicEditItem::Uploaded;
    g_nav->popViewController(false);
    settle();
    return ok;
}

void BM_EditorUpload15Photos8MP(benchmark::State &state)
{
    for (auto _ : state) {
        // A failed round is flagged but the loop still runs its remaining iterations.
        if (!uploadThroughEditor())
            state.SkipWithError("an upload failed");
    }
}

void BM_Curl15SameFiles(benchmark::State &state)
{
    for (auto _ : state) {
        // All 15 processes are started before any is waited for, so the uploads overlap as the
        // editor's do.
        std::vector<std::unique_ptr<QProcess>> curls;
        for (const QString &file : std::as_const(g_encodedFiles)) {
            auto curl = std::make_unique<QProcess>();
            // -w prints only the HTTP status to stdout, which is compared with "200"; the empty
            // "Expect:" header stops curl from sending Expect: 100-continue for these large
            // bodies.
            curl->start(QStringLiteral("curl"),
                        {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                         QStringLiteral("-w"), QStringLiteral("%{http_code}"), QStringLiteral("-H"),
                         QStringLiteral("Expect:"), QStringLiteral("-F"),
                         QStringLiteral("pic=@%1;filename=file;type=application/octet-stream").arg(file),
                         g_uploadUrl});
            curls.push_back(std::move(curl));
        }
        for (auto &curl : curls) {
            if (!curl->waitForFinished(60000) || curl->readAllStandardOutput() != "200")
                state.SkipWithError("curl failed");
        }
    }
}

void BM_EncodeAppQuality(benchmark::State &state)
{
    const QImage &image = g_photos.first();
    for (auto _ : state) {
        const QByteArray jpeg = CarInfoEditViewController::getPicData(image);
        benchmark::DoNotOptimize(jpeg.constData());
    }
    // Records the quality the editor chose for this image, for comparison with writerQuality
    // below.
    state.counters["quality"] = ImageDBControl::jpegQualityFor(image);
}

void BM_QImageSaveSameQuality(benchmark::State &state)
{
    const QImage &image = g_photos.first();
    // The editor's quality mapped by Jpeg::writerQuality onto the scale QImage::save takes, so
    // both benchmarks encode at the same level.
    const int quality = Jpeg::writerQuality(ImageDBControl::jpegQualityFor(image));
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", quality);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["writerQuality"] = quality;
}

// Real time, because the uploads and curl wait on other threads and processes, so the main
// thread's CPU time would understate them; min and max join the statistics when repetitions are
// asked for.
#define MORVALINE_BENCH(fn) \
    BENCHMARK(fn) \
        ->Unit(benchmark::kMillisecond) \
        ->UseRealTime() \
        ->ComputeStatistics("min", bench::minimum) \
        ->ComputeStatistics("max", bench::maximum)

MORVALINE_BENCH(BM_EditorUpload15Photos8MP);
MORVALINE_BENCH(BM_Curl15SameFiles);
MORVALINE_BENCH(BM_EncodeAppQuality);
MORVALINE_BENCH(BM_QImageSaveSameQuality);

class RootScreen : public UIBaseViewController
{ };

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // The app's home and the encoded photos both live in this temporary folder, which is removed
    // when main returns.
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    SimHarness harness;
    if (!harness.start() || !harness.signIn()) {
        std::fprintf(stderr, "bench_editor_photos: the local service did not start or sign in\n");
        return 1;
    }
    for (int i = 0; i < kPhotos; ++i) {
        g_photos.append(cameraPhoto(i));
        const QString path = home.path() + QStringLiteral("/photo%1.jpg").arg(i);
        QFile file(path);
        // A failed open or an empty write ends the program before any benchmark runs.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(CarInfoEditViewController::getPicData(g_photos.last())) <= 0)
            return 1;
        g_encodedFiles.append(path);
    }

    g_window = new ui::PhoneWindow;
    g_nav = new ui::NavigationController(new RootScreen);
    g_window->setRootViewController(g_nav);
    g_window->show();
    settle();

    // One run to learn the signed upload address (curl reuses it).
    if (!uploadThroughEditor()) {
        std::fprintf(stderr, "bench_editor_photos: the editor's uploads failed\n");
        return 1;
    }
    // Read right after the warm-up upload, so it holds that upload's signed target, which curl
    // then posts to.
    g_uploadUrl =
        QStringLiteral("http://") + harness.hostText() +
        QString::fromLatin1(harness.sim().lastRequest(QStringLiteral("dadibasic/uploadpic.api")).target);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    return 0;
}
