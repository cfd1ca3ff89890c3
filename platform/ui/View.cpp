#include "View.h"

#include "ViewTree.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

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
    update();
}

void View::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void View::setBorder(qreal width, const QColor &color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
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
    QPainter p(this);
    paintBackground(p);
}

void View::paintBackground(QPainter &p)
{
    if (m_background.alpha() == 0 && m_borderWidth <= 0)
        return;
    // A plain square background (most views) is one rectangle fill, not a path to rasterise.
    if (m_cornerRadius <= 0 && m_borderWidth <= 0) {
        p.fillRect(rect(), m_background);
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
