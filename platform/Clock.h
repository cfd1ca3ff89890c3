#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

// The application's clock. Everything that asks "what time is it" or "which time zone is the
// phone in" goes through here, so tests can run with a fixed time and zone:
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

    // Installs a clock (ownership passes here); nullptr restores the system clock.
    static void setInstance(Clock *clock);
    static void resetInstance();

protected:
    virtual QDateTime nowUtc() const;
    virtual QTimeZone zone() const;
};

// A clock that stands still until told otherwise.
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

private:
    QDateTime m_now;
    QTimeZone m_zone;
};
