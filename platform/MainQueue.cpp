/*
 * Posts work as a queued call to the application object, so it runs on that object's thread on a
 * later loop turn; with no application or empty work, nothing is queued.
 */
#include "MainQueue.h"

#include <QCoreApplication>
#include <QThread>

void MainQueue::post(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !fn)
        return;
    QMetaObject::invokeMethod(
        app, [fn = std::move(fn)] { fn(); }, Qt::QueuedConnection);
}

void MainQueue::post(const Guard &guard, std::function<void()> fn)
{
    if (guard.isGone())
        return;
    post([guard, fn = std::move(fn)] {
        // Checked again because the guarded object may be destroyed while the work waits.
        if (!guard.isGone())
            fn();
    });
}

bool MainQueue::isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
