/*
 * Draws a button turned a quarter clockwise: a hidden face button, sized unturned, is rendered
 * into a pixmap at each paint and painted rotated into this turned frame.
 */
#include "TurnedButton.h"

#include <QPainter>

static QRectF turnedFrame(const QRectF &r)
{
    // Swaps width and height about the same centre: a 68 × 32 frame centred at (100, 50) becomes x
    // 84, y 16, 32 × 68.
    return QRectF(r.center().x() - r.height() / 2, r.center().y() - r.width() / 2, r.height(), r.width());
}

TurnedButton::TurnedButton(const QRectF &unturned, QWidget *parent)
    : ui::Button(turnedFrame(unturned), parent)
{
    m_face = new ui::Button(QRectF(QPointF(0, 0), unturned.size()));
    m_face->setParent(this);
    m_face->hide();
    m_face->setAttribute(Qt::WA_DontShowOnScreen);
}

void TurnedButton::paintEvent(QPaintEvent *)
{
    m_face->setEnabled(isEnabled());
    m_face->setDown(isDown());
    const qreal dpr = devicePixelRatioF();
    QPixmap pm(m_face->size() * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    m_face->render(&pm, QPoint(), QRegion(), QWidget::DrawChildren);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(width(), 0);
    p.rotate(90);
    p.drawPixmap(0, 0, pm);
}
