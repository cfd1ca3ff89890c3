// The scheduler and animations: manual time runs callbacks in order, guards drop callbacks of
// objects that are gone, and animations end exactly at their duration.
#include "tests/support/Waits.h"
#include "ui/Animation.h"
#include "ui/ManualScheduler.h"
#include "ui/QtScheduler.h"
#include "ui/ViewTree.h"

#include <QWidget>
#include <QtTest>

// Each test builds its own ManualScheduler or QtScheduler on the stack. A ManualScheduler becomes
// Scheduler::instance while it lives and restores the previous one when destroyed, so the
// Animation calls in a test run on that test's clock. With a ManualScheduler, time only moves in
// advance, which runs due callbacks synchronously, so counts can be checked right after the call.
// Callbacks may take a guard QObject, and deleting the guard drops them, including repeating ones.
// The animation tests step progress, alpha and geometry with the manual clock and check the exact
// final values at the duration.
class tst_Scheduler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void manualRunsDueCallbacksInTimeOrder();
    void repeatingTimerFiresEachInterval_data();
    void repeatingTimerFiresEachInterval();
    void guardGoneDropsCallback();
    void callbackMayCancelItselfAndScheduleMore();
    void restoresPreviousSchedulerWhenDestroyed();
    void qtSchedulerRunsOnEventLoopAndHonoursGuard();
    void animationEndsExactlyAtDuration();
    void newAnimationWithSameKeyStopsOldOne();
    void animationDiesWithItsTarget();
    void fadeChangesAlphaAndTouchability();
    void slowMoveStepsThroughEveryPointToItsEnd();
};

void tst_Scheduler::manualRunsDueCallbacksInTimeOrder()
{
    ui::ManualScheduler clock;
    QStringList log;
    clock.after(300, nullptr, [&] { log << "c300"; });
    clock.after(100, nullptr, [&] { log << "a100"; });
    clock.after(100, nullptr, [&] { log << "b100"; });
    // A zero delay is due at once but still waits for the next advance.
    clock.after(0, nullptr, [&] { log << "now"; });
    QCOMPARE(log, QStringList());
    // At 99 ms only the zero-delay callback is due.
    clock.advance(99);
    QCOMPARE(log, QStringList({"now"}));
    clock.advance(1);
    // Two callbacks due at the same time run in the order they were scheduled, a100 before b100.
    QCOMPARE(log, QStringList({"now", "a100", "b100"}));
    clock.advance(1000);
    QCOMPARE(log.last(), QStringLiteral("c300"));
    // elapsed is the sum of the advances: 99 + 1 + 1000 = 1100.
    QCOMPARE(clock.elapsed(), qint64(1100));
    QCOMPARE(clock.pendingCount(), 0);
}

void tst_Scheduler::repeatingTimerFiresEachInterval_data()
{
    // Each row expects advance divided by interval, rounded down: 1000 / 10 = 100, 10000 / 3000 =
    // 3 and 499 / 500 = 0. A zero interval counts as 1 ms, so 5 ms gives 5 firings.
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("advance");
    QTest::addColumn<int>("expected");
    QTest::newRow("spin 0.01 s over 1 s") << 10 << 1000 << 100;
    QTest::newRow("scanner 3 s over 10 s") << 3000 << 10000 << 3;
    QTest::newRow("not yet due") << 500 << 499 << 0;
    QTest::newRow("zero interval counts as 1 ms") << 0 << 5 << 5;
}

void tst_Scheduler::repeatingTimerFiresEachInterval()
{
    QFETCH(int, interval);
    QFETCH(int, advance);
    QFETCH(int, expected);
    ui::ManualScheduler clock;
    int fired = 0;
    const auto id = clock.every(interval, nullptr, [&] { ++fired; });
    clock.advance(advance);
    QCOMPARE(fired, expected);
    // After cancel, advancing by the same amount again adds no firings.
    clock.cancel(id);
    clock.advance(advance);
    QCOMPARE(fired, expected);
}

void tst_Scheduler::guardGoneDropsCallback()
{
    ui::ManualScheduler clock;
    auto *screen = new QObject;
    int once = 0, repeated = 0, unguarded = 0;
    clock.after(100, screen, [&] { ++once; });
    const auto rep = clock.every(10, screen, [&] { ++repeated; });
    clock.after(100, nullptr, [&] { ++unguarded; });
    // At 50 ms the 10 ms timer has fired 5 times, and neither 100 ms callback is due yet.
    clock.advance(50);
    QCOMPARE(repeated, 5);
    delete screen;
    // Deleting the guard cancels the repeating timer immediately, not at its next due time.
    QVERIFY(!clock.isActive(rep));
    clock.advance(100);
    QCOMPARE(once, 0);
    QCOMPARE(repeated, 5);
    // The unguarded 100 ms callback still runs once, since the clock is now at 150.
    QCOMPARE(unguarded, 1);
}

void tst_Scheduler::callbackMayCancelItselfAndScheduleMore()
{
    ui::ManualScheduler clock;
    int ticks = 0;
    QStringList log;
    ui::Scheduler::Id id = 0;
    // id is assigned before any tick can run, so the third tick cancels the right timer from
    // inside its own callback.
    id = clock.every(10, nullptr, [&] {
        if (++ticks == 3)
            clock.cancel(id);
    });
    // This callback schedules another that falls due at 10 ms, still inside the same advance(100),
    // so the chained callback runs within that call.
    clock.after(5, nullptr, [&] {
        log << "first";
        clock.after(5, nullptr, [&] { log << "chained"; });
    });
    clock.advance(100);
    QCOMPARE(ticks, 3);
    QCOMPARE(log, QStringList({"first", "chained"}));
}

void tst_Scheduler::restoresPreviousSchedulerWhenDestroyed()
{
    // Whatever scheduler was installed before the test must be back once both clocks are
    // destroyed.
    ui::Scheduler *before = ui::Scheduler::installed();
    {
        ui::ManualScheduler outer;
        QCOMPARE(&ui::Scheduler::instance(), static_cast<ui::Scheduler *>(&outer));
        {
            ui::ManualScheduler inner;
            QCOMPARE(&ui::Scheduler::instance(), static_cast<ui::Scheduler *>(&inner));
        }
        QCOMPARE(&ui::Scheduler::instance(), static_cast<ui::Scheduler *>(&outer));
    }
    QCOMPARE(ui::Scheduler::installed(), before);
}

void tst_Scheduler::qtSchedulerRunsOnEventLoopAndHonoursGuard()
{
    ui::QtScheduler scheduler;
    bool ran = false, dropped = false;
    auto *guard = new QObject;
    // Two zero-delay callbacks; the second is guarded by an object deleted before the event loop
    // gets a chance to run.
    scheduler.after(0, nullptr, [&] { ran = true; });
    scheduler.after(0, guard, [&] { dropped = true; });
    delete guard;
    QVERIFY(!ran); // never inside the call that scheduled it
    // QTRY polls while processing events, which is when QtScheduler runs its callbacks.
    QTRY_VERIFY_WITH_TIMEOUT(ran, LongWaitMs);
    // One more pass of the event loop, so the guarded callback would have run by now had it been
    // kept.
    QCoreApplication::processEvents();
    QVERIFY(!dropped);
}

void tst_Scheduler::animationEndsExactlyAtDuration()
{
    ui::ManualScheduler clock;
    QWidget target;
    QList<qreal> steps;
    bool finished = false;
    ui::Animation::start(
        &target, "x", 350, ui::Animation::Linear, [&](qreal t) { steps << t; },
        [&](bool f) { finished = f; });
    // The first step, at t = 0, is delivered inside start itself.
    QCOMPARE(steps.first(), 0.0);
    clock.advance(349);
    QVERIFY(!finished);
    QVERIFY(steps.last() < 1.0);
    QVERIFY(steps.size() > 10); // about 60 steps a second
    clock.advance(1);
    QVERIFY(finished);
    // At 350 ms the last step is exactly 1.0, not the fraction reached by the last frame.
    QCOMPARE(steps.last(), 1.0);
}

void tst_Scheduler::newAnimationWithSameKeyStopsOldOne()
{
    ui::ManualScheduler clock;
    QWidget target;
    QList<bool> first, second;
    // Animations are keyed by target and property name, here alpha.
    ui::Animation::start(&target, "alpha", 200, ui::Animation::Linear, {}, [&](bool f) { first << f; });
    clock.advance(100);
    ui::Animation::start(&target, "alpha", 200, ui::Animation::Linear, {}, [&](bool f) { second << f; });
    // Starting a second alpha animation on the same target ends the first one at once, with
    // finished false.
    QCOMPARE(first, QList<bool>({false}));
    clock.advance(200);
    // The first animation's completion is not called again when the second one finishes.
    QCOMPARE(first, QList<bool>({false}));
    QCOMPARE(second, QList<bool>({true}));
}

void tst_Scheduler::animationDiesWithItsTarget()
{
    ui::ManualScheduler clock;
    auto *target = new QWidget;
    int calls = 0;
    ui::Animation::start(
        target, "x", 200, ui::Animation::Linear, [&](qreal) { ++calls; }, [&](bool) { ++calls; });
    // before holds whatever start called synchronously, such as the t = 0 step.
    const int before = calls;
    delete target;
    clock.advance(1000);
    QCOMPARE(calls, before);
    // Deleting the target also removes the animation's frame callback from the clock.
    QCOMPARE(clock.pendingCount(), 0);
}

void tst_Scheduler::fadeChangesAlphaAndTouchability()
{
    ui::ManualScheduler clock;
    QWidget w;
    QCOMPARE(ui::alpha(&w), 1.0);
    // At alpha 0 the widget is transparent for mouse events.
    ui::setAlpha(&w, 0);
    QVERIFY(w.testAttribute(Qt::WA_TransparentForMouseEvents));
    ui::Animation::fade(&w, 1.0, 200, ui::Animation::EaseOut);
    clock.advance(100);
    QVERIFY(ui::alpha(&w) > 0.5 && ui::alpha(&w) < 1.0); // ease-out is past half way at half time
    // Once alpha is above zero the widget takes touches again.
    QVERIFY(!w.testAttribute(Qt::WA_TransparentForMouseEvents));
    clock.advance(100);
    QCOMPARE(ui::alpha(&w), 1.0);
    // At full alpha the widget carries no graphics effect.
    QVERIFY(!w.graphicsEffect());
}

// A move slower than a point a frame (a marquee's text) still passes every whole point once, in
// order, and ends exactly where it was sent.
void tst_Scheduler::slowMoveStepsThroughEveryPointToItsEnd()
{
    ui::ManualScheduler clock;
    QWidget parent;
    parent.resize(200, 50);
    auto *moving = new QWidget(&parent);
    moving->setGeometry(100, 0, 60, 20);
    // Records the x of each Move event the watched widget receives, in order.
    struct Moves : QObject
    {
        QList<int> xs;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Move)
                xs << static_cast<QWidget *>(o)->x();
            return false;
        }
    } moves;
    moving->installEventFilter(&moves);
    parent.show(); // shown at x 100 first
    // Moving 10 points in 1000 ms is 0.01 points per ms, about a sixth of a point per frame. x
    // still changes by whole points only, so each value from 99 down to 90 is seen once.
    ui::Animation::moveTo(moving, QRect(90, 0, 60, 20), 1000, ui::Animation::Linear);
    clock.advance(1000);
    QCOMPARE(moving->geometry(), QRect(90, 0, 60, 20));
    // 100 comes from the first show, then each whole point down to 90.
    QCOMPARE(moves.xs, (QList<int>{100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 90}));
}

QTEST_MAIN(tst_Scheduler)
#include "tst_Scheduler.moc"
