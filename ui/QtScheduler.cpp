/*
 * Gives each scheduled callback its own QTimer, parented to m_owner and keyed by an increasing id
 * in m_timers; an id is active while it is in that map. Deleting a guard object cancels its
 * timers, and one-shot timers take themselves out of the map before running.
 */
#include "QtScheduler.h"

#include <QPointer>
#include <QTimer>

namespace ui {

QtScheduler::QtScheduler()
{
    m_clock.start();
}

QtScheduler::~QtScheduler()
{
    for (QTimer *t : std::as_const(m_timers))
        delete t;
    m_timers.clear();
}

Scheduler::Id QtScheduler::after(int ms, QObject *guard, std::function<void()> fn)
{
    return start(ms, false, guard, std::move(fn));
}

Scheduler::Id QtScheduler::every(int ms, QObject *guard, std::function<void()> fn)
{
    // A repeating interval is at least 1 ms, while after() accepts 0.
    return start(qMax(1, ms), true, guard, std::move(fn));
}

Scheduler::Id QtScheduler::start(int ms, bool repeat, QObject *guard, std::function<void()> fn)
{
    const Id id = m_next++;
    auto *timer = new QTimer(&m_owner);
    timer->setSingleShot(!repeat);
    timer->setInterval(qMax(0, ms));
    timer->setTimerType(Qt::PreciseTimer);
    const bool guarded = guard != nullptr;
    QPointer<QObject> weak(guard);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, guarded, weak, fn = std::move(fn)]() {
        // A guard that is already gone stops the timer instead of running the callback.
        if (guarded && !weak) {
            cancel(id);
            return;
        }
        if (!repeat) {
            // Forget the timer before the call: the callback may schedule or cancel anything.
            if (QTimer *t = m_timers.take(id))
                t->deleteLater();
        }
        auto keep = fn; // the callback may cancel its own timer, which destroys the lambda
        keep();
    });
    if (guard)
        QObject::connect(guard, &QObject::destroyed, timer, [this, id]() { cancel(id); });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

void QtScheduler::cancel(Id id)
{
    if (QTimer *t = m_timers.take(id)) {
        t->stop();
        // deleteLater rather than delete, because cancel may run from inside this timer's own
        // timeout.
        t->deleteLater();
    }
}

bool QtScheduler::isActive(Id id) const
{
    return m_timers.contains(id);
}

qint64 QtScheduler::elapsed() const
{
    return m_clock.elapsed();
}

} // namespace ui
