// What the outbox store costs next to bare SQLite: saving a 56-column listing through
// CarDBControl (DAO, field table, user filter, statements prepared per call) and loading it
// back, against one prepared INSERT and one prepared SELECT of the same row on the same
// connection (same journal and sync settings).
//
//     bench_outbox [--benchmark_min_time=2]
// The counter "ratio" of the store benchmark is its mean over the bare one's.

#include "core/BeanDao.h"
#include "core/CarDBControl.h"
#include "core/DbHelper.h"
#include "core/FileManger.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(select); ++i)
                row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, i)),
                                             sqlite3_column_bytes(select, i)));
        }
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

BENCHMARK(BM_BarePreparedInsertSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OutboxSaveLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    DbHelper::shutdown();
    return 0;
}
