// A refusal whose message is a single word of 1 KiB, 64 KiB or 1 MiB, shown as the app shows a
// refusal (MessageBox), to the first frame of the window. The budget is a frame or two
// (16.7 ms each) whatever the message.
//
//     build/bench/bench_alert --benchmark_repetitions=10
#include "Range.h"

#include "platform/TextMeasure.h"
#include "screens/MessageBox.h"
#include "screens/UIBaseViewController.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

ui::PhoneWindow *g_window = nullptr;

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_LongRefusalAlert(benchmark::State &state)
{
    // No space anywhere: the hardest text to break into lines.
    const QString message(qsizetype(state.range(0)), QChar(0x9519)); // 错
    for (auto _ : state) {
        MessageBox::showWithMessage(message, QStringLiteral("我知道了"), nullptr);
        const QPixmap frame = g_window->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.PauseTiming();
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            delete alert;
        settle();
        state.ResumeTiming();
    }
}

// A label of the screen (numberOfLines 0) given the same text, measured and drawn.
void BM_LongLabel(benchmark::State &state)
{
    const QString text(qsizetype(state.range(0)), QChar(0x9519));
    for (auto _ : state) {
        ui::Label label;
        label.setNumberOfLines(0);
        label.setText(text);
        label.resize(
            label.sizeThatFits(QSizeF(280, TextMeasure::Unbounded)).toSize().boundedTo(QSize(280, 4000)));
        const QPixmap frame = label.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
}

BENCHMARK(BM_LongRefusalAlert)
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench::minimum)
    ->ComputeStatistics("max", bench::maximum);

BENCHMARK(BM_LongLabel)
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench::minimum)
    ->ComputeStatistics("max", bench::maximum);

class RootScreen : public UIBaseViewController
{ };

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_window = new ui::PhoneWindow;
    g_window->setRootViewController(new ui::NavigationController(new RootScreen));
    g_window->show();
    settle();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    return 0;
}
