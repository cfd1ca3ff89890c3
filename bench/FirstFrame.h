#pragma once
// The first frame a screen shows after a change, as the application's event loop makes it: once
// the change is made (rows set, loading popup dismissed), the loop goes on until the window has
// painted everything that changed into its backing store (the shown widgets' pending updates,
// then the window's update request). That paint is the frame the dealer sees; the parts of the
// window that did not change (status bar, navigation bar) keep their pixels, as on the phone.
//
// Use: FrameWatch watch(window); ... make the change ...; watch.waitForFrame();

#include "InTurn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QWidget>

class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    ~FrameWatch() override { m_window->removeEventFilter(this); }

    // Runs the event loop until the window has painted a frame from now on (true), or until
    // `timeoutMs` passed without one.
    bool waitForFrame(int timeoutMs = 5000)
    {
        m_painted = false;
        return bench::waitFor([this] { return m_painted; }, timeoutMs);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window paints its changes while it handles its update request.
        if (watched == m_window && event->type() == QEvent::UpdateRequest)
            m_painted = true;
        return false;
    }

private:
    QWidget *m_window;
    bool m_painted = false;
};
