#pragma once

#include <QFont>
#include <QString>

namespace ui {

// The phone's system font at fixed sizes in points. The CJK face (WenQuanYi Micro Hei) is loaded
// explicitly so that Chinese text renders the same everywhere, offscreen tests included.
class Fonts
{
public:
    // Loads the face and makes it the application's font; safe to call more than once.
    static void install();
    static QString family();
    static QFont system(int pointSize);
    static QFont boldSystem(int pointSize);
};

} // namespace ui
