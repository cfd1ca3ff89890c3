/*
 * Paints simple synthetic car photos into a 24-bit RGB buffer and encodes each one as a JPEG at
 * quality 82. Each paint call uses a fresh painter. For the outside views it draws a yard
 * background, then either the side of the car or its front; the right-rear view is the side view
 * mirrored. The interior view fills its own background. Every primitive writes through setPixel,
 * which clips, so shapes may run past the edges. Later fills overwrite earlier ones, which gives
 * the drawing order its meaning.
 */
#include "SimPhotoPainter.h"

#include "SimJpegWriter.h"

#include <algorithm>
#include <vector>

namespace sim {

namespace {
// Adds delta to each channel and clamps it to 0..255. For example, 0xAA191E with -40 gives R 130,
// while G and B clamp to 0, so the result is 0x820000.
quint32 shade(quint32 colour, int delta)
{
    const int r = qBound(0, int((colour >> 16) & 0xFF) + delta, 255);
    const int g = qBound(0, int((colour >> 8) & 0xFF) + delta, 255);
    const int b = qBound(0, int(colour & 0xFF) + delta, 255);
    return quint32((r << 16) | (g << 8) | b);
}

// Interpolates each channel linearly from a (t = 0) to b (t = 1), rounding with +0.5 and clamping.
quint32 blend(quint32 a, quint32 b, double t)
{
    auto channel = [&](int shift) {
        const double x = (a >> shift) & 0xFF;
        const double y = (b >> shift) & 0xFF;
        return quint32(qBound(0.0, x + (y - x) * t + 0.5, 255.0)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

constexpr quint32 kGlass = 0x46596E;
constexpr quint32 kTyre = 0x1A1A1A;
constexpr quint32 kRim = 0xABABB0;
} // namespace

// The buffer starts all zero, that is, black.
SimPhotoPainter::SimPhotoPainter() : m_rgb(kWidth * kHeight * 3, '\0') { }

// Only the interior view uses trimColour; the other views use only bodyColour.
QByteArray SimPhotoPainter::paint(View view, quint32 bodyColour, quint32 trimColour)
{
    SimPhotoPainter painter;
    switch (view) {
    case LeftFront:
        painter.paintYard();
        painter.paintSide(bodyColour);
        break;
    case RightRear:
        painter.paintYard();
        painter.paintSide(bodyColour);
        painter.mirror();
        break;
    case Front:
        painter.paintYard();
        painter.paintFront(bodyColour);
        break;
    case Interior:
        painter.paintInterior(trimColour);
        break;
    }
    return SimJpegWriter::encode(painter.m_rgb, kWidth, kHeight, 82);
}

// Clips to the canvas; pixels are stored row by row as R, G, B bytes.
void SimPhotoPainter::setPixel(int x, int y, quint32 colour)
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return;
    char *p = m_rgb.data() + (qsizetype(y) * kWidth + x) * 3;
    p[0] = char((colour >> 16) & 0xFF);
    p[1] = char((colour >> 8) & 0xFF);
    p[2] = char(colour & 0xFF);
}

// Fills [x0, x1) × [y0, y1), clamped to the canvas.
void SimPhotoPainter::fillRect(int x0, int y0, int x1, int y1, quint32 colour)
{
    for (int y = qMax(0, y0); y < qMin(kHeight, y1); ++y) {
        for (int x = qMax(0, x0); x < qMin(kWidth, x1); ++x)
            setPixel(x, y, colour);
    }
}

// Tests each pixel of the inclusive bounding box against the normalised ellipse equation.
void SimPhotoPainter::fillEllipse(int cx, int cy, int rx, int ry, quint32 colour)
{
    for (int y = cy - ry; y <= cy + ry; ++y) {
        for (int x = cx - rx; x <= cx + rx; ++x) {
            const double dx = double(x - cx) / rx;
            const double dy = double(y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                setPixel(x, y, colour);
        }
    }
}

// Fills pixels whose squared distance from the centre lies between inner² and outer², both bounds
// included.
void SimPhotoPainter::fillRing(int cx, int cy, int inner, int outer, quint32 colour)
{
    for (int y = cy - outer; y <= cy + outer; ++y) {
        for (int x = cx - outer; x <= cx + outer; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= outer * outer && d2 >= inner * inner)
                setPixel(x, y, colour);
        }
    }
}

// Even-odd scanline fill that samples each row at y + 0.5. An edge counts only when the sample
// lies in [lower y, upper y), so a shared vertex is not counted twice and horizontal edges never
// count. Sorted crossings are filled in pairs, rounded to whole pixels.
void SimPhotoPainter::fillPolygon(const QList<QPoint> &points, quint32 colour)
{
    if (points.size() < 3)
        return;
    int top = points.first().y(), bottom = top;
    for (const QPoint &p : points) {
        top = qMin(top, p.y());
        bottom = qMax(bottom, p.y());
    }
    std::vector<double> crossings;
    for (int y = top; y <= bottom; ++y) {
        const double sy = y + 0.5;
        crossings.clear();
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPoint a = points.at(i);
            const QPoint b = points.at((i + 1) % points.size());
            if ((a.y() <= sy && b.y() > sy) || (b.y() <= sy && a.y() > sy))
                crossings.push_back(a.x() + (sy - a.y()) * (b.x() - a.x()) / double(b.y() - a.y()));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            for (int x = int(crossings[i] + 0.5); x < int(crossings[i + 1] + 0.5); ++x)
                setPixel(x, y, colour);
        }
    }
}

// Rows y0 to y1 - 1 run from t = 0 to t = 1; qMax keeps a one-row span from dividing by zero.
void SimPhotoPainter::verticalGradient(int y0, int y1, quint32 top, quint32 bottom)
{
    for (int y = y0; y < y1; ++y) {
        const quint32 colour = blend(top, bottom, double(y - y0) / qMax(1, y1 - y0 - 1));
        fillRect(0, y, kWidth, y + 1, colour);
    }
}

// Swaps each pixel with its mirror across the vertical centre; for an odd width the middle column
// stays in place.
void SimPhotoPainter::mirror()
{
    for (int y = 0; y < kHeight; ++y) {
        char *row = m_rgb.data() + qsizetype(y) * kWidth * 3;
        for (int x = 0; x < kWidth / 2; ++x) {
            for (int c = 0; c < 3; ++c)
                std::swap(row[x * 3 + c], row[(kWidth - 1 - x) * 3 + c]);
        }
    }
}

// Sky gradient on rows 0 to 109, a wall band from 110 to 199 with darker posts every 60 px
// starting at x = 30, a darker base strip, ground gradient from 200 down, and a light line at 318
// to 321.
void SimPhotoPainter::paintYard()
{
    verticalGradient(0, 110, 0xA9C8E6, 0xE2EBF4);
    fillRect(0, 110, kWidth, 200, 0xC8C5BD);
    for (int x = 30; x < kWidth; x += 60)
        fillRect(x, 110, x + 3, 200, 0xB2AFA8);
    fillRect(0, 196, kWidth, 200, 0x9E9B94);
    verticalGradient(200, kHeight, 0x7C7C7A, 0x5A5A58);
    fillRect(0, 318, kWidth, 322, 0xD8D8D0);
}

// A car facing left: shadow, lower body, cabin, two windows, a highlight line, a door gap,
// handles, a headlamp on the left and a tail lamp on the right, then the two wheels drawn from the
// outside in.
void SimPhotoPainter::paintSide(quint32 body)
{
    fillEllipse(240, 284, 205, 18, 0x3C3C3C);
    fillPolygon({{50, 252}, {50, 206}, {92, 186}, {402, 180}, {436, 200}, {442, 252}}, body);
    fillPolygon({{140, 188}, {186, 134}, {330, 131}, {388, 184}}, body);
    fillPolygon({{156, 182}, {193, 142}, {254, 141}, {254, 182}}, kGlass);
    fillPolygon({{264, 182}, {264, 141}, {322, 140}, {366, 182}}, kGlass);
    fillRect(60, 200, 430, 204, shade(body, 45));
    fillRect(257, 186, 260, 246, shade(body, -40));
    fillRect(190, 214, 210, 218, shade(body, -55));
    fillRect(300, 214, 320, 218, shade(body, -55));
    fillPolygon({{50, 208}, {72, 200}, {82, 213}, {52, 219}}, 0xF2F0DC);
    fillRect(426, 202, 440, 214, 0xC0201E);
    for (const int cx : {125, 360}) {
        fillEllipse(cx, 250, 35, 35, 0x2A2A2A);
        fillEllipse(cx, 252, 31, 31, kTyre);
        fillEllipse(cx, 252, 17, 17, kRim);
        fillEllipse(cx, 252, 5, 5, 0x5A5A60);
    }
}

// The tyres are drawn before the body so the body covers their tops. The grille gets slats every 8
// px, then come the headlamps, bumper and plate.
void SimPhotoPainter::paintFront(quint32 body)
{
    fillEllipse(240, 292, 175, 16, 0x3C3C3C);
    fillRect(100, 272, 142, 302, kTyre);
    fillRect(338, 272, 380, 302, kTyre);
    fillPolygon({{90, 282}, {90, 202}, {120, 176}, {360, 176}, {390, 202}, {390, 282}}, body);
    fillPolygon({{140, 178}, {166, 120}, {314, 120}, {340, 178}}, body);
    fillPolygon({{152, 174}, {175, 128}, {305, 128}, {328, 174}}, kGlass);
    fillRect(180, 214, 300, 246, 0x28282D);
    for (int y = 220; y < 246; y += 8)
        fillRect(184, y, 296, y + 3, 0x5A5A5F);
    fillEllipse(128, 212, 28, 12, 0xF2F0DC);
    fillEllipse(352, 212, 28, 12, 0xF2F0DC);
    fillRect(96, 256, 384, 270, shade(body, -35));
    fillRect(200, 258, 280, 268, 0xE8E8E0);
}

// Dark background, windscreen, dashboard with a trim strip, instrument cluster, centre console
// with screen, and a steering wheel as ring, spoke and hub. The seat uses the trim colour and its
// back is a darker shade of it.
void SimPhotoPainter::paintInterior(quint32 trim)
{
    fillRect(0, 0, kWidth, kHeight, 0x232326);
    fillPolygon({{40, 0}, {440, 0}, {470, 110}, {10, 110}}, 0xC6D4E2);
    fillPolygon({{0, 105}, {kWidth, 105}, {kWidth, 210}, {0, 210}}, 0x2E2C2A);
    fillRect(0, 150, kWidth, 158, shade(trim, -20));
    fillEllipse(150, 165, 62, 30, 0x141416);
    fillEllipse(125, 165, 22, 22, 0x3A4A5A);
    fillEllipse(175, 165, 22, 22, 0x3A4A5A);
    fillRect(222, 168, 292, kHeight, 0x36363B);
    fillRect(232, 178, 282, 214, 0x14213A);
    fillRect(236, 230, 278, 236, 0x5A5A60);
    fillRing(150, 262, 56, 70, 0x161618);
    fillRect(86, 258, 214, 268, 0x161618);
    fillEllipse(150, 262, 18, 18, 0x2A2A2E);
    fillPolygon({{318, 360}, {330, 250}, {446, 244}, {468, 360}}, trim);
    fillPolygon({{340, 252}, {352, 190}, {430, 186}, {442, 248}}, shade(trim, -18));
}

} // namespace sim
