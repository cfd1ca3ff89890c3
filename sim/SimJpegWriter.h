#pragma once

#include <QByteArray>

namespace sim {

// A small baseline JPEG encoder (JFIF, 4:4:4, the standard Huffman tables), so that the
// service can paint its demo photos with Qt Core alone.
class SimJpegWriter
{
public:
    // rgb: width * height * 3 bytes, rows top to bottom. quality 1..100 (the IJG scale).
    // Returns nothing (an empty array) for a size that does not match or is out of range.
    static QByteArray encode(const QByteArray &rgb, int width, int height, int quality = 85);
};

} // namespace sim
