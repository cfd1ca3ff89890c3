#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace ui {

// The application's artwork, looked up by resource name as the screens name it ("mfanhui",
// "Upload-success@2x", "yd1.png"). Pictures are drawn at twice the point size and stored as
// "<name>@2x.png"; a name without a picture gives a null pixmap, which every view treats as
// "no image".
class Images
{
public:
    static QPixmap named(const QString &name);
    static bool exists(const QString &name);
    // Size in points (a 2x picture of 40 × 40 pixels is 20 × 20 points); empty when absent.
    static QSize pointSize(const QPixmap &pixmap);
    static QSize pointSize(const QString &name) { return pointSize(named(name)); }
};

} // namespace ui
