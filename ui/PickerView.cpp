/*
 * Draws a wheel per column from the data source and keeps one selected row per column in
 * m_selected, with row counts cached in m_rows; reloadAllComponents is what resizes both lists.
 * Drags, taps and mouse-wheel steps change a selection and then call settle, which tells the data
 * source through didSelectRow and emits rowSelected, while selectRow changes it silently. Column
 * positions are computed again from the data source's widths whenever they are needed.
 */
#include "PickerView.h"

#include "Fonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace ui {

PickerView::PickerView(QWidget *parent) : View(parent)
{
    setProperty("_ui_handlesDrag", true);
    setBackgroundColor(Qt::white);
}

PickerView::PickerView(const QRectF &frame, QWidget *parent) : PickerView(parent)
{
    setFrame(frame);
}

void PickerView::setDataSource(PickerViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadAllComponents();
}

void PickerView::setShowsSelectionIndicator(bool shows)
{
    m_indicator = shows;
    update();
}

void PickerView::reloadAllComponents()
{
    const int n = m_dataSource ? qMax(0, m_dataSource->numberOfComponents(this)) : 0;
    // Existing selections survive a change in column count; new columns start at row 0 and extra
    // ones are dropped from the end.
    while (m_selected.size() < n)
        m_selected.append(0);
    while (m_selected.size() > n)
        m_selected.removeLast();
    m_rows.resize(n);
    for (int c = 0; c < n; ++c)
        reloadComponent(c);
    update();
}

void PickerView::reloadComponent(int component)
{
    if (!m_dataSource || component < 0 || component >= m_selected.size())
        return;
    m_rows[component] = qMax(0, m_dataSource->numberOfRows(this, component));
    // The kept row is clamped into the new count; with no rows it becomes 0, and selectedRow then
    // reports -1.
    m_selected[component] = qBound(0, m_selected[component], qMax(0, m_rows[component] - 1));
    update();
}

int PickerView::numberOfRows(int component) const
{
    return component >= 0 && component < m_rows.size() ? m_rows[component] : 0;
}

void PickerView::selectRow(int row, int component, bool)
{
    if (component < 0 || component >= m_selected.size())
        return;
    // The animated flag is ignored; row 9 in a 4-row column selects row 3, and nothing is
    // signalled.
    m_selected[component] = qBound(0, row, qMax(0, m_rows[component] - 1));
    update();
}

int PickerView::selectedRow(int component) const
{
    if (component < 0 || component >= m_selected.size() || m_rows.value(component) == 0)
        return -1;
    return m_selected[component];
}

QStringList PickerView::titles(int component) const
{
    QStringList out;
    if (!m_dataSource)
        return out;
    for (int r = 0; r < numberOfRows(component); ++r)
        out.append(m_dataSource->titleForRow(const_cast<PickerView *>(this), r, component));
    return out;
}

void PickerView::turn(int component, int rows)
{
    if (component < 0 || component >= m_selected.size() || m_rows[component] == 0)
        return;
    // Turning stops at the ends: from row 1, turning by -3 gives row 0. settle runs even when the
    // row did not change.
    const int next = qBound(0, m_selected[component] + rows, m_rows[component] - 1);
    m_selected[component] = next;
    update();
    settle(component);
}

void PickerView::settle(int component)
{
    const int row = m_selected[component];
    if (m_dataSource)
        m_dataSource->didSelectRow(this, row, component);
    Q_EMIT rowSelected(row, component);
}

QList<QRectF> PickerView::columnRects() const
{
    QList<QRectF> out;
    const int n = int(m_selected.size());
    if (n == 0)
        return out;
    QList<qreal> widths;
    qreal fixed = 0;
    int flexible = 0;
    for (int c = 0; c < n; ++c) {
        const qreal w =
            m_dataSource ? m_dataSource->widthForComponent(const_cast<PickerView *>(this), c) : -1;
        widths.append(w);
        if (w < 0)
            ++flexible;
        else
            fixed += w;
    }
    const qreal margin = 8;
    // Fixed widths come first; what is left, less an 8-point margin on each side, is split among
    // negative-width columns. On a 320-wide picker with widths 100, -1, -1 each flexible column
    // gets (320-16-100)/2 = 102, and the block is then centred.
    const qreal share = flexible ? qMax<qreal>(0, (width() - 2 * margin - fixed) / flexible) : 0;
    qreal total = 0;
    for (qreal &w : widths) {
        if (w < 0)
            w = share;
        total += w;
    }
    qreal x = (width() - total) / 2;
    for (qreal w : widths) {
        out.append(QRectF(x, 0, w, height()));
        x += w;
    }
    return out;
}

int PickerView::columnAt(const QPointF &pos) const
{
    const QList<QRectF> cols = columnRects();
    for (int c = 0; c < cols.size(); ++c)
        if (pos.x() >= cols[c].left() && pos.x() < cols[c].right())
            return c;
    // A point outside every column, such as in the side margins, falls to column 0.
    return cols.isEmpty() ? -1 : 0;
}

void PickerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = Fonts::system(20);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const qreal cy = height() / 2.0;
    const QList<QRectF> cols = columnRects();
    for (int c = 0; c < cols.size(); ++c) {
        const QRectF col = cols[c];
        const qreal shift = (c == m_dragColumn) ? m_dragShift : 0;
        // centre is the fractional row at the middle: dragging down 48 points on row 5 gives shift
        // 1.5 and centre 3.5, so the rows follow the finger.
        const qreal centre = m_selected[c] - shift;
        // Only rows that can reach the visible height, plus one on each side, are drawn.
        const int first = qMax(0, int(std::floor(centre - cy / RowHeight)) - 1);
        const int last = qMin(m_rows[c] - 1, int(std::ceil(centre + cy / RowHeight)) + 1);
        for (int r = first; r <= last; ++r) {
            const qreal y = cy + (r - centre) * RowHeight;
            const qreal distance = std::abs(y - cy) / qMax<qreal>(1, cy);
            QColor ink(Qt::black);
            // Opacity is 1 at the middle and fades with distance, never below 0.15.
            ink.setAlphaF(float(qBound(0.15, 1.0 - distance * 0.85, 1.0)));
            p.setPen(ink);
            const QString text = m_dataSource ? m_dataSource->titleForRow(this, r, c) : QString();
            const QString shown = fm.elidedText(text, Qt::ElideRight, col.width() - 8);
            p.drawText(QRectF(col.left() + 4, y - RowHeight / 2.0, col.width() - 8, RowHeight),
                       Qt::AlignCenter, shown);
        }
    }
    if (m_indicator) {
        p.fillRect(QRectF(0, cy - RowHeight / 2.0, width(), 0.5), QColor(0xFFC8C7CC));
        p.fillRect(QRectF(0, cy + RowHeight / 2.0, width(), 0.5), QColor(0xFFC8C7CC));
    }
}

void PickerView::mousePressEvent(QMouseEvent *event)
{
    // The press records its column and start row, so the moves and the release are measured from
    // it even if the pointer leaves the column.
    m_dragColumn = columnAt(event->position());
    m_dragStartY = event->position().y();
    m_dragShift = 0;
    m_dragStartRow = m_dragColumn >= 0 ? m_selected[m_dragColumn] : 0;
    event->accept();
}

void PickerView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragColumn < 0)
        return;
    m_dragShift = (event->position().y() - m_dragStartY) / RowHeight;
    update();
    event->accept();
}

void PickerView::mouseReleaseEvent(QMouseEvent *event)
{
    const int c = m_dragColumn;
    m_dragColumn = -1;
    if (c < 0 || c >= m_selected.size() || m_rows[c] == 0)
        return;
    const qreal moved = event->position().y() - m_dragStartY;
    int row = m_dragStartRow;
    // Under 4 points of travel counts as a tap. Otherwise the rounded rows dragged are taken from
    // the start row: 70 points up from row 2 gives round(-70/32) = -2, so row 4.
    if (std::abs(moved) < 4) {
        // A tap on a row above or below the middle turns the wheel to it.
        row += int(std::round((event->position().y() - height() / 2.0) / RowHeight));
    } else {
        row -= int(std::round(moved / RowHeight));
    }
    // The shift is cleared before painting so the wheel snaps to the chosen row.
    m_dragShift = 0;
    m_selected[c] = qBound(0, row, m_rows[c] - 1);
    update();
    settle(c);
    event->accept();
}

void PickerView::wheelEvent(QWheelEvent *event)
{
    const int c = columnAt(event->position());
    // One notch is 120 units, and smaller deltas turn nothing; a positive delta turns the column
    // up toward lower rows, one row per notch.
    const int steps = event->angleDelta().y() / 120;
    if (c >= 0 && steps != 0)
        turn(c, -steps);
    event->accept();
}

} // namespace ui
