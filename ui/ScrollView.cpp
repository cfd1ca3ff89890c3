/*
 * Scrolls a child content widget by moving it to minus the offset. Every offset change goes
 * through applyOffset, which moves the content, runs the contentOffsetChanged hook and emits
 * didScroll. The touch router drives drags through canBeginDrag, beginDrag, dragBy and endDrag in
 * that order. endDrag emits didEndDragging and then animates to restingOffset. The wheel scrolls
 * directly, clamped to the resting range and without bounce.
 */
#include "ScrollView.h"

#include "Animation.h"
#include "TouchRouter.h"

#include <QWheelEvent>

#include <cmath>

namespace ui {

ScrollView::ScrollView(QWidget *parent) : View(parent)
{
    TouchRouter::install();
    m_content = new QWidget(this);
    m_content->show();
}

ScrollView::ScrollView(const QRectF &frame, QWidget *parent) : ScrollView(parent)
{
    setFrame(frame);
}

void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    updateContentGeometry();
    // Runs the hook so subclasses lay out again for the new size even when the offset is
    // unchanged.
    contentOffsetChanged();
}

void ScrollView::setContentInset(const QMarginsF &inset)
{
    m_inset = inset;
    contentOffsetChanged();
}

QPointF ScrollView::minimumOffset() const
{
    // Insets let the content rest before its origin; for example, a top inset of 60 gives a
    // minimum y of -60.
    return QPointF(-m_inset.left(), -m_inset.top());
}

QPointF ScrollView::maximumOffset() const
{
    const QPointF min = minimumOffset();
    // The maximum puts the content's far edge, plus its inset, at the view's far edge, and is
    // never below the minimum. Content 1000 high in a 568-high view with no insets gives 432.
    // Content shorter than the view gives the minimum.
    return QPointF(qMax(min.x(), m_contentSize.width() + m_inset.right() - width()),
                   qMax(min.y(), m_contentSize.height() + m_inset.bottom() - height()));
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    // Any running offset animation is stopped first, so its remaining steps cannot overwrite the
    // new offset, animated or not.
    Animation::stop(this, "contentOffset");
    if (!animated) {
        applyOffset(offset);
        return;
    }
    // Interpolates from the offset at the start, passing every frame through applyOffset so
    // didScroll fires on each frame. didEndScrollingAnimation fires only when the animation runs
    // to the end.
    const QPointF from = m_offset;
    Animation::start(
        this, "contentOffset", 300, Animation::EaseInOut,
        [this, from, offset](qreal t) { applyOffset(from + (offset - from) * t); },
        [this](bool finished) {
            if (finished)
                Q_EMIT didEndScrollingAnimation();
        });
}

void ScrollView::applyOffset(const QPointF &offset)
{
    // An unchanged offset emits nothing and leaves the layout alone.
    if (offset == m_offset)
        return;
    m_offset = offset;
    updateContentGeometry();
    contentOffsetChanged();
    Q_EMIT didScroll();
}

void ScrollView::updateContentGeometry()
{
    // The content widget is at least the view's size, rounded up, so it covers the whole view even
    // when the content is smaller.
    const int w = qMax(int(std::ceil(m_contentSize.width())), width());
    const int h = qMax(int(std::ceil(m_contentSize.height())), height());
    m_content->setGeometry(-qRound(m_offset.x()), -qRound(m_offset.y()), w, h);
}

void ScrollView::resizeEvent(QResizeEvent *)
{
    updateContentGeometry();
    contentOffsetChanged();
}

void ScrollView::contentOffsetChanged() { }

bool ScrollView::canBeginDrag(const QPointF &, const QPointF &delta) const
{
    if (!m_scrollEnabled)
        return false;
    // The dominant axis decides. A horizontal start needs wider content; a vertical start needs
    // taller content unless alwaysBounceVertical is set.
    const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
    if (horizontal)
        return m_contentSize.width() > width();
    return m_contentSize.height() > height() || m_alwaysBounceVertical;
}

void ScrollView::beginDrag(const QPointF &)
{
    // Grabbing the content stops a settle animation where it is. The offset at this moment is what
    // paging later measures the drag from.
    Animation::stop(this, "contentOffset");
    m_dragging = true;
    m_dragStartOffset = m_offset;
    Q_EMIT willBeginDragging();
}

void ScrollView::dragBy(const QPointF &delta)
{
    if (!m_dragging)
        return;
    const QPointF min = minimumOffset(), max = maximumOffset();
    QPointF next = m_offset;
    const bool canH = m_contentSize.width() > width();
    const bool canV = m_contentSize.height() > height() || m_alwaysBounceVertical;
    if (canH) {
        qreal x = m_offset.x() - delta.x();
        // Past either limit with bouncing on, the content moves by half the pointer's movement, so
        // a 20-point pull beyond the minimum moves it 10. Without bouncing, the offset is clamped.
        if ((x < min.x() || x > max.x()))
            x = m_bounces ? m_offset.x() - delta.x() / 2 : qBound(min.x(), x, max.x());
        next.setX(x);
    }
    if (canV) {
        qreal y = m_offset.y() - delta.y();
        if ((y < min.y() || y > max.y()))
            y = m_bounces ? m_offset.y() - delta.y() / 2 : qBound(min.y(), y, max.y());
        next.setY(y);
    }
    applyOffset(next);
}

QPointF ScrollView::restingOffset() const
{
    const QPointF min = minimumOffset(), max = maximumOffset();
    // Clamping the release point into the allowed range is what makes an overscrolled drag spring
    // back.
    QPointF target(qBound(min.x(), m_offset.x(), max.x()), qBound(min.y(), m_offset.y(), max.y()));
    if (m_paging && width() > 0) {
        const qreal page = width();
        // Paging snaps relative to the page the drag started on, and a move of more than 20% of a
        // page goes one page on. In a 320-wide view, dragging 70 from page 0 lands on page 1,
        // while dragging 60 returns to page 0.
        const qreal startPage = std::round(m_dragStartOffset.x() / page);
        const qreal moved = m_offset.x() - m_dragStartOffset.x();
        qreal pageIndex = startPage;
        if (moved > page * 0.2)
            pageIndex = startPage + 1;
        else if (moved < -page * 0.2)
            pageIndex = startPage - 1;
        target.setX(qBound(min.x(), pageIndex * page, max.x()));
    }
    return target;
}

void ScrollView::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    // Listeners receive didEndDragging with isDragging already false and before the settle
    // animation starts.
    Q_EMIT didEndDragging();
    const QPointF target = restingOffset();
    if (target != m_offset)
        setContentOffset(target, true);
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    QPointF delta =
        event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 2.0 : QPointF(event->pixelDelta());
    // Axes with nothing to scroll are dropped. A wheel event with nothing left is ignored so that
    // it propagates to the parent.
    if (!(m_contentSize.width() > width()))
        delta.setX(0);
    if (!(m_contentSize.height() > height()))
        delta.setY(0);
    if (delta.isNull()) {
        event->ignore();
        return;
    }
    const QPointF min = minimumOffset(), max = maximumOffset();
    QPointF next = m_offset - delta;
    next = QPointF(qBound(min.x(), next.x(), max.x()), qBound(min.y(), next.y(), max.y()));
    // With paging on, a horizontal wheel move lands on the nearest whole page.
    if (m_paging && width() > 0 && delta.x() != 0)
        next.setX(qBound(min.x(), std::round(next.x() / width()) * width(), max.x()));
    applyOffset(next);
    event->accept();
}

} // namespace ui
