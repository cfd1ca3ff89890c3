#pragma once

// The screen class of the device, by which the launch screen picks its advertisement image:
//   1 a phone whose screen has no scale factor, 2 a phone screen 960 pixels high,
//   3 a phone screen 1136 pixels high, 4 any other phone up to 1136 pixels (and a tablet
//   without a scale factor), 5 a taller phone (and a tablet with one).
// The phone window has a scale factor of 2: the 320 x 568 profile is class 3, 320 x 480 class 2.
class DeviceResolution
{
public:
    static unsigned currentResolution();
    // The class of a phone screen of the given height in points at the given scale (0: none).
    static unsigned resolutionFor(bool phone, int heightPoints, int scale);
    static constexpr int Scale = 2;
};
