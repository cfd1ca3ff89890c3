/*
 * Draws and turns a twelve-spoke spinner. startAnimating schedules a repeating step on the shared
 * Scheduler. Each step advances m_step and repaints, and paintEvent fades each spoke by how many
 * steps ago it led.
 */
#include "ActivityIndicator.h"

#include "ViewTree.h"

#include <QPainter>
#include <QtMath>

namespace ui {

ActivityIndicator::ActivityIndicator(Style style, QWidget *parent) : View(parent)
{
    setStyle(style);
    // Taps pass through to the views beneath, and the spinner starts hidden because it is not
    // animating yet.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

ActivityIndicator::~ActivityIndicator()
{
    if (m_timer)
        Scheduler::instance().cancel(m_timer);
}

void ActivityIndicator::setStyle(Style style)
{
    m_style = style;
    // Resets the colour, so calling setStyle after setColor drops that colour.
    m_color = style == Gray ? QColor(Qt::gray) : QColor(Qt::white);
    const int side = style == WhiteLarge ? 37 : 20;
    resize(side, side);
    update();
}

void ActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicator::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    ui::setHidden(this, false);
    // Twelve steps of 83 ms make about one turn a second.
    m_timer = Scheduler::instance().every(83, this, [this]() {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void ActivityIndicator::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    Scheduler::instance().cancel(m_timer);
    m_timer = 0;
    if (m_hidesWhenStopped)
        hide();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating, the new setting only takes effect at stopAnimating.
    if (!m_animating)
        ui::setHidden(this, hides);
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const qreal r = qMin(width(), height()) / 2.0;
    QPen pen(m_color, qMax(2.0, r / 5.5), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < 12; ++i) {
        const int age = (m_step - i + 12) % 12;
        QColor col = m_color;
        // The leading spoke is opaque and each older one loses a twelfth, floored at 0.2. Age 1
        // gives about 0.92, and ages 10 and 11 both give 0.2.
        col.setAlphaF(float(qMax(0.2, 1.0 - age / 12.0)));
        pen.setColor(col);
        p.setPen(pen);
        // Spoke 0 points straight up; the others follow clockwise every 30 degrees.
        const qreal a = qDegreesToRadians(i * 30.0 - 90.0);
        p.drawLine(c + QPointF(qCos(a), qSin(a)) * r * 0.45, c + QPointF(qCos(a), qSin(a)) * r * 0.9);
    }
}

} // namespace ui
