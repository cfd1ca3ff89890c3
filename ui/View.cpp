#include "View.h"

#include "ViewTree.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

void fillRectHere(QPainter &p, const QRect &r, const QColor &color)
{
    // Qt's raster engine hands a blended fill of 96 rows or more to its thread pool in parts and
    // waits for them; for a view's background that costs more in thread wakes than the fill
    // itself. Bands of fewer rows are filled on this thread, pixel for pixel the same.
    constexpr int BandRows = 64;
    if (r.height() < 96) {
        p.fillRect(r, color);
        return;
    }
    for (int y = r.top(); y <= r.bottom(); y += BandRows)
        p.fillRect(QRect(r.left(), y, r.width(), qMin(BandRows, r.bottom() + 1 - y)), color);
}

View::View(QWidget *parent) : QWidget(parent)
{
    if (parent)
        show();
}

View::View(const QRectF &frame, QWidget *parent) : View(parent)
{
    setFrame(frame);
}

void View::setFrame(const QRectF &frame)
{
    setGeometry(frameRect(frame));
}

void View::setBackgroundColor(const QColor &color)
{
    if (color == m_background)
        return;
    m_background = color;
    updateOpaque();
    update();
}

void View::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    updateOpaque();
    update();
}

void View::setBorder(qreal width, const QColor &color)
{
    m_borderWidth = width;
    m_borderColor = color;
    updateOpaque();
    update();
}

// A view that fills all of itself with an opaque colour tells Qt so: its parents and the views
// under it then skip painting what it covers (a list's rows over its table over the window).
// Faded views stay see-through: Qt counts a view with an opacity effect as not opaque.
void View::updateOpaque()
{
    setAttribute(Qt::WA_OpaquePaintEvent, paintsBackgroundFirst() && m_background.alpha() == 255 &&
                                              m_cornerRadius <= 0 && m_borderWidth <= 0);
}

void View::setTag(int t)
{
    ui::setTag(this, t);
}

int View::tag() const
{
    return ui::tag(this);
}

void View::setAlpha(qreal a)
{
    ui::setAlpha(this, a);
}

qreal View::alpha() const
{
    return ui::alpha(this);
}

void View::addSubview(QWidget *child)
{
    ui::addSubview(this, child);
}

void View::paintEvent(QPaintEvent *)
{
    // A clear view without a border (a container) paints nothing: no painter for it.
    if (m_background.alpha() == 0 && m_borderWidth <= 0)
        return;
    QPainter p(this);
    paintBackground(p);
}

void View::paintBackground(QPainter &p)
{
    if (m_background.alpha() == 0 && m_borderWidth <= 0)
        return;
    // A plain square background (most views) is one rectangle fill, not a path to rasterise.
    if (m_cornerRadius <= 0 && m_borderWidth <= 0) {
        fillRectHere(p, rect(), m_background);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
    const QRectF r =
        QRectF(rect()).adjusted(m_borderWidth / 2, m_borderWidth / 2, -m_borderWidth / 2, -m_borderWidth / 2);
    QPainterPath path;
    if (m_cornerRadius > 0)
        path.addRoundedRect(r, m_cornerRadius, m_cornerRadius);
    else
        path.addRect(r);
    if (m_background.alpha() > 0)
        p.fillPath(path, m_background);
    if (m_borderWidth > 0) {
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.drawPath(path);
    }
    p.restore();
}

} // namespace ui
