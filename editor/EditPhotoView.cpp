/*
 * Draws the working photo through one transform and moves its stamp by touch. The image, size and
 * angle setters each repaint and emit changed. photoTransform maps the photo's own points into the
 * view, and the mouse handlers use its inverse, so touch positions arrive in photo points, where
 * the stamp's frame lives. A press on a visible stamp starts tracking, each move feeds dragStamp,
 * and a release with no motion emits stampTapped.
 */
#include "EditPhotoView.h"

#include <QMouseEvent>
#include <QPainter>

EditPhotoView::EditPhotoView(const QRectF &frame, QWidget *parent) : ui::View(frame, parent) { }

void EditPhotoView::setImage(const QImage &image)
{
    m_image = image;
    update();
    Q_EMIT changed();
}

void EditPhotoView::setShownSize(const QSizeF &size)
{
    m_size = size;
    update();
    Q_EMIT changed();
}

void EditPhotoView::setAngle(qreal degrees)
{
    m_angle = degrees;
    update();
    Q_EMIT changed();
}

QTransform EditPhotoView::photoTransform() const
{
    // The steps put the photo's middle on the view's middle whatever the angle: a 300×200 photo in
    // a 320×480 view maps its point (150,100) to (160,240).
    QTransform t;
    t.translate(width() / 2.0, height() / 2.0);
    t.rotate(m_angle);
    t.translate(-m_size.width() / 2, -m_size.height() / 2);
    return t;
}

void EditPhotoView::setStampVisible(bool visible)
{
    m_stampVisible = visible;
    update();
}

void EditPhotoView::setStamp(const PhotoOperations::LogoStamp &stamp)
{
    m_stamp = stamp;
    // A new stamp drops any motion held back for the previous one.
    m_pending = 0;
    update();
}

void EditPhotoView::dragStamp(qreal dx)
{
    const qreal minLeft = 3;
    const qreal maxLeft = m_size.width() - 3 - m_stamp.frame.width();
    const qreal left = m_stamp.frame.left();
    // A stamp beyond a limit (the default place lies 3 points past the right one) ignores motion
    // towards that side; the motion is kept, so the stamp follows again only once the finger is
    // back where it stopped.
    if ((left > maxLeft && dx > 0) || (left < minLeft && dx < 0)) {
        m_pending += dx;
        return;
    }
    if (m_pending != 0) {
        const qreal total = m_pending + dx;
        // Held-back motion is paid off first: 10 pending and dx −4 leaves 6 pending and no move;
        // dx −15 gives total −5, which moves the stamp 5 points left.
        if ((m_pending > 0 && total > 0) || (m_pending < 0 && total < 0)) {
            m_pending = total;
            return;
        }
        m_pending = 0;
        dx = total;
    }
    // The max keeps clamp's range in order when the stamp is wider than the photo less 6 points;
    // such a stamp then pins at 3.
    m_stamp.frame.moveLeft(std::clamp(left + dx, minLeft, std::max(minLeft, maxLeft)));
    update();
}

void EditPhotoView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() || m_size.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(photoTransform());
    const QRectF own(QPointF(0, 0), m_size);
    p.setClipRect(own);
    p.drawImage(own, m_image);
    if (m_stampVisible)
        PhotoOperations::paintStamp(p, m_stamp);
}

void EditPhotoView::mousePressEvent(QMouseEvent *event)
{
    // The inverse puts the press in photo points, so the hit test against the stamp's frame holds
    // at any angle.
    const QPointF at = photoTransform().inverted().map(event->position());
    m_onStamp = m_stampVisible && m_stamp.frame.contains(at);
    m_dragged = false;
    m_lastPoint = at;
    if (m_onStamp)
        event->accept();
    else
        event->ignore();
}

void EditPhotoView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_onStamp)
        return;
    const QPointF at = photoTransform().inverted().map(event->position());
    const qreal dx = at.x() - m_lastPoint.x();
    m_lastPoint = at;
    if (std::abs(dx) > 0) {
        m_dragged = true;
        dragStamp(dx);
    }
}

void EditPhotoView::mouseReleaseEvent(QMouseEvent *)
{
    // Only a press and release with no motion in between counts as a tap; any motion, even motion
    // held back at a limit, makes it a drag.
    if (m_onStamp && !m_dragged)
        Q_EMIT stampTapped();
    m_onStamp = false;
}
