#include "Screen.h"

#include "platform/Settings.h"

namespace ui {

namespace {
int initialHeight()
{
    // MORVALINE_SCREEN=480 selects the small phone profile.
    return Settings::smallScreen() ? 480 : 568;
}
int g_height = initialHeight();
} // namespace

int Screen::height()
{
    return g_height;
}

void Screen::setHeight(int height)
{
    if (height == 568 || height == 480)
        g_height = height;
}

} // namespace ui
