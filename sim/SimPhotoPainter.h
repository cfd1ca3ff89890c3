#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QtGlobal>

namespace sim {

// Paints the demo listing photos (a car in a showroom yard, or its interior) into an RGB
// buffer and encodes them as JPEG, with Qt Core alone.
class SimPhotoPainter
{
public:
    enum View { LeftFront, RightRear, Front, Interior };

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 360;

    // One photo, JPEG. bodyColour and trimColour are 0xRRGGBB; the trim colour is used for
    // the interior only.
    static QByteArray paint(View view, quint32 bodyColour, quint32 trimColour);

private:
    SimPhotoPainter();
    void fillRect(int x0, int y0, int x1, int y1, quint32 colour);
    void fillEllipse(int cx, int cy, int rx, int ry, quint32 colour);
    void fillRing(int cx, int cy, int inner, int outer, quint32 colour);
    void fillPolygon(const QList<QPoint> &points, quint32 colour);
    void verticalGradient(int y0, int y1, quint32 top, quint32 bottom);
    void setPixel(int x, int y, quint32 colour);
    void mirror();

    void paintYard();
    void paintSide(quint32 body);
    void paintFront(quint32 body);
    void paintInterior(quint32 trim);

    QByteArray m_rgb;
};

} // namespace sim
