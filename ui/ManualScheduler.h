#pragma once

#include "Scheduler.h"

#include <QPointer>

#include <map>

namespace ui {

// A scheduler for tests: time stands still until advance() moves it. Creating one installs it;
// destroying it restores the scheduler that was installed before.
//
//     ui::ManualScheduler clock;
//     widget.doSomethingTimed();
//     clock.advance(1400);   // runs every callback due within the next 1.4 s, in order
class ManualScheduler : public Scheduler
{
public:
    ManualScheduler();
    ~ManualScheduler() override;

    Id after(int ms, QObject *guard, std::function<void()> fn) override;
    Id every(int ms, QObject *guard, std::function<void()> fn) override;
    void cancel(Id id) override;
    bool isActive(Id id) const override;
    qint64 elapsed() const override;

    // Moves time forward by ms, running each due callback at its own time, earliest first.
    void advance(qint64 ms);
    // Runs what is due now (timers of 0 ms).
    void runDue() { advance(0); }
    // Pending timers (repeating ones included).
    int pendingCount() const;

private:
    struct Entry
    {
        qint64 due = 0;
        qint64 interval = 0; // 0 for one-shot
        bool guarded = false;
        QPointer<QObject> guard;
        std::function<void()> fn;
    };

    Id add(qint64 delay, qint64 interval, QObject *guard, std::function<void()> fn);

    Scheduler *m_previous = nullptr;
    std::map<Id, Entry> m_entries;
    qint64 m_now = 0;
    Id m_next = 1;
};

} // namespace ui
