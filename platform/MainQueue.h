#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// Runs work on the main thread through the Qt event loop, always on a later turn of the loop
// (never inside the caller's call), from any thread.
class MainQueue
{
public:
    // The object a delivery belongs to (usually the screen that asked). Made from a pointer it
    // remembers that it was given one: once that object is destroyed the guard counts as gone,
    // and work posted for it is dropped. A default guard (or one made from nullptr) never goes.
    class Guard
    {
    public:
        Guard() = default;
        Guard(QObject *object) : m_object(object), m_guarded(object != nullptr) { } // NOLINT: implicit

        bool isGone() const { return m_guarded && !m_object; }
        // The object while it lives; nullptr for none and for a gone one.
        QObject *object() const { return m_object.data(); }

    private:
        QPointer<QObject> m_object;
        bool m_guarded = false;
    };

    static void post(std::function<void()> fn);
    // Dropped when the guard is gone before the turn comes (or already is).
    static void post(const Guard &guard, std::function<void()> fn);
    static bool isMainThread();
};
