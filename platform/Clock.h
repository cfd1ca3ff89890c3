#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

// The application's clock. Everything that asks "what time is it" or "which time zone is the
// phone in" goes through here, so tests can run with a fixed time and zone. A wait ("not before
// 5 s after the last failure") is measured on the monotonic clock, elapsedMSecs(), which the
// desktop's clock being set back or forward does not move:
//
//     auto *clock = new FixedClock(QDateTime(...), QTimeZone("Asia/Shanghai"));
//     Clock::setInstance(clock);   // takes ownership
//     ...
//     Clock::resetInstance();      // back to the system clock
class Clock
{
    Q_DISABLE_COPY_MOVE(Clock)

public:
    Clock() = default;
    virtual ~Clock();

    // Current instant.
    static QDateTime currentDateTimeUtc();
    // Current instant expressed in the clock's time zone.
    static QDateTime currentDateTime();
    static qint64 currentMSecsSinceEpoch();
    static double currentSecsSinceEpoch(); // with fraction, like a phone's time interval
    static QDate currentDate(); // today in the clock's time zone
    // The phone's time zone (the system zone unless a test set another).
    static QTimeZone timeZone();
    // Milliseconds on a monotonic clock (from an arbitrary start): for how long something has
    // waited, never for what time it is.
    static qint64 elapsedMSecs();

    // Installs a clock (ownership passes here); nullptr restores the system clock.
    static void setInstance(Clock *clock);
    static void resetInstance();

protected:
    virtual QDateTime nowUtc() const;
    virtual QTimeZone zone() const;
    virtual qint64 monotonicMSecs() const;
};

// A clock that stands still until told otherwise. Time passing (advance) moves both the wall
// clock and the monotonic one; setting the wall clock (setNow: the desktop's clock corrected)
// moves only the wall clock.
class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &now = QDateTime::currentDateTimeUtc(),
                        const QTimeZone &zone = QTimeZone::systemTimeZone());

    void setNow(const QDateTime &now);
    void setZone(const QTimeZone &zone);
    void advanceMSecs(qint64 ms);
    void advanceSecs(qint64 secs) { advanceMSecs(secs * 1000); }

protected:
    QDateTime nowUtc() const override;
    QTimeZone zone() const override;
    qint64 monotonicMSecs() const override;

private:
    QDateTime m_now;
    QTimeZone m_zone;
    qint64 m_elapsed = 0;
};
