#pragma once

// A shown phone window for widget tests, and a tap where a finger would land.
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ViewController.h"

#include <QtTest>

class PhoneFixture
{
public:
    PhoneFixture()
    {
        window = new ui::PhoneWindow;
        window->show();
        exposed = QTest::qWaitForWindowExposed(window);
    }
    ~PhoneFixture()
    {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A plain screen as the window's root, for views that need a place.
    ui::View *plainScreen()
    {
        auto *screen = new ui::ViewController;
        window->setRootViewController(screen);
        return screen->view();
    }
    // Presses and releases on whatever lies at that point of the window.
    static QWidget *tapAt(QWidget *window, const QPoint &p)
    {
        QWidget *w = window->childAt(p);
        if (!w)
            w = window;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(window, p));
        return w;
    }

    ui::PhoneWindow *window = nullptr;
    // The window came on screen within the usual wait.
    bool exposed = false;
};
