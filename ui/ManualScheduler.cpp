/*
 * Keeps timers in a map keyed by ascending id and runs them against a virtual clock that only
 * advance() moves. Construction installs this scheduler, and destruction reinstalls the previous
 * one only if this one is still installed.
 */
#include "ManualScheduler.h"

namespace ui {

ManualScheduler::ManualScheduler() : m_previous(Scheduler::installed())
{
    Scheduler::install(this);
}

ManualScheduler::~ManualScheduler()
{
    if (Scheduler::installed() == this)
        Scheduler::install(m_previous);
}

Scheduler::Id ManualScheduler::add(qint64 delay, qint64 interval, QObject *guard, std::function<void()> fn)
{
    const Id id = m_next++;
    Entry e;
    e.due = m_now + qMax<qint64>(0, delay);
    e.interval = interval;
    // The flag tells a guard that has since been destroyed, whose QPointer is now null, apart from
    // an entry that never had a guard.
    e.guarded = guard != nullptr;
    e.guard = guard;
    e.fn = std::move(fn);
    m_entries.emplace(id, std::move(e));
    return id;
}

Scheduler::Id ManualScheduler::after(int ms, QObject *guard, std::function<void()> fn)
{
    return add(ms, 0, guard, std::move(fn));
}

Scheduler::Id ManualScheduler::every(int ms, QObject *guard, std::function<void()> fn)
{
    // A repeating timer of 0 or negative ms becomes 1 ms, so its due time always moves forward and
    // advance() ends.
    const qint64 interval = qMax(1, ms);
    return add(interval, interval, guard, std::move(fn));
}

void ManualScheduler::cancel(Id id)
{
    m_entries.erase(id);
}

bool ManualScheduler::isActive(Id id) const
{
    auto it = m_entries.find(id);
    return it != m_entries.end() && (!it->second.guarded || it->second.guard);
}

qint64 ManualScheduler::elapsed() const
{
    return m_now;
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 target = m_now + qMax<qint64>(0, ms);
    for (;;) {
        // The earliest due entry; ties go to the one scheduled first.
        auto best = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.due > target)
                continue;
            if (best == m_entries.end() || it->second.due < best->second.due)
                best = it;
        }
        if (best == m_entries.end())
            break;
        m_now = qMax(m_now, best->second.due);
        const Id id = best->first;
        Entry &e = best->second;
        if (e.guarded && !e.guard) {
            m_entries.erase(best);
            continue;
        }
        // The callback is copied and the entry rescheduled or erased before it runs, so a callback
        // that cancels or adds timers cannot destroy what is running; a repeating entry due at 100
        // with interval 50 runs again at 150 in the same advance if the target reaches it.
        std::function<void()> fn = e.fn;
        if (e.interval > 0)
            e.due += e.interval;
        else
            m_entries.erase(id);
        fn();
    }
    m_now = target;
}

int ManualScheduler::pendingCount() const
{
    int n = 0;
    for (const auto &[id, e] : m_entries)
        if (!e.guarded || e.guard)
            ++n;
    return n;
}

} // namespace ui
