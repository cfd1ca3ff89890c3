/*
 * Draws and drives a vertical brightness slider. A finger's y position along the track maps
 * linearly onto -0.5..0.5. The track is drawn in two colours split at the thumb, and while the
 * slider is pressed a rotated pop-up shows the value in percent. Presses and drags report changes
 * through moveTo; setValue changes the value without reporting it.
 */
#include "BrightnessSlider.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

BrightnessSlider::BrightnessSlider(const QRectF &frame, QWidget *parent) : ui::View(frame, parent) { }

void BrightnessSlider::setValue(qreal value)
{
    m_value = std::clamp(value, Minimum, Maximum);
    update();
}

QString BrightnessSlider::percentText(qreal value)
{
    // Example: 0.25 gives "25%" and -0.5 gives "-50%".
    return QStringLiteral("%1%").arg(qRound(value * 100));
}

void BrightnessSlider::moveTo(qreal y)
{
    // Positions beyond the track clamp to its ends. Example: y = 150 gives t = 0.75 and a value of
    // -0.5 + 1.0 × 0.75 = 0.25.
    const qreal t = std::clamp(y / Length, 0.0, 1.0);
    const qreal value = Minimum + (Maximum - Minimum) * t;
    // An unchanged value neither repaints nor emits, so holding still or dragging past an end
    // sends nothing.
    if (value == m_value)
        return;
    m_value = value;
    update();
    Q_EMIT valueChanged(m_value);
}

void BrightnessSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The reverse of moveTo's mapping: a value of 0 puts the thumb at y = 100.
    const qreal thumbY = (m_value - Minimum) / (Maximum - Minimum) * Length;
    const qreal mid = TrackThickness / 2;
    p.setPen(QPen(QColor(0x39, 0x68, 0x96), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(mid, 2), QPointF(mid, thumbY));
    p.setPen(QPen(QColor(200, 200, 200), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(mid, thumbY), QPointF(mid, Length - 2));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The thumb's centre stays at least its radius (5) from each end, so the circle stays within
    // the track's length.
    p.drawEllipse(QPointF(mid, std::clamp(thumbY, mid, Length - mid)), mid, mid);
    if (!m_pressed)
        return;
    // The pop-up beside the thumb, turned to read on the landscape screen.
    p.save();
    // The pop-up's centre stays 32 from each end, half the box's 64 width once it is turned 90°,
    // so the box is not cut off.
    p.translate(TrackThickness + 4 + 30, std::clamp(thumbY, 32.0, Length - 32));
    p.rotate(90);
    const QRectF box(-32, 0, 64, 30);
    p.setBrush(QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.9f));
    p.drawRoundedRect(box, 4, 4);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Menlo"), font.family()});
    font.setBold(true);
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(QColor(Qt::lightGray).darker(140));
    p.drawText(box, Qt::AlignCenter, percentText(m_value));
    p.restore();
}

void BrightnessSlider::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    moveTo(event->position().y());
    // moveTo repaints only when the value changes; this update shows the pop-up even when the
    // press lands on the current value.
    update();
}

void BrightnessSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed)
        moveTo(event->position().y());
}

void BrightnessSlider::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
    // Repaints to hide the pop-up. A release reports no value.
    update();
}
