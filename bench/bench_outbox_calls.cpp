// What each outbox call the application makes from its main thread costs, one call at a time, on
// a real outbox file of 1,000 stored listings (two dealers, the six list states, the four unsent
// outbox states, three photo files each) in a data folder on the machine's disk, with the
// database's own settings (WAL journal, synchronous=FULL: every commit waits for the disk).
//
//     bench_outbox_calls [--benchmark_filter=Write]
//
// Every call is timed on its own; the counters give the median and the worst of the calls, wall
// time (what the main thread waits, the disk's sync included) and the thread's CPU time (what the
// work itself costs, less affected by other work on a shared machine). Work that only sets a call
// up (a row to take, a row to delete, the states a start-up reset changes) is done untimed.
//
// Read_ and Write_ time the CarDBControl calls themselves (what the main thread would wait for
// if it made them); MainThread_ times the same calls asked through OutboxStore, what the main
// thread spends now that they run on the outbox's database thread.
//
// The data folder is made under /var/tmp (MORVALINE_BENCH_DIR picks another): a folder on tmpfs
// would hide the cost of the syncs, and the program says so when it lands on one.

#include "core/BeanDao.h"
#include "core/CarDBControl.h"
#include "core/DbHelper.h"
#include "core/FileManger.h"
#include "core/ImageDBControl.h"
#include "core/OutboxStore.h"
#include "platform/Jpeg.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include "CpuTime.h"

#include <benchmark/benchmark.h>
#include <sys/vfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kStoredRows = 1000;
constexpr int kPhotosPerRow = 3;
const QString kDealer = QStringLiteral("dealer-a");
const QString kOtherDealer = QStringLiteral("dealer-b");
const QList<OutboxState> kUnsent{OutboxState::NotSubmitted, OutboxState::Waiting, OutboxState::Sending,
                                 OutboxState::Failed};

QByteArray g_jpeg;
// The signed-in dealer's rows: id -> outbox state as stored by the fill.
QList<QPair<QString, OutboxState>> g_ownRows;

void signIn(const QString &userId)
{
    UserDefaults::standardUserDefaults().setObject(
        QJsonObject{{"UserId", userId}, {"UserName", QStringLiteral("name of ") + userId}},
        QStringLiteral("UserContent"));
}

// A stored photo file as the editor leaves it: a JPEG under a fresh name in the photo folder.
QString writePhoto()
{
    const QString name = FileManger::genUUID() + QStringLiteral(".jpg");
    QFile file(ImageDBControl::sharedImageDBControl()->getPathByFile(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(g_jpeg) != g_jpeg.size())
        return QString();
    return name;
}

// A listing with every stored text field filled in, its photos written, in the given states.
CarMoreDeatilBeanPtr listing(int n, const QString &owner, int listState, const QString &submitType)
{
    auto l = CarMoreDeatilBean::create();
    int field = 0;
    for (const FieldInfo &f : l->recordClass().storedFields()) {
        if (!f.isProperty() || f.name == QLatin1String("id") || f.name == QLatin1String("user_id"))
            continue;
        if (f.kind == FieldKind::Text)
            l->setValueAt(f.slot, QStringLiteral("%1 的值 %2").arg(f.name).arg(++field));
        else if (f.kind == FieldKind::Number)
            l->setValueAt(f.slot, double(n));
    }
    l->setCarTitle(QStringLiteral("大众 帕萨特 2019款 330TSI 精英版 %1").arg(n));
    l->setCarName(QStringLiteral("帕萨特 2.0T 自动"));
    l->setSalePrice(QString::number(8 + n % 30) + QStringLiteral(".5"));
    l->setDrivingMileage(QString::number(1 + n % 12) + QStringLiteral(".2"));
    l->setLicensedTime(QStringLiteral("2019-%1").arg(1 + n % 12));
    l->setDadiId(n % 3 == 0 ? QStringLiteral("0") : QString::number(100000 + n));
    l->setOperationType(QStringLiteral("5"));
    l->setStatusType(QString::number(listState));
    l->setSubmitType(submitType);
    QStringList files, types, ids;
    for (int i = 0; i < kPhotosPerRow; ++i) {
        files.append(writePhoto());
        types.append(QStringLiteral("1"));
        ids.append(QString::number(i));
    }
    l->setPictureFilePathStr(CarMoreDeatilBean::joinPhotoEntries(files));
    l->setPictureEditTypeStr(CarMoreDeatilBean::joinPhotoEntries(types));
    l->setPictureUppIDStr(CarMoreDeatilBean::joinPhotoEntries(ids));
    l->setCarPicName(files.first());
    l->setUser_id(owner);
    return l;
}

bool fill()
{
    QImage photo(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    g_jpeg = Jpeg::encode(photo, 0.8);
    if (g_jpeg.isEmpty())
        return false;
    return DbHelper::instance().transaction([] {
        for (int n = 0; n < kStoredRows; ++n) {
            const QString owner = n % 2 == 0 ? kDealer : kOtherDealer;
            const OutboxState submitType = kUnsent.at((n / 2) % kUnsent.size());
            const auto l = listing(n, owner, 1 + (n / 8) % 6, OutboxStates::stored(submitType));
            if (!CarDBControl::SaveCarBeanToDb(l))
                return false;
            if (owner == kDealer)
                g_ownRows.append({l->id(), submitType});
        }
        return true;
    });
}

// The signed-in dealer's rows back in the states the fill gave them (one transaction).
void restoreStates()
{
    DbHelper::instance().transaction([] {
        for (const auto &[id, submitType] : std::as_const(g_ownRows)) {
            if (!CarDBControl::moveSubmitType(id, kUnsent, submitType) &&
                !DbHelper::instance().lastError().isEmpty())
                return false;
        }
        return true;
    });
}

// A fresh row of the signed-in dealer with its photos, for a call that deletes one (so that the
// outbox keeps its 1,000 rows).
QString extraRow()
{
    const auto l = listing(kStoredRows, kDealer, 1, CarDBControl::Sending);
    return CarDBControl::SaveCarBeanToDb(l) ? l->id() : QString();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// Times `call` alone in every iteration (after an untimed `setup`), reporting wall and CPU
// time's median and worst in microseconds.
void timeEach(benchmark::State &state, const std::function<void()> &setup, const std::function<bool()> &call)
{
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        if (setup)
            setup();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = bench::threadCpuNs();
        const bool ok = call();
        const double cpuNs = bench::threadCpuNs() - c0;
        const double wallNs =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(wallNs / 1e9);
        if (!ok) {
            state.SkipWithError(
                qPrintable(QStringLiteral("the call failed: ") + DbHelper::instance().lastError()));
            break;
        }
        wall.push_back(wallNs / 1000);
        cpu.push_back(cpuNs / 1000);
    }
    if (wall.empty())
        return;
    state.counters["wall_med_us"] = median(wall);
    state.counters["wall_max_us"] = *std::max_element(wall.begin(), wall.end());
    state.counters["cpu_med_us"] = median(cpu);
    state.counters["cpu_max_us"] = *std::max_element(cpu.begin(), cpu.end());
}

// The signed-in dealer's row for the iteration, in turn.
QString ownRow(qsizetype i)
{
    return g_ownRows.at(i % g_ownRows.size()).first;
}

// ---- reads -----------------------------------------------------------------------------------

// The editor opening a stored listing.
void BM_Read_getCarBeanFromDb(benchmark::State &state)
{
    qsizetype i = 0;
    timeEach(state, {}, [&] { return bool(CarDBControl::getCarBeanFromDb(ownRow(i++))); });
}

// Page 1 of a listing list: the rows of the four unsent states in the list state.
void BM_Read_getOutboxRowsWithType(benchmark::State &state)
{
    const int listState = int(state.range(0));
    timeEach(state, {}, [&] {
        const auto rows = CarDBControl::sharedCarDBControl()->getOutboxRowsWithType(listState);
        return !rows.failed.isEmpty();
    });
}

// A search's page: the rows being sent, then the waiting ones.
void BM_Read_sendingAndWaitingRows(benchmark::State &state)
{
    CarDBControl *store = CarDBControl::sharedCarDBControl();
    timeEach(state, {}, [&] {
        const auto sending = store->getSubmitingCarListWithType(1);
        const auto waiting = store->getWaitingCarListWithType(1);
        return !sending.isEmpty() && !waiting.isEmpty();
    });
}

// The lists' sender looking for the next waiting row.
void BM_Read_getWaitingCarListWithType(benchmark::State &state)
{
    timeEach(state, {},
             [] { return !CarDBControl::sharedCarDBControl()->getWaitingCarListWithType(1).isEmpty(); });
}

// The editor's clean-up of photo files no row names: every row's photo names.
void BM_Read_namedPhotoFiles(benchmark::State &state)
{
    timeEach(state, {}, [] {
        const auto named = CarDBControl::namedPhotoFiles();
        return named && named->size() >= kStoredRows;
    });
}

// The list row's picture path (the photo folder made when missing).
void BM_Read_getPathByFile(benchmark::State &state)
{
    const QString file = QStringLiteral("0123456789ABCDEF0123456789ABCDEF.jpg");
    timeEach(state, {},
             [&] { return !ImageDBControl::sharedImageDBControl()->getPathByFile(file).isEmpty(); });
}

// The first use after start: the file opened, WAL and sync set, the table checked.
void BM_Read_openOutbox(benchmark::State &state)
{
    timeEach(
        state, [] { OutboxStore::shutdown(); },
        [] { return BeanDao::getDao<CarMoreDeatilBean>() != nullptr; });
}

// ---- writes ----------------------------------------------------------------------------------

// The lists' requeue ("1"/"4" -> "2") and cancel ("1"/"2" -> "4"), in turn on one row.
void BM_Write_moveSubmitType(benchmark::State &state)
{
    const QString id = ownRow(7);
    bool requeue = true;
    timeEach(
        state,
        [&] {
            CarDBControl::moveSubmitType(id, kUnsent, requeue ? OutboxState::Failed : OutboxState::Waiting);
        },
        [&] {
            const bool moved =
                requeue ? CarDBControl::moveSubmitType(id, {OutboxState::NotSubmitted, OutboxState::Failed},
                                                       OutboxState::Waiting)
                        : CarDBControl::moveSubmitType(id, {OutboxState::NotSubmitted, OutboxState::Waiting},
                                                       OutboxState::Failed);
            requeue = !requeue;
            return moved;
        });
    restoreStates();
}

// The sender taking a waiting row ("2" -> "3", one statement) and reading it.
void BM_Write_takeForSending(benchmark::State &state)
{
    qsizetype i = 0;
    QString id;
    timeEach(
        state,
        [&] {
            id = ownRow(i++);
            CarDBControl::moveSubmitType(id, kUnsent, OutboxState::Waiting);
        },
        [&] { return bool(CarDBControl::takeForSending(id)); });
    restoreStates();
}

// A send that failed: its row marked failed, for the row's own dealer.
void BM_Write_markFailed(benchmark::State &state)
{
    qsizetype i = 0;
    QString id;
    timeEach(
        state,
        [&] {
            id = ownRow(i++);
            CarDBControl::moveSubmitType(id, kUnsent, OutboxState::Sending);
        },
        [&] { return CarDBControl::markFailed(id); });
    restoreStates();
}

// A send the service accepted: the row marked sent, then deleted with its three photo files.
void BM_Write_finishAccepted(benchmark::State &state)
{
    QString id;
    timeEach(
        state, [&] { id = extraRow(); }, [&] { return CarDBControl::finishAccepted(id); });
}

// The lists' delete of a stored row and its three photo files.
void BM_Write_deleteCarFromDb(benchmark::State &state)
{
    QString id;
    timeEach(
        state, [&] { id = extraRow(); }, [&] { return CarDBControl::deleteCarFromDb(id); });
}

// Start-up: every unsent row of the dealer becomes failed, then the clean-up of sent rows.
void BM_Write_markRowsFailedAtStartUp(benchmark::State &state)
{
    timeEach(state, restoreStates, [] { return CarDBControl::markRowsFailedAtStartUp(); });
    restoreStates();
}

// The editor removing the photo files of an earlier preparation (one file).
void BM_Write_deletePicByFileName(benchmark::State &state)
{
    QString file;
    timeEach(
        state, [&] { file = writePhoto(); },
        [&] { return ImageDBControl::sharedImageDBControl()->deletePicByFileName(file); });
}

// ---- through the database thread ------------------------------------------------------------

// What the main thread spends asking for each call through OutboxStore: the call itself runs on
// the database thread, its completion comes on a later turn (`heard` counts it). Between the
// calls the main thread waits in its event loop until every completion came.
using Heard = std::function<void()>;
void queued(benchmark::State &state, const std::function<void()> &setup,
            const std::function<void(Heard)> &ask)
{
    int pending = 0;
    const Heard heard = [&pending] { --pending; };
    timeEach(state, setup, [&] {
        ++pending;
        ask(heard);
        return true;
    });
    while (pending > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    OutboxStore::waitForIdle();
    restoreStates();
}

void BM_MainThread_loadRow(benchmark::State &state)
{
    qsizetype i = 0;
    queued(state, {}, [&](Heard heard) {
        OutboxStore::loadRow(ownRow(i++), nullptr,
                             [heard](const Result<CarMoreDeatilBeanPtr> &) { heard(); });
    });
}

void BM_MainThread_outboxRows(benchmark::State &state)
{
    queued(state, {}, [](Heard heard) {
        OutboxStore::outboxRows(ListingState::OnSale, nullptr,
                                [heard](const Result<CarDBControl::OutboxRows> &) { heard(); });
    });
}

void BM_MainThread_sendingAndWaitingRows(benchmark::State &state)
{
    queued(state, {}, [](Heard heard) {
        OutboxStore::sendingAndWaitingRows(ListingState::OnSale, nullptr,
                                           [heard](const Result<CarDBControl::OutboxRows> &) { heard(); });
    });
}

void BM_MainThread_waitingRows(benchmark::State &state)
{
    queued(state, {}, [](Heard heard) {
        OutboxStore::waitingRows(ListingState::OnSale, nullptr,
                                 [heard](const Result<QList<OutboxRow>> &) { heard(); });
    });
}

void BM_MainThread_deleteUnnamedFiles(benchmark::State &state)
{
    QStringList files;
    queued(
        state,
        [&] {
            files = {writePhoto(), writePhoto(), writePhoto()};
        },
        [&](Heard heard) {
            OutboxStore::deleteUnnamedFiles(files);
            OutboxStore::afterQueued({}, heard);
        });
}

void BM_MainThread_moveSubmitType(benchmark::State &state)
{
    const QString id = ownRow(7);
    bool requeue = true;
    queued(state, {}, [&](Heard heard) {
        OutboxStore::moveSubmitType(id,
                                    requeue
                                        ? QList<OutboxState>{OutboxState::NotSubmitted, OutboxState::Failed}
                                        : QList<OutboxState>{OutboxState::NotSubmitted, OutboxState::Waiting},
                                    requeue ? OutboxState::Waiting : OutboxState::Failed, nullptr,
                                    [heard](const Result<bool> &) { heard(); });
        requeue = !requeue;
    });
}

void BM_MainThread_takeForSending(benchmark::State &state)
{
    qsizetype i = 0;
    QString id;
    queued(
        state,
        [&] {
            id = ownRow(i++);
            CarDBControl::moveSubmitType(id, kUnsent, OutboxState::Waiting);
        },
        [&](Heard heard) {
            OutboxStore::takeForSending(id, nullptr,
                                        [heard](const Result<CarMoreDeatilBeanPtr> &) { heard(); });
        });
}

void BM_MainThread_markFailed(benchmark::State &state)
{
    qsizetype i = 0;
    queued(state, {}, [&](Heard heard) {
        OutboxStore::markFailed(ownRow(i++), [heard](const Result<void> &) { heard(); });
    });
}

void BM_MainThread_finishAccepted(benchmark::State &state)
{
    QString id;
    queued(
        state, [&] { id = extraRow(); },
        [&](Heard heard) { OutboxStore::finishAccepted(id, [heard](const Result<void> &) { heard(); }); });
}

void BM_MainThread_deleteRow(benchmark::State &state)
{
    QString id;
    queued(
        state, [&] { id = extraRow(); },
        [&](Heard heard) {
            OutboxStore::deleteRow(id, nullptr, [heard](const Result<void> &) { heard(); });
        });
}

void BM_MainThread_runDueStartUpReset(benchmark::State &state)
{
    queued(
        state, [] { CarDBControl::scheduleStartUpReset(); },
        [](Heard heard) {
            OutboxStore::runDueStartUpReset();
            OutboxStore::afterQueued({}, heard);
        });
}

constexpr int kReads = 300;
constexpr int kWrites = 100;

BENCHMARK(BM_Read_getCarBeanFromDb)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kReads);
BENCHMARK(BM_Read_getOutboxRowsWithType)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kReads)
    ->Arg(1)
    ->Arg(3)
    ->Arg(6);
BENCHMARK(BM_Read_sendingAndWaitingRows)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kReads);
BENCHMARK(BM_Read_getWaitingCarListWithType)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kReads);
BENCHMARK(BM_Read_namedPhotoFiles)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kReads);
BENCHMARK(BM_Read_getPathByFile)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kReads);
BENCHMARK(BM_Read_openOutbox)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_Write_moveSubmitType)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kWrites);
BENCHMARK(BM_Write_takeForSending)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kWrites);
BENCHMARK(BM_Write_markFailed)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kWrites);
BENCHMARK(BM_Write_finishAccepted)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kWrites);
BENCHMARK(BM_Write_deleteCarFromDb)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kWrites);
BENCHMARK(BM_Write_markRowsFailedAtStartUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_Write_deletePicByFileName)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kWrites);
// The queued calls: the main thread's part.
#define QUEUED(name, n) BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(n)
QUEUED(BM_MainThread_loadRow, kReads);
QUEUED(BM_MainThread_outboxRows, kReads);
QUEUED(BM_MainThread_sendingAndWaitingRows, kReads);
QUEUED(BM_MainThread_waitingRows, kReads);
QUEUED(BM_MainThread_deleteUnnamedFiles, kReads);
QUEUED(BM_MainThread_moveSubmitType, kWrites);
QUEUED(BM_MainThread_takeForSending, kWrites);
QUEUED(BM_MainThread_markFailed, kWrites);
QUEUED(BM_MainThread_finishAccepted, kWrites);
QUEUED(BM_MainThread_deleteRow, kWrites);
QUEUED(BM_MainThread_runDueStartUpReset, 30);
#undef QUEUED

bool onTmpfs(const QString &path)
{
    struct statfs fs = {};
    return statfs(path.toLocal8Bit().constData(), &fs) == 0 && fs.f_type == 0x01021994; // TMPFS_MAGIC
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray base = qEnvironmentVariableIsSet("MORVALINE_BENCH_DIR") ? qgetenv("MORVALINE_BENCH_DIR")
                                                                             : QByteArrayLiteral("/var/tmp");
    QTemporaryDir home(QString::fromLocal8Bit(base) + QStringLiteral("/bench_outbox_calls-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "bench_outbox_calls: no data folder under %s\n", base.constData());
        return 1;
    }
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "bench_outbox_calls: data folder %s%s\n", qPrintable(home.path()),
                 onTmpfs(home.path()) ? " (tmpfs: the syncs cost nothing here)" : "");
    signIn(kDealer);
    if (!BeanDao::getDao<CarMoreDeatilBean>() || !fill()) {
        std::fprintf(stderr, "bench_outbox_calls: %s\n", qPrintable(DbHelper::instance().lastError()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OutboxStore::shutdown();
    return 0;
}
