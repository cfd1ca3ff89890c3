/*
 * Paints a checkable button as a rounded track with a white knob, forwarding toggled as
 * valueChanged.
 */
#include "Switch.h"

#include <QPainter>

namespace ui {

Switch::Switch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    resize(51, 31);
    connect(this, &QAbstractButton::toggled, this, &Switch::valueChanged);
    if (parent)
        show();
}

void Switch::setOn(bool on)
{
    // The blocker suppresses toggled and therefore valueChanged, so setting the value in code
    // emits nothing; only a tap does.
    QSignalBlocker block(this);
    setChecked(on);
    update();
}

void Switch::setOnTintColor(const QColor &color)
{
    m_onTint = color;
    update();
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    p.setPen(isOn() ? Qt::NoPen : QPen(QColor(0xFFE5E5E5), 1.5));
    p.setBrush(isOn() ? m_onTint : QColor(Qt::white));
    p.drawRoundedRect(r, radius, radius);
    const qreal knob = r.height() - 3;
    // The knob is the track height less 3, inset 1.5 from the left when off and from the right
    // when on. In the default 51 × 31 size the track is 30 high, so the knob is 27.
    const qreal x = isOn() ? r.right() - knob - 1.5 : r.left() + 1.5;
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, r.top() + 1.5, knob, knob));
}

} // namespace ui
