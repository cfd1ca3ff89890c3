/*
 * Animation keeps each running animation as a dynamic property on its target, named from the key,
 * so a target has at most one animation per key. start() stops any earlier one, makes the new
 * Animation a child of the target, calls step(0) at once, then sets a 16 ms frame timer (only when
 * the duration exceeds 16 ms) and an end timer on the shared Scheduler. Frames call tick(), which
 * eases the elapsed fraction; the end timer calls finish(true). finish() cancels both timers,
 * clears the property if it still points here, calls step(1.0) on success, schedules deletion and
 * only then runs done.
 */
#include "Animation.h"

#include "ViewTree.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {
QByteArray propertyName(const QByteArray &key)
{
    // The prefix keeps these entries apart from other dynamic properties; the key "alpha" becomes
    // "_ui_animation_alpha".
    return QByteArray("_ui_animation_") + key;
}
} // namespace

Animation::Animation(QObject *target, const QByteArray &key) : QObject(target), m_key(key) { }

qreal Animation::ease(Curve curve, qreal t)
{
    // Out-of-range input is clamped first, so ease(EaseIn, 1.5) gives 1 and ease(EaseOut, -2)
    // gives 0.
    t = qBound<qreal>(0, t, 1);
    switch (curve) {
    case Linear:
        return t;
    case EaseIn:
        return QEasingCurve(QEasingCurve::InQuad).valueForProgress(t);
    case EaseOut:
        return QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
    case EaseInOut:
        return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t);
    }
    return t;
}

Animation *Animation::running(QObject *target, const QByteArray &key)
{
    if (!target)
        return nullptr;
    // The property holds a QObject pointer; qobject_cast turns anything that is not an Animation
    // into null.
    auto *a = qvariant_cast<QObject *>(target->property(propertyName(key).constData()));
    auto *anim = qobject_cast<Animation *>(a);
    // An animation that has finished but is not yet deleted counts as not running.
    return anim && anim->m_running ? anim : nullptr;
}

void Animation::stop(QObject *target, const QByteArray &key)
{
    if (Animation *a = running(target, key))
        a->cancel();
}

Animation *Animation::start(QObject *target, const QByteArray &key, int durationMs, Curve curve, Step step,
                            Done done)
{
    Q_ASSERT(target);
    // This must come before setProperty below: afterwards running() would find the new animation
    // rather than the old one.
    stop(target, key);
    // Parented to the target, so it is destroyed with it.
    auto *a = new Animation(target, key);
    target->setProperty(propertyName(key).constData(), QVariant::fromValue<QObject *>(a));
    a->m_duration = qMax(0, durationMs);
    a->m_curve = curve;
    a->m_step = std::move(step);
    a->m_done = std::move(done);
    a->m_running = true;
    Scheduler &s = Scheduler::instance();
    a->m_start = s.elapsed();
    if (a->m_step)
        a->m_step(0);
    // At 16 ms or less no frames are scheduled: the animation goes from step(0) straight to the
    // end timer's step(1.0).
    if (a->m_duration > 16)
        a->m_frameTimer = s.every(16, a, [a]() { a->tick(); });
    a->m_endTimer = s.after(a->m_duration, a, [a]() { a->finish(true); });
    return a;
}

void Animation::tick()
{
    if (!m_running || !m_step)
        return;
    const qreal t = m_duration > 0 ? qreal(Scheduler::instance().elapsed() - m_start) / m_duration : 1.0;
    // At t >= 1 the frame is skipped: the exact 1.0 comes only from finish(true). For 300 ms with
    // 150 ms elapsed, t is 0.5.
    if (t < 1.0)
        m_step(ease(m_curve, t));
}

void Animation::cancel()
{
    finish(false);
}

void Animation::finish(bool finished)
{
    // Makes a second finish, such as cancel() after the end, do nothing.
    if (!m_running)
        return;
    // Cleared before any callback, so step and done see running() return null, and a re-entrant
    // finish returns at once.
    m_running = false;
    Scheduler &s = Scheduler::instance();
    s.cancel(m_frameTimer);
    s.cancel(m_endTimer);
    if (QObject *t = parent()) {
        // Only its own entry is cleared; a newer animation under the same key keeps its slot.
        if (qvariant_cast<QObject *>(t->property(propertyName(m_key).constData())) == this)
            t->setProperty(propertyName(m_key).constData(), QVariant());
    }
    if (finished && m_step)
        m_step(1.0);
    // Moved out before deletion is scheduled; done runs last, when the slot is already free, so it
    // may start another animation with the same key.
    Done done = std::move(m_done);
    m_step = nullptr;
    deleteLater();
    if (done)
        done(finished);
}

Animation *Animation::fade(QWidget *w, qreal to, int durationMs, Curve curve, Done done)
{
    // The start value is read once, when the fade begins.
    const qreal from = alpha(w);
    // Guarded pointer: the step does nothing once the widget is gone.
    QPointer<QWidget> target(w);
    return start(
        w, "alpha", durationMs, curve,
        [target, from, to](qreal t) {
            if (target)
                setAlpha(target, from + (to - from) * t);
        },
        std::move(done));
}

Animation *Animation::moveTo(QWidget *w, const QRect &to, int durationMs, Curve curve, Done done)
{
    const QRect from = w->geometry();
    QPointer<QWidget> target(w);
    return start(
        w, "frame", durationMs, curve,
        [target, from, to](qreal t) {
            if (!target)
                return;
            // Each edge is mixed and rounded separately: x from 10 to 30 at t 0.25 gives 15.
            auto mix = [t](int a, int b) { return int(qRound(a + (b - a) * t)); };
            const QRect frame(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                              mix(from.height(), to.height()));
            // A slow move (a marquee's text) stays on the same whole point for several frames:
            // setting the same frame again would still cost Qt a walk up the view tree.
            if (frame != target->geometry())
                target->setGeometry(frame);
        },
        std::move(done));
}

} // namespace ui
