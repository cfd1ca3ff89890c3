// Photo JPEG encoding through Jpeg::encode against calling TurboJPEG directly on the same pixels
// with the same settings (and, for the record, Qt's image writer as the store used before), at
// the photo store's quality for a 640 x 480 photo; and decoding a photo whole against decoding
// it at 1/4 for a thumbnail. The goal is on the CPU time (one thread).
//
//     bench_jpeg [--benchmark_repetitions=5]

#include "core/ImageDBControl.h"
#include "platform/Jpeg.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

namespace {

QImage photo()
{
    QImage image(640, 480, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(40));
            line[x] = qRgb(x % 256, (y * 2 + noise) % 256, (x + y + noise) % 256);
        }
    }
    return image;
}

const QImage &source()
{
    static const QImage image = photo();
    return image;
}

double storeQuality()
{
    return ImageDBControl::jpegQualityFor(source());
}

void BM_TurboJpegEncode(benchmark::State &state)
{
    const QImage &image = source();
    const int quality = qMax(1, Jpeg::writerQuality(storeQuality()));
    tjhandle tj = tjInitCompress();
    for (auto _ : state) {
        unsigned char *jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(tj, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(),
                        TJPF_BGRX, &jpeg, &size, TJSAMP_420, quality, 0) != 0)
            state.SkipWithError("TurboJPEG failed");
        benchmark::DoNotOptimize(size);
        tjFree(jpeg);
    }
    tjDestroy(tj);
}
BENCHMARK(BM_TurboJpegEncode)->Unit(benchmark::kMicrosecond);

void BM_JpegEncode(benchmark::State &state)
{
    const double quality = storeQuality();
    for (auto _ : state) {
        const QByteArray jpeg = Jpeg::encode(source(), quality);
        if (jpeg.isEmpty())
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(jpeg.size());
    }
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMicrosecond);

void BM_QtImageWriterEncode(benchmark::State &state)
{
    const int quality = Jpeg::writerQuality(storeQuality());
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        if (!writer.write(source()))
            state.SkipWithError("Qt's writer failed");
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_QtImageWriterEncode)->Unit(benchmark::kMicrosecond);

void BM_DecodeWhole(benchmark::State &state)
{
    const QByteArray jpeg = Jpeg::encode(source(), 0.9);
    for (auto _ : state)
        benchmark::DoNotOptimize(Jpeg::decode(jpeg).width());
}
BENCHMARK(BM_DecodeWhole)->Unit(benchmark::kMicrosecond);

void BM_DecodeQuarterForThumbnail(benchmark::State &state)
{
    const QByteArray jpeg = Jpeg::encode(source(), 0.9);
    for (auto _ : state)
        benchmark::DoNotOptimize(Jpeg::decodeScaled(jpeg, QSize(150, 110)).width());
}
BENCHMARK(BM_DecodeQuarterForThumbnail)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
