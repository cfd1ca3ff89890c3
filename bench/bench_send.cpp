// What the outbox send of a listing with 15 photos costs next to posting the same form body to
// the same route of the local service (started as a child process on a free loopback port) with
// a bare QNetworkAccessManager, in turn (InTurn.h). The send's own work: reading and
// JPEG-encoding the 15 photo files, Base64, the form, the one-statement move to "being sent",
// the POST, and deleting the row and its files. The bare side does the same work on the photos
// with the same library and threads (each of the 15 files read, decoded and JPEG-encoded at
// quality 1.0 on the thread pool, in Base64), percent-encodes them into the same form body and
// posts it. BM_SendOverBareInTurn reports wall_ratio and cpu_ratio (medians of the in-turn
// ratios) with their ranges.
//
//     bench_send

#include "core/AccountOperations.h"
#include "core/CarDBControl.h"
#include "core/FileManger.h"
#include "core/FormEncoder.h"
#include "core/ImageDBControl.h"
#include "core/NewCarBean.h"
#include "core/OutboxRow.h"
#include "core/PublishOperations.h"
#include "platform/Jpeg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

#include "BenchService.h"
#include "InTurn.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kPhotos = 15;
QString g_host;
QByteArray g_body;
QStringList g_sourcePhotos;
// The body around its photos: the form's other fields, encoded once (a few hundred bytes).
QByteArray g_bodyHead, g_bodyTail;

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

// The send of a waiting row: ms, -1 when it failed.
double send(const QString &id)
{
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    bool finished = false;
    bool notTaken = false;
    // Taken for sending on the outbox's database thread, then sent, as the lists' sender does.
    OutboxRow row;
    row.id = id;
    row.state = OutboxState::Waiting;
    row.owner = OutboxOwner::signedIn();
    PublishOperations::sendWaitingRow(
        row, [&](const Result<bool> &started) { notTaken = !started || !started.value(); },
        [&](const Result<PublishOutcome> &result) {
            ok = result.isSuccess();
            finished = true;
        });
    bench::waitFor([&] { return finished || notTaken; }, 30000);
    if (notTaken)
        return -1;
    return ok ? timer.nsecsElapsed() / 1e6 : -1;
}

// The form body built bare from the photo files: each read, decoded and encoded as JPEG at
// quality 1.0 in Base64 on the thread pool, then joined and percent-encoded between the other
// fields.
QByteArray bareBody()
{
    const QStringList paths = [] {
        QStringList out;
        for (const QString &source : std::as_const(g_sourcePhotos))
            out.append(ImageDBControl::sharedImageDBControl()->getPathByFile(source));
        return out;
    }();
    // On the pool alone, the main thread waiting in its event loop as the send's does (a
    // blocking map would add the main thread to the pool's).
    QFutureWatcher<QByteArray> photos; // wakes the event loop when the last photo is done
    bool done = false;
    QObject::connect(&photos, &QFutureWatcherBase::finished, [&done] { done = true; });
    photos.setFuture(QtConcurrent::mapped(
        paths, [](const QString &path) { return Jpeg::encode(Jpeg::readFile(path), 1.0).toBase64(); }));
    bench::waitFor([&done] { return done; }, 30000);
    return g_bodyHead + photos.future().results().join('|').toPercentEncoding() + g_bodyTail;
}

// The same body built and posted bare: ms, -1 when it failed.
double barePost(QNetworkAccessManager &manager)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray body = bareBody();
    QNetworkRequest request(
        QUrl(QStringLiteral("http://%1/dealerapp/Pellinor/dadibasic/AddOrUpdateDadi.api").arg(g_host)));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = manager.post(request, body);
    bench::waitFor([reply] { return reply->isFinished(); }, 30000);
    reply->deleteLater();
    const bool ok = reply->error() == QNetworkReply::NoError &&
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    benchmark::DoNotOptimize(reply->readAll().size());
    return ok ? timer.nsecsElapsed() / 1e6 : -1;
}

void BM_SendOverBareInTurn(benchmark::State &state)
{
    QNetworkAccessManager manager;
    bench::InTurn turns;
    for (auto _ : state) {
        const QString id = waitingRow(); // the row and its photo files, ready (charged to neither)
        turns.pair([&id] { return send(id); }, [&] { return barePost(manager); });
    }
    state.counters["bodyBytes"] = double(g_body.size());
    turns.report(state);
}

BENCHMARK(BM_SendOverBareInTurn)->Unit(benchmark::kMillisecond)->Iterations(bench::pairs(20));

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
                                 [&](const Result<void> &result) {
                                     signedIn = result.isSuccess();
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
        g_body = sendBody();
        // The photos' field splits the body: the bare side builds the rest of it once.
        const QByteArray key("PictureInfoList=");
        const qsizetype start = g_body.startsWith(key) ? 0 : g_body.indexOf(QByteArray('&' + key)) + 1;
        const qsizetype end = start > 0 || g_body.startsWith(key) ? g_body.indexOf('&', start) : -1;
        g_bodyHead = g_body.left(start + key.size());
        g_bodyTail = end < 0 ? QByteArray() : g_body.mid(end);
        if (bareBody() != g_body) {
            std::fprintf(stderr, "bench_send: the bare side does not build the send's body\n");
            status = 1;
        }
        std::fprintf(stderr, "bench_send: the form body of %d photos is %lld bytes\n", kPhotos,
                     qlonglong(g_body.size()));
    }
    if (status == 0) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    service.stop();
    return status;
}
