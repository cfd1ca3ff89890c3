#pragma once

#include "Scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QTimer;

namespace ui {

// The application's scheduler: one QTimer per pending callback, on the main thread's event loop.
class QtScheduler : public Scheduler
{
public:
    QtScheduler();
    ~QtScheduler() override;

    Id after(int ms, QObject *guard, std::function<void()> fn) override;
    Id every(int ms, QObject *guard, std::function<void()> fn) override;
    void cancel(Id id) override;
    bool isActive(Id id) const override;
    qint64 elapsed() const override;

private:
    Id start(int ms, bool repeat, QObject *guard, std::function<void()> fn);

    QObject m_owner;
    QHash<Id, QTimer *> m_timers;
    QElapsedTimer m_clock;
    Id m_next = 1;
};

} // namespace ui
