#pragma once

// Whether a window is still: nothing in it fades, slides, turns or scrolls any more. A gallery
// picture and a check of what covers what are taken once it is, not at a frame of the way
// there. The text of a marquee crosses for as long as it is shown: it is not waited for.

#include "tests/support/Waits.h"
#include "ui/Animation.h"

#include <QTest>
#include <QWidget>

inline bool isStill(const QWidget *window)
{
    for (const ui::Animation *animation : window->findChildren<ui::Animation *>()) {
        if (!animation->isRunning())
            continue;
        bool endless = false;
        for (const QObject *o = animation->parent(); o && o != window && !endless; o = o->parent())
            endless = o->inherits("PaomaLabel");
        if (!endless)
            return false;
    }
    return true;
}

// Waits until the window is still; false when something still moves after `ms`.
[[nodiscard]] inline bool waitUntilStill(const QWidget *window, int ms = LongWaitMs)
{
    return QTest::qWaitFor([window] { return isStill(window); }, ms);
}
