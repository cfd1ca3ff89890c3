#pragma once

#include <QRect>

namespace ui {

// The phone screen: 320 points wide, 568 high (or 480 in the small profile), portrait.
class Screen
{
public:
    static int width() { return 320; }
    static int height();
    static QRect bounds() { return QRect(0, 0, width(), height()); }
    // 568 or 480; anything else is refused and leaves the height as it was.
    static void setHeight(int height);
    // Height of the status bar at the top of the screen.
    static constexpr int StatusBarHeight = 20;
    // Height of a navigation bar under the status bar.
    static constexpr int NavigationBarHeight = 44;
};

} // namespace ui
