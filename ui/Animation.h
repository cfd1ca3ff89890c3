#pragma once

#include <QObject>
#include <QRect>

#include <functional>

#include "Scheduler.h"

class QWidget;

namespace ui {

// A timed change driven by the Scheduler: step(t) is called with t going from 0 to 1 over the
// duration (eased by the curve), about 60 times a second, and exactly with 1 at the end, after
// which done(true) runs. Starting an animation with the same key on the same target stops the
// earlier one, whose done(false) runs. The animation dies with its target.
class Animation : public QObject
{
    Q_OBJECT
public:
    enum Curve { Linear, EaseIn, EaseOut, EaseInOut };

    using Step = std::function<void(qreal)>;
    using Done = std::function<void(bool finished)>;

    static Animation *start(QObject *target, const QByteArray &key, int durationMs, Curve curve, Step step,
                            Done done = {});

    // Fades a widget's alpha (see ui::setAlpha) from its current value to `to`.
    static Animation *fade(QWidget *w, qreal to, int durationMs, Curve curve = EaseInOut, Done done = {});
    // Moves a widget's frame to `to`.
    static Animation *moveTo(QWidget *w, const QRect &to, int durationMs, Curve curve = EaseInOut,
                             Done done = {});

    // Stops the animation with this key on the target, if one runs (its done(false) runs).
    static void stop(QObject *target, const QByteArray &key);
    static Animation *running(QObject *target, const QByteArray &key);

    static qreal ease(Curve curve, qreal t);

    // Stops without reaching the end; done(false) runs.
    void cancel();
    bool isRunning() const { return m_running; }

private:
    Animation(QObject *target, const QByteArray &key);
    void tick();
    void finish(bool finished);

    QByteArray m_key;
    int m_duration = 0;
    Curve m_curve = Linear;
    qint64 m_start = 0;
    Step m_step;
    Done m_done;
    Scheduler::Id m_frameTimer = 0;
    Scheduler::Id m_endTimer = 0;
    bool m_running = false;
};

} // namespace ui
