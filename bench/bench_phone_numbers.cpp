// Reading a lead's phone text for the call button (PhoneNumbers::dialNumber), on the main thread
// as the button reads it: the goal is well within one frame (16.7 ms) whatever the service sends.
// Each case reports the time of one reading; the judge's answers are not kept between readings,
// so every reading asks the phone number module afresh.
//  - Typical: a mobile, a landline with an extension, a text with a price, a date and a mobile.
//  - Worst within the bound: 160 characters of one-digit groups apart by spaces (every group may
//    begin a number), of four-digit groups (every pair of them is a local line, and each contests
//    the next), of amounts and groups mixed (read again as all digits), and of ids, dates and
//    numbers mixed.
//  - Past the bound: a megabyte of text, of which 160 characters are read, and a megabyte of digit
//    groups, of which none is: the bound cuts its one run of groups, which goes whole.
//
//     build/bench/bench_phone_numbers
#include "platform/PhoneNumbers.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

namespace {
QString repeatedTo(const QString &piece, qsizetype size)
{
    QString text;
    while (text.size() + piece.size() <= size)
        text += piece;
    return text;
}

void read(benchmark::State &state, const QString &text)
{
    if (!PhoneNumbers::hasModule()) {
        state.SkipWithError("the phone number module is missing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PhoneNumbers::dialNumber(text));
}

void BM_Mobile(benchmark::State &state)
{
    read(state, QStringLiteral("138 0013 8000"));
}

void BM_LandlineWithExtension(benchmark::State &state)
{
    read(state, QStringLiteral("0755-8234-5678转801"));
}

void BM_PriceDateAndMobile(benchmark::State &state)
{
    read(state, QStringLiteral("12.5万 2024-12-16 看车 张先生 189 1234 5678（微信同号）"));
}

void BM_OneDigitGroupsToTheBound(benchmark::State &state)
{
    read(state, repeatedTo(QStringLiteral("1 "), PhoneNumbers::kMaxTextLength));
}

void BM_MixedToTheBound(benchmark::State &state)
{
    read(state, repeatedTo(QStringLiteral("京A12345 12-16 2 3 4 5 86 "), PhoneNumbers::kMaxTextLength));
}

void BM_FourDigitGroupsToTheBound(benchmark::State &state)
{
    read(state, repeatedTo(QStringLiteral("8234 "), PhoneNumbers::kMaxTextLength));
}

void BM_AmountsAndGroupsToTheBound(benchmark::State &state)
{
    read(state, repeatedTo(QStringLiteral("5,678 8234 56元 9 "), PhoneNumbers::kMaxTextLength));
}

void BM_MegabyteOfGroups(benchmark::State &state)
{
    read(state, repeatedTo(QStringLiteral("1 2 "), 1 << 20));
}

void BM_MegabyteOfText(benchmark::State &state)
{
    read(state, repeatedTo(QStringLiteral("车况良好，"), 1 << 20));
}
} // namespace

BENCHMARK(BM_Mobile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LandlineWithExtension)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriceDateAndMobile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneDigitGroupsToTheBound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixedToTheBound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourDigitGroupsToTheBound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AmountsAndGroupsToTheBound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MegabyteOfGroups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MegabyteOfText)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
