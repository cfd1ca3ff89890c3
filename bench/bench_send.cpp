// What the outbox send of a listing with 15 photos costs next to curl posting the same form
// body to the same route of the local service (started as a child process on a free loopback
// port). The send's own work: reading and JPEG-encoding the 15 photo files, Base64, the form,
// the one-statement move to "being sent", the POST, and deleting the row and its files.
// curl's figure includes starting the curl process.
//
//     bench_send [--benchmark_min_time=2]
// The counter "ratio" of the send benchmark is its mean over curl's.

#include "core/AccountOperations.h"
#include "core/CarDBControl.h"
#include "core/FileManger.h"
#include "core/FormEncoder.h"
#include "core/ImageDBControl.h"
#include "core/NewCarBean.h"
#include "core/PublishOperations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kPhotos = 15;
QString g_host;
QString g_bodyFile;
QStringList g_sourcePhotos;
double g_curlMeanNs = 0;

// A phone photo as the editor stores it: 640 x 480, with detail that JPEG has to keep.
QString paintPhoto(int n)
{
    QImage image(640, 480, QImage::Format_RGB32);
    QRandomGenerator random(quint32(n + 1));
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(40));
            line[x] = qRgb((x + n * 13) % 256, (y * 2 + noise) % 256, (x + y + noise) % 256);
        }
    }
    return ImageDBControl::sharedImageDBControl()->storeImageToLocal(image);
}

// A stored listing waiting to be sent, with fresh copies of the 15 photos.
QString waitingRow()
{
    QStringList files, types;
    ImageDBControl *store = ImageDBControl::sharedImageDBControl();
    for (const QString &source : std::as_const(g_sourcePhotos)) {
        const QString name = FileManger::genUUID() + QStringLiteral(".jpg");
        QFile::copy(store->getPathByFile(source), store->getPathByFile(name));
        files.append(name);
        types.append(QStringLiteral("1"));
    }
    auto listing = CarMoreDeatilBean::create();
    listing->setCarId(QStringLiteral("0"));
    listing->setCarName(QStringLiteral("大众 帕萨特 2018款 330TSI"));
    listing->setSalePrice(QStringLiteral("15.8"));
    listing->setDrivingMileage(QStringLiteral("4.2"));
    listing->setDadiId(QStringLiteral("0"));
    listing->setOperationType(QStringLiteral("1"));
    listing->setStatusType(QStringLiteral("3"));
    listing->setSubmitType(CarDBControl::Waiting);
    listing->setPictureFilePathStr(files.join(QLatin1Char('|')));
    listing->setPictureEditTypeStr(types.join(QLatin1Char('|')));
    return CarDBControl::SaveCarBeanToDb(listing) ? listing->id() : QString();
}

// The body the send posts for such a row, built the same way.
QByteArray sendBody()
{
    const QString id = waitingRow();
    const auto row = CarDBControl::getCarBeanFromDb(id);
    const auto form = NewCarBean::initWithCarDeatilBean(*row);
    FormFields fields = PublishOperations::formOf(*form);
    FormEncoder::set(fields, QStringLiteral("OperationType"), 1);
    auto photos = PublishOperations::changedPhotos(form->PictureEditTypeStr(), form->PictureFilePathStr(),
                                                   form->PictureUppIDStr());
    PublishOperations::encodePhotos(photos);
    FormEncoder::set(fields, QStringLiteral("PicturePosition"), photos.positions.join(QLatin1Char('|')));
    FormEncoder::set(fields, QStringLiteral("PictureOperateDec"), photos.operations.join(QLatin1Char('|')));
    FormEncoder::set(fields, QStringLiteral("PictureInfoList"), photos.infos.join('|'));
    CarDBControl::deleteCarFromDb(id);
    return FormEncoder::encode(fields);
}

void BM_CurlSameBody(benchmark::State &state)
{
    const QString url =
        QStringLiteral("http://%1/dealerapp/Pellinor/dadibasic/AddOrUpdateDadi.api").arg(g_host);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                    QStringLiteral("-w"), QStringLiteral("%{http_code}"), QStringLiteral("-H"),
                    QStringLiteral("Content-Type: application/x-www-form-urlencoded"), QStringLiteral("-H"),
                    QStringLiteral("Expect:"), QStringLiteral("--data-binary"), QLatin1Char('@') + g_bodyFile,
                    url});
        if (!curl.waitForFinished(30000) || curl.readAllStandardOutput() != "200")
            state.SkipWithError("curl failed");
    }
    const auto ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0)
        g_curlMeanNs = ns / double(state.iterations());
    state.counters["bodyBytes"] = double(QFileInfo(g_bodyFile).size());
}

void BM_SendListing15Photos(benchmark::State &state)
{
    double ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = waitingRow();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QEventLoop loop;
        bool ok = false;
        bool finished = false;
        if (!PublishOperations::sendWaitingRow(id, [&](const QVariant &, bool succ) {
                ok = succ;
                finished = true;
                loop.quit();
            }))
            state.SkipWithError("the row was not waiting");
        if (!finished)
            loop.exec();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (!ok)
            state.SkipWithError("send failed");
    }
    if (state.iterations() > 0 && g_curlMeanNs > 0)
        state.counters["ratio"] = (ns / double(state.iterations())) / g_curlMeanNs;
}

BENCHMARK(BM_CurlSameBody)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SendListing15Photos)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);

    BenchService service;
    g_host = service.start("bench_send");
    if (g_host.isEmpty())
        return 1;

    int status = 0;
    {
        QEventLoop loop;
        bool signedIn = false;
        AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"),
                                 [&](const QVariant &, bool succ) {
                                     signedIn = succ;
                                     loop.quit();
                                 });
        loop.exec();
        if (!signedIn) {
            std::fprintf(stderr, "bench_send: sign-in failed\n");
            status = 1;
        }
    }
    if (status == 0) {
        for (int i = 0; i < kPhotos; ++i)
            g_sourcePhotos.append(paintPhoto(i));
        g_bodyFile = home.path() + QStringLiteral("/body.form");
        QFile body(g_bodyFile);
        const QByteArray bytes = sendBody();
        std::fprintf(stderr, "bench_send: the form body of %d photos is %lld bytes\n", kPhotos,
                     qlonglong(bytes.size()));
        if (!body.open(QIODevice::WriteOnly) || body.write(bytes) <= 0) {
            std::fprintf(stderr, "bench_send: cannot write the form body\n");
            status = 1;
        }
    }
    if (status == 0) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    service.stop();
    return status;
}
