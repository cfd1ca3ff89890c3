// Mapping a 20-row list page into records, against parsing the same bytes alone (the goal is on
// the CPU time: the mapping runs on one thread). BM_ParseMapAndReadPage also reads every field of
// every row, as a list that shows all 20 rows does.
#include "core/CarListBean.h"
#include "core/EdReq.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CpuTime.h"

#include <benchmark/benchmark.h>

namespace {
// Builds one compact reply of 20 rows (Status 100, TotalCount 57), so that every benchmark below
// works on the same bytes. Each row mixes strings, numbers, a 17-digit integer, an empty array and
// a null field.
QByteArray pageBytes()
{
    QJsonArray rows;
    for (int i = 0; i < 20; ++i) {
        // Rows differ only by i in their URLs, title, price, number and id. For example, i = 3
        // gives DisplayPrice 11.58 and a DadiID ending in 792.
        rows.append(QJsonObject{
            {"BuyCarDate", "2019-06"},
            {"CarPicUrl", QStringLiteral("http://127.0.0.1:8808/pic/%1_big.jpg").arg(100000 + i)},
            {"CarTitle", QStringLiteral("大众 朗逸 2019款 1.5L 自动舒适版 %1").arg(i)},
            {"DisplayPrice", 8.58 + i},
            {"DrivingMileage", "3.2"},
            {"LastModifyTime", "2024-03-05 09:30"},
            {"DadiID", 20141201123456789LL + i},
            {"DadiMsg", ""},
            {"DadiNumber", QStringLiteral("N%1").arg(i)},
            {"DadiStatus", 1},
            {"DadiUrl", QStringLiteral("http://127.0.0.1:8808/car/%1.html").arg(i)},
            {"LinkMan", "王经理"},
            {"Contact", "13800138000"},
            {"PicList", QJsonArray()},
            {"sjtype", "1"},
            {"Unknown", QJsonValue()},
        });
    }
    return QJsonDocument(QJsonObject{{"Status", 100}, {"Msg", ""}, {"TotalCount", 57}, {"Result", rows}})
        .toJson(QJsonDocument::Compact);
}

void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray bytes = pageBytes();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        // Reading the Result array's size keeps the parse from being optimized away, without
        // mapping any row.
        benchmark::DoNotOptimize(doc.object().value(QStringLiteral("Result")).toArray().size());
    }
    // The bytes counted are the reply length times the iterations, so throughput compares directly
    // across the three parsing benchmarks.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseOnly);

void BM_ParseAndMapPage(benchmark::State &state)
{
    const QByteArray bytes = pageBytes();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        // The parsed object is mapped into a page record here, and reading its row count
        // afterwards keeps the mapping from being dropped.
        const EdReqPtr page = EdReq::fromReply<CarListBean>(doc.object());
        benchmark::DoNotOptimize(page->dataArray().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseAndMapPage);

void BM_ParseMapAndReadPage(benchmark::State &state)
{
    const QByteArray bytes = pageBytes();
    // The stored field list is fetched once, outside the loop, so only reading the values is
    // timed.
    const QList<FieldInfo> &fields = CarListBean::staticRecordClass().storedFields();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        const EdReqPtr page = EdReq::fromReply<CarListBean>(doc.object());
        qsizetype chars = 0;
        for (const BeanPtr &row : page->dataArray()) {
            for (const FieldInfo &f : fields)
                chars += row->textAt(f.slot).size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseMapAndReadPage);

// Parsing alone and parsing with mapping in turn, ten of each a round, so that a busy machine
// weighs on both alike: the counter is the mapping's CPU time over the parsing's.
void BM_MappingOverParsingInTurn(benchmark::State &state)
{
    const QByteArray bytes = pageBytes();
    // Totals accumulate over all iterations, so the ratio is of summed times rather than a mean of
    // per-round ratios.
    double parseNs = 0, mapNs = 0;
    for (auto _ : state) {
        const double t0 = bench::threadCpuNs();
        for (int i = 0; i < 10; ++i) {
            const QJsonDocument doc = QJsonDocument::fromJson(bytes);
            benchmark::DoNotOptimize(doc.object().value(QStringLiteral("Result")).toArray().size());
        }
        const double t1 = bench::threadCpuNs();
        for (int i = 0; i < 10; ++i) {
            const QJsonDocument doc = QJsonDocument::fromJson(bytes);
            const EdReqPtr page = EdReq::fromReply<CarListBean>(doc.object());
            benchmark::DoNotOptimize(page->dataArray().size());
        }
        const double t2 = bench::threadCpuNs();
        parseNs += t1 - t0;
        mapNs += t2 - t1;
    }
    // When the parsing time is zero, no ratio is set and no division by zero occurs.
    if (parseNs > 0)
        state.counters["cpu_ratio"] = mapNs / parseNs;
}
BENCHMARK(BM_MappingOverParsingInTurn);

void BM_MapOnly(benchmark::State &state)
{
    // Parsing happens once, outside the loop, so only the mapping is timed; the record type is
    // picked by its name string rather than by a template argument.
    const QJsonObject reply = QJsonDocument::fromJson(pageBytes()).object();
    for (auto _ : state) {
        const EdReqPtr page = EdReq::fromReply(reply, QStringLiteral("CarListBean"));
        benchmark::DoNotOptimize(page->dataArray().size());
    }
}
BENCHMARK(BM_MapOnly);
} // namespace

BENCHMARK_MAIN();
