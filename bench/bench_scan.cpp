// Reading a 1280 x 720 camera frame that holds a web-desk QR code: the application's path (the
// frame as the camera source hands it on, made grey, read by the code reader) against zbar
// called directly on the same grey picture, already packed. The first should stay within 1.2
// times the second.
#include "platform/CodeReader.h"
#include "tests/support/CodeImages.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <zbar.h>

#include <cstdio>

namespace {
QImage g_frame;

// Copies width bytes from each grey scan line, one byte per pixel, and skips any row padding, so
// the stride equals the width: 1280 x 720 gives 921,600 bytes.
QByteArray packedGrey(const QImage &frame)
{
    const QImage grey = CodeReader::toGrey(frame);
    QByteArray packed;
    packed.reserve(qsizetype(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        packed.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    return packed;
}

// The full path, grey conversion included; anything other than exactly one decoded code ends the
// run with an error.
void BM_AppPath(benchmark::State &state)
{
    CodeReader reader;
    for (auto _ : state) {
        const QList<DecodedCode> codes = reader.decode(g_frame);
        if (codes.size() != 1) {
            state.SkipWithError("the code was not read");
            break;
        }
        benchmark::DoNotOptimize(codes.first().text.size());
    }
}
BENCHMARK(BM_AppPath)->Unit(benchmark::kMillisecond);

// Measures the grey conversion alone; BM_AppPath minus this leaves the reader's share.
void BM_GreyOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CodeReader::toGrey(g_frame).constBits());
}
BENCHMARK(BM_GreyOnly)->Unit(benchmark::kMillisecond);

void BM_ReaderOnGrey(benchmark::State &state)
{
    // Packed once outside the loop, so the timed iterations include no conversion; the stride
    // passed below is the width.
    const QByteArray grey = packedGrey(g_frame);
    CodeReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader
                                     .decodeGrey(reinterpret_cast<const uchar *>(grey.constData()),
                                                 g_frame.width(), g_frame.height(), g_frame.width())
                                     .size());
}
BENCHMARK(BM_ReaderOnGrey)->Unit(benchmark::kMillisecond);

void BM_ZbarDirect(benchmark::State &state)
{
    const QByteArray grey = packedGrey(g_frame);
    // The same symbologies as the application reads.
    zbar::zbar_image_scanner_t *scanner = zbar::zbar_image_scanner_create();
    // The scanner starts from zbar's default symbologies, and this turns Interleaved 2 of 5 off.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
    for (auto _ : state) {
        // A new image each iteration, because results attach to the image; it is destroyed on both
        // the failure and success paths.
        zbar::zbar_image_t *image = zbar::zbar_image_create();
        // Y800 is 8-bit grey with one byte per pixel, which matches the packed buffer.
        zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar::zbar_image_set_size(image, unsigned(g_frame.width()), unsigned(g_frame.height()));
        // With no cleanup handler zbar does not free the buffer; grey owns it and outlives the
        // loop.
        zbar::zbar_image_set_data(image, grey.constData(), (unsigned long)grey.size(), nullptr);
        // Returns the number of symbols found, so one QR in the frame gives 1.
        const int found = zbar::zbar_scan_image(scanner, image);
        if (found != 1) {
            state.SkipWithError("the code was not read");
            zbar::zbar_image_destroy(image);
            break;
        }
        benchmark::DoNotOptimize(zbar::zbar_symbol_get_data_length(zbar::zbar_image_first_symbol(image)));
        zbar::zbar_image_destroy(image);
    }
    zbar::zbar_image_scanner_destroy(scanner);
}
BENCHMARK(BM_ZbarDirect)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    const QImage code = CodeImages::qr(
        R"({"type":"login","loginurl":"127.0.0.1:8808/webdesk/login","clientid":"5b0f3c1e-8d2a-4c6b-9e71-2f4a6d8c0b13","equipmentnumber":""})",
        6, &error);
    // A null image means the code could not be made, and its error is printed.
    if (code.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // As the camera source hands frames on: 32-bit RGB.
    g_frame = CodeImages::cameraFrame(code, QSize(1280, 720));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
