#include "MainQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

void MainQueue::post(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !fn)
        return;
    QMetaObject::invokeMethod(
        app, [fn = std::move(fn)] { fn(); }, Qt::QueuedConnection);
}

void MainQueue::post(QObject *guard, std::function<void()> fn)
{
    if (!guard) {
        post(std::move(fn));
        return;
    }
    QPointer<QObject> alive(guard);
    post([alive, fn = std::move(fn)] {
        if (alive)
            fn();
    });
}

bool MainQueue::isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
