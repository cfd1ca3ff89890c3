#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace ui {

// The phone's system font at fixed sizes in points. The CJK face (WenQuanYi Micro Hei) is loaded
// explicitly so that Chinese text renders the same everywhere, offscreen tests included. Where the
// build cut the text face from it (the same glyphs for the characters the screens mostly show, in
// a small file), that face comes first and the full face draws the rest.
class Fonts
{
public:
    // Loads the face and makes it the application's font; safe to call more than once.
    static void install();
    // The full face's family.
    static QString family();
    // The families the fonts draw with, in order: the text face (when built), the full face.
    static QStringList families();
    static QFont system(int pointSize);
    static QFont boldSystem(int pointSize);
};

} // namespace ui
