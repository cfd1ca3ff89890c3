#pragma once

// A turn of the main queue, for a test that checks that posted work did not do something: work
// posted before (a completion, a delivery for a guard that is gone) has run, or has been dropped,
// once a marker posted after it has run.

#include "platform/MainQueue.h"
#include "tests/support/Waits.h"

#include <QTest>
#include <QThreadPool>

#include <memory>

// Waits until everything posted to the main queue before this call has run or been dropped;
// false when that took longer than `ms`.
inline bool mainQueueTurn(int ms = LongWaitMs)
{
    // Shared: a marker that runs after the wait gave up still has somewhere to write.
    auto reached = std::make_shared<bool>(false);
    MainQueue::post([reached] { *reached = true; });
    return QTest::qWaitFor([reached] { return *reached; }, ms);
}

// Waits until the work on the global thread pool has ended (the event loop turning meanwhile,
// for work that waits on this thread) and what it posted has run or been dropped.
inline bool poolWorkDelivered(int ms = LongWaitMs)
{
    return QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, ms) &&
           mainQueueTurn(ms);
}
