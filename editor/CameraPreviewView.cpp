/*
 * Shows the newest camera frame scaled to fill the view and counts frames drawn and frames
 * replaced before being drawn. showFrame marks a frame as waiting and asks for a repaint, and
 * paintEvent clears the mark. A second frame that arrives before the paint is therefore counted as
 * dropped.
 */
#include "CameraPreviewView.h"

#include <QMouseEvent>
#include <QPainter>

CameraPreviewView::CameraPreviewView(const QRectF &frame, QWidget *parent) : ui::View(frame, parent) { }

QRectF CameraPreviewView::fillRect(const QSizeF &frame, const QSizeF &bounds)
{
    if (frame.isEmpty())
        return {};
    const QSizeF fill = frame.scaled(bounds, Qt::KeepAspectRatioByExpanding);
    // Example: a 400×300 frame in a 300×300 view scales to 400×300 and sits at x = -50, which cuts
    // 50 from each side.
    return {(bounds.width() - fill.width()) / 2, (bounds.height() - fill.height()) / 2, fill.width(),
            fill.height()};
}

void CameraPreviewView::showFrame(const QImage &frame)
{
    if (m_waiting)
        ++m_dropped;
    m_frame = frame;
    m_waiting = true;
    update();
}

void CameraPreviewView::paintEvent(QPaintEvent *event)
{
    ui::View::paintEvent(event);
    if (m_waiting) {
        m_waiting = false;
        ++m_shown;
    }
    if (m_frame.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(fillRect(m_frame.size(), size()), m_frame);
}

void CameraPreviewView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this view receive the matching release.
    event->accept();
}

void CameraPreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()))
        Q_EMIT touched();
}
