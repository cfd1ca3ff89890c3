/*
 * Static time calls all go through one process-wide Clock: the one installed by setInstance, or
 * else a system clock made on first use. Each static asks instance() for that clock and then calls
 * its virtual nowUtc, zone or monotonicMSecs, so a subclass such as FixedClock replaces all of
 * them together. The mutex guards only the choice of clock, not the call made on it. FixedClock
 * keeps its own UTC instant, zone and monotonic count.
 */
#include "Clock.h"

#include <QMutex>
#include <QMutexLocker>

#include <chrono>

#include <memory>

namespace {
std::unique_ptr<Clock> g_system;
std::unique_ptr<Clock> g_instance;
QMutex g_mutex;

// An installed clock wins; g_system is kept even while one is installed, so resetting falls
// straight back to it.
Clock &instance()
{
    QMutexLocker lock(&g_mutex);
    if (g_instance)
        return *g_instance;
    if (!g_system)
        g_system = std::make_unique<Clock>();
    return *g_system;
}
} // namespace

Clock::~Clock() = default;

QDateTime Clock::nowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

QTimeZone Clock::zone() const
{
    return QTimeZone::systemTimeZone();
}

namespace {
qint64 steadyMSecs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

qint64 Clock::monotonicMSecs() const
{
    return steadyMSecs();
}

QDateTime Clock::currentDateTimeUtc()
{
    return instance().nowUtc();
}

QDateTime Clock::currentDateTime()
{
    Clock &c = instance();
    // The zone is applied only here: with 12:00 UTC and Asia/Shanghai the result reads 20:00 the
    // same day.
    return c.nowUtc().toTimeZone(c.zone());
}

qint64 Clock::currentMSecsSinceEpoch()
{
    return instance().nowUtc().toMSecsSinceEpoch();
}

double Clock::currentSecsSinceEpoch()
{
    // For example, 1500 ms gives 1.5.
    return double(currentMSecsSinceEpoch()) / 1000.0;
}

QDate Clock::currentDate()
{
    return currentDateTime().date();
}

QTimeZone Clock::timeZone()
{
    return instance().zone();
}

qint64 Clock::elapsedMSecs()
{
    return instance().monotonicMSecs();
}

void Clock::setInstance(Clock *clock)
{
    QMutexLocker lock(&g_mutex);
    // Resetting with the pointer already held would delete the clock being installed, so that case
    // is skipped.
    if (g_instance.get() != clock)
        g_instance.reset(clock);
}

void Clock::resetInstance()
{
    // Passing nullptr deletes the installed clock; instance() then returns g_system again.
    setInstance(nullptr);
}

// The monotonic clock goes on from where the system's stands, so a wait begun before the clock
// was installed is not cut short.
FixedClock::FixedClock(const QDateTime &now, const QTimeZone &zone)
    : m_now(now.toUTC()), m_zone(zone), m_elapsed(steadyMSecs())
{ }

void FixedClock::setNow(const QDateTime &now)
{
    m_now = now.toUTC();
}

void FixedClock::setZone(const QTimeZone &zone)
{
    m_zone = zone;
}

void FixedClock::advanceMSecs(qint64 ms)
{
    m_now = m_now.addMSecs(ms);
    // The wall clock and the monotonic count move by the same amount, so a wait measured on
    // elapsedMSecs sees the time pass.
    m_elapsed += ms;
}

QDateTime FixedClock::nowUtc() const
{
    return m_now;
}

QTimeZone FixedClock::zone() const
{
    return m_zone;
}

qint64 FixedClock::monotonicMSecs() const
{
    return m_elapsed;
}
