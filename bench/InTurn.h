#pragma once
// A screen and its bare baseline measured in turn inside one benchmark: the pairs alternate
// their order (the screen first in even pairs, the bare side first in odd ones), each side is
// charged with the process's CPU time (every thread: the network layer's, the decoding pools',
// the local service's when it runs in process) and the wall time from its start until what it
// leaves behind is gone (posted deletes flushed; a screen's side also waits for what it started
// to end: its downloads, its loading popup's fade), and the benchmark reports the median of the
// pair-by-pair ratios with their range:
//     cpu_ratio, cpu_ratio_min, cpu_ratio_max, wall_ratio, wall_ratio_min, wall_ratio_max,
//     screen_cpu_ms, bare_cpu_ms, screen_ms, bare_ms (medians).
// A side may report its own wall time (to its first frame, say) by returning it in ms; a
// negative return means the side failed (failed pairs are counted: failed_pairs).

#include "CpuTime.h"
#include "Range.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace bench {

// Runs the event loop until done() holds (true) or timeoutMs passed (false), asleep while no
// event comes (a busy loop would charge its own CPU time to the side that waits).
inline bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000)
{
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&late] { late = true; });
    deadline.start(timeoutMs);
    while (!done() && !late)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// The number of pairs a benchmark runs: its own, or the environment's BENCH_PAIRS (a profile
// under valgrind needs only a few; BENCH_ONLY runs one side of them, see InTurn::pair).
inline int pairs(int own)
{
    const int asked = qEnvironmentVariableIntValue("BENCH_PAIRS");
    return asked > 0 ? asked : own;
}

// Whether a screen's loading popup is gone (faded out), or never came.
template<typename Screen>
bool popupGone(Screen *screen)
{
    return !screen->loadingView() || !screen->loadingView()->isVisible();
}

struct Cost
{
    double wallMs = 0;
    double cpuMs = 0;
    bool ok = true;
};

// Runs one side; its wall time is what it returns (when >= 0 and it returned one) or the time
// until it returned, its CPU time everything it spent up to its deferred deletes flushed.
inline Cost charge(const std::function<double()> &side)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = processCpuNs();
    const double own = side();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Cost cost;
    cost.cpuMs = (processCpuNs() - cpu) / 1e6;
    cost.wallMs = own > 0 ? own : timer.nsecsElapsed() / 1e6;
    cost.ok = own >= 0;
    return cost;
}

class InTurn
{
public:
    // One pair, in the order its number gives; false when a side failed. `before`, when given,
    // runs before each side, charged to neither (emptying a cache both start without, say).
    bool pair(const std::function<double()> &screen, const std::function<double()> &bare,
              const std::function<void()> &before = {})
    {
        auto run = [&before](const std::function<double()> &side) {
            if (before)
                before();
            return charge(side);
        };
        // BENCH_ONLY=screen or bare runs one side alone (to profile it), and reports nothing.
        const QByteArray only = qgetenv("BENCH_ONLY");
        if (!only.isEmpty()) {
            const Cost c = run(only == "bare" ? bare : screen);
            return c.ok;
        }
        Cost s, b;
        if (m_pairs++ % 2 == 0) {
            s = run(screen);
            b = run(bare);
        } else {
            b = run(bare);
            s = run(screen);
        }
        if (!s.ok || !b.ok || b.cpuMs <= 0 || b.wallMs <= 0) {
            ++m_failed;
            return false;
        }
        m_screenCpu.push_back(s.cpuMs);
        m_bareCpu.push_back(b.cpuMs);
        m_screenWall.push_back(s.wallMs);
        m_bareWall.push_back(b.wallMs);
        m_cpuRatios.push_back(s.cpuMs / b.cpuMs);
        m_wallRatios.push_back(s.wallMs / b.wallMs);
        return true;
    }

    // A pair whose side failed (a reply or a frame that did not come in time on a busy machine)
    // counts no ratio; the benchmark fails when none counted.
    void report(benchmark::State &state) const
    {
        state.counters["failed_pairs"] = m_failed;
        if (m_cpuRatios.empty()) {
            state.SkipWithError("no pair succeeded");
            return;
        }
        state.counters["cpu_ratio"] = median(m_cpuRatios);
        state.counters["cpu_ratio_min"] = minimum(m_cpuRatios);
        state.counters["cpu_ratio_max"] = maximum(m_cpuRatios);
        state.counters["wall_ratio"] = median(m_wallRatios);
        state.counters["wall_ratio_min"] = minimum(m_wallRatios);
        state.counters["wall_ratio_max"] = maximum(m_wallRatios);
        state.counters["screen_cpu_ms"] = median(m_screenCpu);
        state.counters["bare_cpu_ms"] = median(m_bareCpu);
        state.counters["screen_ms"] = median(m_screenWall);
        state.counters["bare_ms"] = median(m_bareWall);
    }

private:
    int m_pairs = 0;
    int m_failed = 0;
    std::vector<double> m_screenCpu, m_bareCpu, m_screenWall, m_bareWall, m_cpuRatios, m_wallRatios;
};

} // namespace bench
