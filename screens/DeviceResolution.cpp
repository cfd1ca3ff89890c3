/*
 * Maps the phone window at the fixed scale factor, or any given device and height, to a screen
 * class number through one pure function.
 */
#include "DeviceResolution.h"

#include "ui/Screen.h"

unsigned DeviceResolution::currentResolution()
{
    return resolutionFor(true, ui::Screen::height(), Scale);
}

unsigned DeviceResolution::resolutionFor(bool phone, int heightPoints, int scale)
{
    if (!phone)
        return scale > 0 ? 5 : 4;
    if (scale <= 0)
        return 1;
    // The height in pixels decides: 568 points at scale 2 gives 1136 (class 3), and 480 points
    // gives 960 (class 2).
    const int pixels = heightPoints * scale;
    if (pixels == 960)
        return 2;
    if (pixels == 1136)
        return 3;
    if (pixels > 1136)
        return 5;
    return 4;
}
