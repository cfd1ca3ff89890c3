// What the outbox store costs next to bare SQLite: saving a 56-column listing through
// CarDBControl (DAO, field table, user filter, statements prepared per call) and loading it
// back, against one prepared INSERT and one prepared SELECT of the same row on the same
// connection (same journal and sync settings).
//
//     bench_outbox [--benchmark_min_time=2]
// The counter "ratio" of the store benchmark is its mean over the bare one's.
//
// Growth: with 10, 100 and 1,000 stored listings (one list state, the four outbox states in
// turn), loading one state's list rows against a bare prepared SELECT of the same rows' list
// columns, and the outbox rows that page 1 of a listing list shows (every unsent state) against
// a bare prepared SELECT of those rows. The in-turn benchmarks time each pair side by side and
// give the goal's figures; the others are for the record.

#include "core/BeanDao.h"
#include "core/CarDBControl.h"
#include "core/DbHelper.h"
#include "core/FileManger.h"
#include "core/ListingOperations.h"
#include "core/OutboxStore.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include "CpuTime.h"
#include "SqliteRows.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace {

double g_bareMeanNs = 0;

// Every stored field of the listing holds a value (lists as their printed text).
CarMoreDeatilBeanPtr fullListing()
{
    auto l = CarMoreDeatilBean::create();
    int n = 0;
    for (const FieldInfo &f : l->recordClass().storedFields()) {
        if (!f.isProperty() || f.name == QLatin1String("id") || f.name == QLatin1String("user_id"))
            continue;
        switch (f.kind) {
        case FieldKind::Text:
            l->setValueAt(f.slot, QStringLiteral("值%1 value of %2").arg(++n).arg(f.name));
            break;
        case FieldKind::Number:
            l->setValueAt(f.slot, 0.0);
            break;
        default:
            break;
        }
    }
    l->setPicList(QJsonArray{QJsonObject{{"PictureName", "p1"}}});
    l->setBasicSet(QJsonArray{QJsonObject{{"CCName", "天窗"}}});
    l->setValueAt(CarMoreDeatilBean::staticRecordClass().slotOfStorage(QStringLiteral("dr")),
                  QStringLiteral("0"));
    return l;
}

void storeSaveLoad(benchmark::State &state)
{
    const CarMoreDeatilBeanPtr model = fullListing();
    for (auto _ : state) {
        const auto listing = model->copy().staticCast<CarMoreDeatilBean>();
        listing->setId(QString());
        if (!CarDBControl::SaveCarBeanToDb(listing))
            state.SkipWithError("save failed");
        const auto back = CarDBControl::getCarBeanFromDb(listing->id());
        if (!back)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back);
    }
}

void bareInsertSelect(benchmark::State &state)
{
    sqlite3 *db = DbHelper::instance().db();
    const QList<QPair<QString, QString>> columns =
        DbHelper::columnsOf(CarMoreDeatilBean::staticRecordClass());
    QStringList names, marks;
    for (const auto &c : columns) {
        names.append(c.first.toUpper());
        marks.append(QStringLiteral("?"));
    }
    const QByteArray insertSql = QStringLiteral("INSERT INTO TB_CARMOREDEATIL (%1) VALUES (%2)")
                                     .arg(names.join(','), marks.join(','))
                                     .toUtf8();
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, insertSql.constData(), -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM TB_CARMOREDEATIL WHERE ID = ?", -1, &select, nullptr);
    QList<QByteArray> values;
    for (int i = 0; i < columns.size(); ++i)
        values.append(QStringLiteral("值%1 value of %2").arg(i).arg(columns.at(i).first).toUtf8());
    for (auto _ : state) {
        const QByteArray id = FileManger::genUUID().toUtf8();
        sqlite3_reset(insert);
        for (int i = 0; i < columns.size(); ++i) {
            const QByteArray &v = i == 0 ? id : values.at(i);
            sqlite3_bind_text(insert, i + 1, v.constData(), int(v.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            state.SkipWithError("insert failed");
        sqlite3_reset(select);
        sqlite3_bind_text(select, 1, id.constData(), int(id.size()), SQLITE_STATIC);
        QStringList row;
        while (sqlite3_step(select) == SQLITE_ROW)
            row.append(bench::rowTexts(select));
        benchmark::DoNotOptimize(row);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
}

void BM_BarePreparedInsertSelect(benchmark::State &state)
{
    const auto start = std::chrono::steady_clock::now();
    bareInsertSelect(state);
    const auto ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0)
        g_bareMeanNs = ns / double(state.iterations());
}

void BM_OutboxSaveLoad(benchmark::State &state)
{
    const auto start = std::chrono::steady_clock::now();
    storeSaveLoad(state);
    const auto ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0 && g_bareMeanNs > 0)
        state.counters["ratio"] = (ns / double(state.iterations())) / g_bareMeanNs;
}

// ---- growth ----------------------------------------------------------------------------------

constexpr int kListState = 3;
const char *const kListColumns = "ID, DADIID, CARTITLE, CARNAME, SALEPRICE, LICENSEDTIME, DRIVINGMILEAGE, "
                                 "CARPICNAME, STATUSTYPE, SUBMITTYPE";
int g_storedRows = -1;

// Exactly n stored listings of the user, in list state 3, outbox states "1".."4" in turn.
void storeListings(benchmark::State &state, int n)
{
    if (g_storedRows == n)
        return;
    BeanDao *dao = BeanDao::getDao<CarMoreDeatilBean>();
    const CarMoreDeatilBeanPtr model = fullListing();
    model->setStatusType(QString::number(kListState));
    const bool ok = dao->clearTable() && DbHelper::instance().transaction([&] {
        for (int i = 0; i < n; ++i) {
            const auto listing = model->copy().staticCast<CarMoreDeatilBean>();
            listing->setId(QString());
            listing->setSubmitType(QString::number(i % 4 + 1));
            if (!CarDBControl::SaveCarBeanToDb(listing))
                return false;
        }
        return true;
    });
    if (!ok)
        state.SkipWithError("the listings could not be stored");
    g_storedRows = ok ? n : -1;
}

// The list columns of the user's rows in the list state and the given outbox states, as texts:
// one prepared SELECT, run again and again.
class BareListSelect
{
public:
    explicit BareListSelect(const QByteArray &submitCondition)
    {
        const QByteArray sql = QByteArrayLiteral("SELECT ") + kListColumns +
                               " FROM TB_CARMOREDEATIL WHERE USER_ID = ? AND STATUSTYPE = ? AND " +
                               submitCondition + " ORDER BY rowid";
        if (sqlite3_prepare_v2(DbHelper::instance().db(), sql.constData(), -1, &m_select, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(m_select);
            m_select = nullptr;
        }
    }
    ~BareListSelect() { sqlite3_finalize(m_select); }
    Q_DISABLE_COPY_MOVE(BareListSelect)

    bool isReady() const { return m_select != nullptr; }
    qsizetype run()
    {
        sqlite3_reset(m_select);
        sqlite3_bind_text(m_select, 1, m_user.constData(), int(m_user.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_select, 2, m_listState.constData(), int(m_listState.size()), SQLITE_STATIC);
        const QList<QStringList> rows = bench::allRowTexts(m_select);
        benchmark::DoNotOptimize(rows);
        return rows.size();
    }

private:
    sqlite3_stmt *m_select = nullptr;
    const QByteArray m_user = QByteArrayLiteral("bench-user");
    const QByteArray m_listState = QByteArray::number(kListState);
};

const QByteArray kOneState = QByteArrayLiteral("SUBMITTYPE = '2'");
const QByteArray kUnsentStates = QByteArrayLiteral("SUBMITTYPE IN ('1', '2', '3', '4')");

void bareListSelect(benchmark::State &state, const QByteArray &submitCondition)
{
    BareListSelect select(submitCondition);
    if (!select.isReady()) {
        state.SkipWithError("prepare failed");
        return;
    }
    for (auto _ : state)
        select.run();
}

qsizetype stateRows()
{
    return CarDBControl::sharedCarDBControl()->getWaitingCarListWithType(kListState).size();
}

qsizetype pageOneRows()
{
    const ListingOutboxRows rows =
        ListingOperations::outboxRowsForPage(ListingState::fromId(kListState), true);
    return rows.unsent->size() + rows.waiting.size();
}

// The bare SELECT and the store's reading in turn, in rounds of about the same work whatever
// the number of rows, the order alternating; the counter is the store's CPU time over the
// SELECT's, so that a busy machine weighs on both alike.
void inTurn(benchmark::State &state, const QByteArray &submitCondition, qsizetype (*measured)())
{
    const int stored = int(state.range(0));
    storeListings(state, stored);
    BareListSelect bare(submitCondition);
    if (!bare.isReady()) {
        state.SkipWithError("prepare failed");
        return;
    }
    const int round = std::max(1, 1000 / stored);
    const auto timed = [round](auto &&work) {
        const double t0 = bench::threadCpuNs();
        for (int i = 0; i < round; ++i)
            benchmark::DoNotOptimize(work());
        return bench::threadCpuNs() - t0;
    };
    double bareNs = 0, measuredNs = 0;
    bool bareFirst = true;
    for (auto _ : state) {
        if (bareFirst) {
            bareNs += timed([&] { return bare.run(); });
            measuredNs += timed(measured);
        } else {
            measuredNs += timed(measured);
            bareNs += timed([&] { return bare.run(); });
        }
        bareFirst = !bareFirst;
    }
    if (bareNs > 0)
        state.counters["cpu_ratio"] = measuredNs / bareNs;
}

void BM_BareStateSelect(benchmark::State &state)
{
    storeListings(state, int(state.range(0)));
    bareListSelect(state, kOneState);
}

void BM_OutboxStateRows(benchmark::State &state)
{
    storeListings(state, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(stateRows());
}

void BM_StateRowsOverSelectInTurn(benchmark::State &state)
{
    inTurn(state, kOneState, &stateRows);
}

void BM_BarePageOneSelect(benchmark::State &state)
{
    storeListings(state, int(state.range(0)));
    bareListSelect(state, kUnsentStates);
}

// What page 1 of a listing list adds to the service's rows: the clean-up retry and the rows of
// every unsent outbox state.
void BM_OutboxPageOneMerge(benchmark::State &state)
{
    storeListings(state, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pageOneRows());
}

void BM_PageOneMergeOverSelectInTurn(benchmark::State &state)
{
    inTurn(state, kUnsentStates, &pageOneRows);
}

BENCHMARK(BM_BarePreparedInsertSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OutboxSaveLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareStateSelect)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_OutboxStateRows)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_BarePageOneSelect)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_OutboxPageOneMerge)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_StateRowsOverSelectInTurn)->Unit(benchmark::kMicrosecond)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_PageOneMergeOverSelectInTurn)->Unit(benchmark::kMicrosecond)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    UserDefaults::standardUserDefaults().setObject(
        QJsonObject{{"UserId", "bench-user"}, {"UserName", "bench"}}, QStringLiteral("UserContent"));
    if (!BeanDao::getDao<CarMoreDeatilBean>()) {
        std::fprintf(stderr, "bench_outbox: %s\n", qPrintable(DbHelper::instance().lastError()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OutboxStore::shutdown();
    return 0;
}
