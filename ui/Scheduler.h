#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

namespace ui {

// The one source of timers for the UI: every delay, repeating timer and animation of the screens
// goes through the installed scheduler, so tests can swap in a ManualScheduler and advance time
// by hand. A callback given a guard object is dropped once that object is gone, so a screen that
// was popped or released is never called back.
class Scheduler
{
    Q_DISABLE_COPY_MOVE(Scheduler)

public:
    using Id = quint64;

    Scheduler() = default;
    virtual ~Scheduler();

    // The installed scheduler; a QTimer-based one when nothing was installed.
    static Scheduler &instance();
    // Installs a scheduler (nullptr returns to the QTimer-based default). The caller keeps ownership.
    static void install(Scheduler *scheduler);
    static Scheduler *installed();

    // Runs fn once, ms milliseconds from now. A null guard means "no guard".
    virtual Id after(int ms, QObject *guard, std::function<void()> fn) = 0;
    // Runs fn every ms milliseconds (at least 1) until cancelled or the guard is gone.
    virtual Id every(int ms, QObject *guard, std::function<void()> fn) = 0;
    // Cancels a pending timer; unknown or finished ids are ignored.
    virtual void cancel(Id id) = 0;
    virtual bool isActive(Id id) const = 0;
    // Milliseconds since the scheduler started; the time base of animations.
    virtual qint64 elapsed() const = 0;
};

} // namespace ui
