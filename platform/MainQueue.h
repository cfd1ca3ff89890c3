#pragma once

#include <QObject>
#include <functional>

// Runs work on the main thread through the Qt event loop, always on a later turn of the loop
// (never inside the caller's call), from any thread.
class MainQueue
{
public:
    static void post(std::function<void()> fn);
    // Dropped when `guard` is destroyed before the turn comes.
    static void post(QObject *guard, std::function<void()> fn);
    static bool isMainThread();
};
