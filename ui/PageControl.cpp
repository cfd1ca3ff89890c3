/*
 * Draws one dot per page and moves the current page by one on a tap. Every setter clamps the
 * current page to 0..pages-1 (0 when there are no pages) and repaints.
 */
#include "PageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

PageControl::PageControl(QWidget *parent) : View(parent) { }

PageControl::PageControl(const QRectF &frame, QWidget *parent) : View(frame, parent) { }

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    // Shrinking the count pulls the page back: on page 4 of 5, setNumberOfPages(3) leaves page 2.
    m_current = qBound(0, m_current, qMax(0, m_pages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = qBound(0, page, qMax(0, m_pages - 1));
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_dot = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentDot = color;
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSingle = hides;
    update();
}

void PageControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    if (m_pages <= 0 || (m_hidesForSingle && m_pages == 1))
        return;
    p.setRenderHint(QPainter::Antialiasing);
    constexpr qreal dot = 7, gap = 9;
    // Dots are 7 wide with gaps of 9, centred as a row: 3 pages take 3*7+2*9 = 39, so on a
    // 320-wide control the first dot starts at 140.5.
    const qreal total = m_pages * dot + (m_pages - 1) * gap;
    qreal x = (width() - total) / 2;
    const qreal y = (height() - dot) / 2;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentDot : m_dot);
        p.drawEllipse(QRectF(x, y, dot, dot));
        x += dot + gap;
    }
}

void PageControl::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this widget receive the matching release.
    event->accept();
}

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()) || m_pages < 2)
        return;
    // A tap past either end does nothing; only taps emit valueChanged, and setCurrentPage does
    // not.
    const int next = event->position().x() < width() / 2.0 ? m_current - 1 : m_current + 1;
    if (next < 0 || next >= m_pages)
        return;
    m_current = next;
    update();
    Q_EMIT valueChanged(m_current);
}

} // namespace ui
