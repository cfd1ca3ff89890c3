/*
 * Lays out sectioned rows from a data source and delegate, keeps cells only for rows in sight, and
 * adds sticky headers, a section index and swipe-to-delete. reloadData asks the data source for
 * the whole structure, and computeLayout turns the heights into tops and a content size.
 * layoutVisible, run on every offset change, returns cells of rows that leave the view to a reuse
 * queue and asks cellForRow for rows that come in. A drag either scrolls or swipes: horizontal
 * movement on an editable row moves that row's content aside to reveal the delete button. While
 * the button shows, a shield catches every other press and closes it. m_editingRow names the row
 * showing the button, and m_swipeRow names the row being swiped.
 */
#include "TableView.h"

#include "Fonts.h"
#include "Label.h"
#include "SectionIndexBar.h"
#include "SwipeDeleteButton.h"
#include "TableViewCell.h"
#include "ViewTree.h"

#include <algorithm>
#include <cmath>

namespace ui {

TableView::TableView(const QRectF &frame, Style style, QWidget *parent) : ScrollView(parent), m_style(style)
{
    // A vertical drag bounces even when the rows fit in the view.
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == Grouped ? QColor(0xFFEFEFF4) : QColor(Qt::white));
    if (!frame.isNull())
        setFrame(frame);
    // The index bar and shield are children of the table, not of the content, so they stay put
    // while the rows scroll.
    m_indexBar = new SectionIndexBar(this);
    m_indexBar->hide();
    connect(m_indexBar, &SectionIndexBar::entryTouched, this, &TableView::tapSectionIndex);
    m_shield = new SwipeShield(this);
    connect(m_shield, &SwipeShield::pressed, this, &TableView::hideDeleteConfirmation);
}

TableView::~TableView()
{
    m_visible.clear();
    m_queue.clear();
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    layoutVisible();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    layoutVisible();
}

void TableView::setSeparatorInsetLeft(qreal inset)
{
    m_separatorInset = inset;
    layoutVisible();
}

void TableView::setSectionIndexColor(const QColor &color)
{
    m_indexColor = color;
    m_indexBar->setColor(color);
}

void TableView::setTableHeaderView(QWidget *view)
{
    // Setting the same view again does nothing.
    if (m_headerView == view)
        return;
    // A replaced header is deleted later, so the old widget must not be used after this call.
    if (m_headerView)
        m_headerView->deleteLater();
    m_headerView = view;
    if (view)
        ui::addSubview(contentView(), view);
    computeLayout();
    layoutVisible();
}

void TableView::setTableFooterView(QWidget *view)
{
    if (m_footerView == view)
        return;
    if (m_footerView) {
        m_footerView->hide();
        m_footerView->deleteLater();
    }
    m_footerView = view;
    if (view)
        ui::addSubview(contentView(), view);
    computeLayout();
    layoutVisible();
}

int TableView::numberOfRows(int section) const
{
    // Out-of-range sections report 0 rows.
    return section >= 0 && section < m_sections.size() ? int(m_sections[section].rowTops.size()) : 0;
}

void TableView::clearHeadersAndFooters()
{
    // Headers and footers are hidden at once because deleteLater waits for the event loop.
    for (Section &s : m_sections) {
        if (s.header) {
            s.header->hide();
            s.header->deleteLater();
        }
        if (s.footer) {
            s.footer->hide();
            s.footer->deleteLater();
        }
    }
}

void TableView::reloadData()
{
    // Closes any open swipe without sending didEndEditingRow.
    closeSwipe(false);
    // Every cell in sight goes back to the queue; the data source is asked again. The cells stay
    // shown meanwhile: those that rows take again (most, when the rows merely change) are only
    // refilled and moved, not hidden and shown again, which would repaint each of them twice.
    QList<IndexPath> shown = m_visible.keys();
    // Sorted so that the reverse walk below runs from the last row to the first.
    std::sort(shown.begin(), shown.end());
    QList<QPointer<TableViewCell>> parked;
    // The first row's cell last, so that the queue hands it to the first row again.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        TableViewCell *c = m_visible.value(*it);
        if (!c)
            continue;
        // A cell without a reuse identifier cannot be reused, and enqueue hides it and deletes it
        // later.
        if (c->reuseIdentifier().isEmpty()) {
            enqueue(c);
            continue;
        }
        // Parked cells stay shown and keep their parent; only their highlight is cleared, as
        // enqueue would do.
        c->setHighlighted(false);
        m_queue[c->reuseIdentifier()].append(c);
        parked.append(c);
    }
    // The old index paths mean nothing from here, so the visible map, the section headers and
    // footers, and the selection are all dropped.
    m_visible.clear();
    clearHeadersAndFooters();
    m_sections.clear();
    m_selected = IndexPath();

    // A negative count from the data source counts as zero, and so does having no data source.
    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSections(this)) : 0;
    for (int s = 0; s < sections; ++s) {
        Section sec;
        const int rows = qMax(0, m_dataSource->numberOfRows(this, s));
        for (int r = 0; r < rows; ++r) {
            // A negative delegate height, or having no delegate, means the table's default row
            // height. The tops are placeholders that computeLayout fills in.
            qreal h = m_delegate ? m_delegate->heightForRow(this, IndexPath(s, r)) : -1;
            sec.rowHeights.append(h < 0 ? m_rowHeight : h);
            sec.rowTops.append(0);
        }
        const QString title = m_dataSource->titleForHeader(this, s);
        QWidget *header = m_delegate ? m_delegate->viewForHeader(this, s) : nullptr;
        qreal hh = m_delegate ? m_delegate->heightForHeader(this, s) : -1;
        // Default header heights are as follows. With a custom view, the view's own height. With a
        // title, 55 when grouped or 22 when plain. With neither, 35 when grouped or 0 when plain.
        // A plain table with a title and no delegate therefore gets a 22-high label.
        if (hh < 0)
            hh = header ? header->height()
                        : (!title.isEmpty() ? (m_style == Grouped ? 55 : 22) : (m_style == Grouped ? 35 : 0));
        if (!header && !title.isEmpty()) {
            auto *label = new Label;
            label->setBackgroundColor(m_style == Grouped ? QColor(Qt::transparent) : QColor(0xFFF7F7F7));
            label->setFont(Fonts::boldSystem(14));
            label->setTextColor(m_style == Grouped ? QColor(0xFF6D6D72) : QColor(0xFF333333));
            // The leading spaces indent the title from the left edge.
            label->setText(QStringLiteral("   ") + title);
            header = label;
        }
        sec.headerHeight = hh;
        if (header) {
            sec.header = header;
            ui::addSubview(contentView(), header);
        }
        QWidget *footer = m_delegate ? m_delegate->viewForFooter(this, s) : nullptr;
        qreal fh = m_delegate ? m_delegate->heightForFooter(this, s) : -1;
        // Grouped sections default to a 1-high footer gap; plain sections have none.
        if (fh < 0)
            fh = footer ? footer->height() : (m_style == Grouped ? 1 : 0);
        sec.footerHeight = fh;
        if (footer) {
            sec.footer = footer;
            ui::addSubview(contentView(), footer);
        }
        m_sections.append(sec);
    }
    m_indexTitles = m_dataSource ? m_dataSource->sectionIndexTitles(this) : QStringList();
    m_indexBar->setTitles(m_indexTitles);
    m_indexBar->setColor(m_indexColor);
    // The bar shows only when the data source gives index titles.
    m_indexBar->setVisible(!m_indexTitles.isEmpty());
    computeLayout();
    layoutVisible();
    // Parked cells no row took are hidden in the queue, as enqueued ones are.
    for (const auto &c : std::as_const(parked))
        if (c && !m_visible.key(c).isValid())
            c->hide();
    // Emitted once cells for the new rows are in place and unused parked cells are hidden.
    Q_EMIT reloaded();
}

void TableView::computeLayout()
{
    // The table header view sits at the top of the content at its own height, and the rows start
    // below it.
    qreal y = m_headerView ? m_headerView->height() : 0;
    if (m_headerView)
        m_headerView->setGeometry(0, 0, width(), m_headerView->height());
    for (Section &s : m_sections) {
        s.top = y;
        y += s.headerHeight;
        // Each section runs header, rows in order, then footer. With no table header, a 22-high
        // section header and three 44-high rows give row tops 22, 66 and 110 and a bottom of 154.
        for (qsizetype r = 0; r < s.rowTops.size(); ++r) {
            s.rowTops[r] = y;
            y += s.rowHeights[r];
        }
        y += s.footerHeight;
        s.bottom = y;
    }
    if (m_footerView) {
        m_footerView->setGeometry(0, int(std::round(y)), width(), m_footerView->height());
        y += m_footerView->height();
    }
    // The 16-wide index bar is pinned to the right edge at the full height.
    m_indexBar->setGeometry(width() - 16, 0, 16, height());
    m_indexBar->raise();
    m_shield->setGeometry(rect());
    // m_inLayout stops the hook that setContentSize triggers from running layoutVisible midway.
    // The callers run layoutVisible themselves afterwards.
    m_inLayout = true;
    setContentSize(QSizeF(width(), y));
    m_inLayout = false;
}

QRectF TableView::rectForRow(const IndexPath &ip) const
{
    if (ip.section < 0 || ip.section >= m_sections.size())
        return {};
    const Section &s = m_sections[ip.section];
    if (ip.row < 0 || ip.row >= s.rowTops.size())
        return {};
    // Rows span the table's width. An invalid path gives a null rect, which callers test with
    // isValid to mean "no such row".
    return QRectF(0, s.rowTops[ip.row], width(), s.rowHeights[ip.row]);
}

QRectF TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return {};
    const Section &s = m_sections[section];
    return QRectF(0, s.top, width(), s.headerHeight);
}

QWidget *TableView::headerView(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].header.data() : nullptr;
}

IndexPath TableView::indexPathForRowAt(const QPointF &p) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section &sec = m_sections[s];
        // A point inside a section's header or footer falls in the section's range but matches no
        // row, so it yields an invalid path.
        if (p.y() < sec.top || p.y() >= sec.bottom)
            continue;
        for (int r = 0; r < sec.rowTops.size(); ++r)
            if (p.y() >= sec.rowTops[r] && p.y() < sec.rowTops[r] + sec.rowHeights[r])
                return IndexPath(s, r);
    }
    return IndexPath();
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    auto it = m_queue.find(identifier);
    if (it == m_queue.end())
        return nullptr;
    // Queued cells that were deleted leave null pointers, which are taken out and skipped.
    while (!it->isEmpty()) {
        QPointer<TableViewCell> c = it->takeLast();
        if (c) {
            // The queue is last in, first out, and only the cell handed out gets prepareForReuse.
            c->prepareForReuse();
            return c;
        }
    }
    return nullptr;
}

void TableView::enqueue(TableViewCell *cell)
{
    if (!cell)
        return;
    cell->hide();
    cell->setHighlighted(false);
    // A cell without an identifier is deleted later instead of being queued.
    if (cell->reuseIdentifier().isEmpty()) {
        cell->deleteLater();
        return;
    }
    m_queue[cell->reuseIdentifier()].append(cell);
}

void TableView::placeCell(TableViewCell *cell, const IndexPath &ip)
{
    const QRectF r = rectForRow(ip);
    // Cells from the data source are moved into the content so that they scroll with it.
    if (cell->parentWidget() != contentView())
        cell->setParent(contentView());
    cell->setGeometry(frameRect(r));
    // Selection and separator are applied again on every call, because a reused cell may still
    // carry another row's.
    cell->setSelected(ip == m_selected);
    cell->setSeparator(m_separatorStyle == SeparatorSingleLine, m_separatorColor, m_separatorInset);
    cell->show();
}

void TableView::contentOffsetChanged()
{
    // Skipped while computeLayout is setting the content size.
    if (!m_inLayout)
        layoutVisible();
}

void TableView::layoutVisible()
{
    if (!m_dataSource || m_inLayout)
        return;
    const qreal top = contentOffset().y();
    const qreal bottom = top + height();
    // Rows that left the visible band go back to the queue (the swiped row stays).
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        const QRectF r = rectForRow(it.key());
        // A cell is kept while any part of its row overlaps the band from top to bottom. Cells of
        // rows that no longer exist, and deleted cells, are dropped.
        const bool keep = it.value() && r.isValid() && r.bottom() > top && r.top() < bottom;
        if (!keep && it.key() != m_editingRow) {
            enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int s = 0; s < m_sections.size(); ++s) {
        Section &sec = m_sections[s];
        // A section wholly outside the band hides its header and footer and asks for none of its
        // cells.
        if (sec.bottom <= top || sec.top >= bottom) {
            if (sec.header)
                sec.header->hide();
            if (sec.footer)
                sec.footer->hide();
            continue;
        }
        for (int r = 0; r < sec.rowTops.size(); ++r) {
            const qreal rt = sec.rowTops[r], rb = rt + sec.rowHeights[r];
            if (rb <= top || rt >= bottom)
                continue;
            const IndexPath ip(s, r);
            QPointer<TableViewCell> cell = m_visible.value(ip);
            // Only a row without a cell asks the data source, so willDisplayCell runs each time a
            // row gets a cell, not on every repositioning.
            if (!cell) {
                cell = m_dataSource->cellForRow(this, ip);
                if (!cell)
                    continue;
                m_visible.insert(ip, cell);
                placeCell(cell, ip);
                if (m_delegate)
                    m_delegate->willDisplayCell(this, cell, ip);
            } else {
                placeCell(cell, ip);
            }
        }
        if (sec.header) {
            // In a plain table the header follows the top edge until the section's end pushes it
            // up. Take a section with top 100, bottom 400, header 22 and footer 0. Scrolled to
            // 200, the header sits at 200; scrolled to 390, it stops at 378.
            qreal y = sec.top;
            // Plain tables keep the header of the section at the top in sight.
            if (m_style == Plain && top > sec.top)
                y = qMin(top, sec.bottom - sec.footerHeight - sec.headerHeight);
            sec.header->setGeometry(0, int(std::round(y)), width(), int(std::round(sec.headerHeight)));
            sec.header->show();
            // Raised so that rows scrolling underneath it are covered.
            sec.header->raise();
        }
        if (sec.footer) {
            sec.footer->setGeometry(0, int(std::round(sec.bottom - sec.footerHeight)), width(),
                                    int(std::round(sec.footerHeight)));
            sec.footer->show();
        }
    }
    if (m_headerView)
        m_headerView->resize(width(), m_headerView->height());
    // The index bar is kept above every other child.
    m_indexBar->raise();
}

TableViewCell *TableView::cellForRow(const IndexPath &ip) const
{
    return m_visible.value(ip).data();
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> out;
    QList<IndexPath> keys = m_visible.keys();
    // Sorted so the result is in row order, whatever the map's own order.
    std::sort(keys.begin(), keys.end());
    for (const IndexPath &ip : keys)
        if (TableViewCell *c = m_visible.value(ip))
            out.append(c);
    return out;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> keys;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        if (it.value())
            keys.append(it.key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    // Searches only the cells in sight, so a cell that is not shown gives an invalid path.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        if (it.value() == cell)
            return it.key();
    return IndexPath();
}

void TableView::scrollToRow(const IndexPath &ip, ScrollPosition position, bool animated)
{
    const QRectF r = rectForRow(ip);
    if (!r.isValid())
        return;
    // In a plain table the section's header covers the top of the view, so top alignment leaves
    // room for it.
    const qreal stickyHeader = m_style == Plain ? m_sections[ip.section].headerHeight : 0;
    qreal y = contentOffset().y();
    switch (position) {
    case PositionTop:
        y = r.top() - stickyHeader;
        break;
    case PositionMiddle:
        y = r.center().y() - height() / 2.0;
        break;
    case PositionBottom:
        y = r.bottom() - height();
        break;
    case PositionNone:
        // Scrolls only as far as needed. A row above the view comes to just below the header, a
        // row below the view comes to the bottom edge, and a row already in sight leaves the
        // offset alone.
        if (r.top() - stickyHeader < y)
            y = r.top() - stickyHeader;
        else if (r.bottom() > y + height())
            y = r.bottom() - height();
        break;
    }
    // Clamped so the target never lies outside the scrollable range.
    y = qBound(minimumOffset().y(), y, maximumOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

// The animation flag is ignored. Only a row in sight has its cell updated here; other rows pick up
// the selection in placeCell.
void TableView::selectRow(const IndexPath &ip, bool)
{
    if (TableViewCell *old = cellForRow(m_selected))
        old->setSelected(false);
    m_selected = ip;
    if (TableViewCell *c = cellForRow(ip))
        c->setSelected(true);
}

void TableView::deselectRow(const IndexPath &ip, bool)
{
    // Deselecting any row other than the selected one does nothing.
    if (ip != m_selected)
        return;
    if (TableViewCell *c = cellForRow(ip))
        c->setSelected(false);
    m_selected = IndexPath();
}

void TableView::tapRow(const IndexPath &ip)
{
    if (!m_allowsSelection || !rectForRow(ip).isValid())
        return;
    // While the delete button shows, a tap only closes it and selects nothing.
    if (isShowingDeleteConfirmation()) {
        hideDeleteConfirmation();
        return;
    }
    selectRow(ip);
    if (m_delegate)
        m_delegate->didSelectRow(this, ip);
}

void TableView::cellTapped(TableViewCell *cell)
{
    const IndexPath ip = indexPathForCell(cell);
    if (ip.isValid())
        tapRow(ip);
}

void TableView::tapSectionIndex(int entry)
{
    // The data source maps the touched title to a section. The content jumps to that section's top
    // without animation, clamped to the range.
    if (entry < 0 || entry >= m_indexTitles.size() || !m_dataSource)
        return;
    const int section = m_dataSource->sectionForSectionIndexTitle(this, m_indexTitles.at(entry), entry);
    if (section < 0 || section >= m_sections.size())
        return;
    const qreal y = qBound(minimumOffset().y(), m_sections[section].top, maximumOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), false);
}

// --- swipe to delete ---

Button *TableView::deleteConfirmationButton() const
{
    // Null when there is no button or the button is hidden.
    return m_deleteButton && !ui::isHidden(m_deleteButton) ? m_deleteButton.data() : nullptr;
}

void TableView::setSwipeOffset(qreal offset)
{
    // offset is how far the row's content is pushed left; the button fills the uncovered strip at
    // the right.
    m_swipeOffset = offset;
    TableViewCell *cell = cellForRow(m_swipeRow);
    if (!cell)
        return;
    // Only the cell's content view moves; the cell keeps its place.
    cell->contentView()->move(int(std::round(-offset)), 0);
    if (!m_deleteButton) {
        // Created on the first swipe and reused for every row afterwards, moved into whichever
        // cell is being swiped.
        m_deleteButton = new SwipeDeleteButton;
        connect(m_deleteButton, &Button::clicked, this, [this]() {
            const IndexPath ip = m_editingRow;
            if (!ip.isValid())
                return;
            // The guard covers a table destroyed inside commitDelete. The row check skips closing
            // again when commitDelete already closed the swipe, for example through reloadData,
            // which closes it without notifying.
            QPointer<TableView> self(this);
            if (m_dataSource)
                m_dataSource->commitDelete(this, ip);
            if (self && m_editingRow == ip)
                hideDeleteConfirmation();
        });
    }
    // The title is asked for only when the button moves to another cell. Without a delegate, the
    // built-in text is used.
    if (m_deleteButton->parentWidget() != cell) {
        m_deleteButton->setParent(cell);
        const QString title =
            m_delegate ? m_delegate->titleForDeleteConfirmation(this, m_swipeRow) : QStringLiteral("删除");
        m_deleteButton->setTitle(title);
    }
    const qreal w = m_deleteButton->preferredWidth();
    // The button is at least its preferred width, so its title is not squeezed while only part of
    // it shows. With a 320-wide cell, offset 40 and preferred width 82, it starts at x 280 and is
    // 82 wide, and the part past the cell's edge is clipped.
    m_deleteButton->setGeometry(cell->width() - int(std::round(qMax<qreal>(0, offset))), 0,
                                int(std::round(qMax<qreal>(w, offset))), cell->height());
    m_deleteButton->show();
    // This sequence leaves the button above the row's content.
    m_deleteButton->lower();
    cell->contentView()->raise();
    m_deleteButton->raise();
    // A zero or negative offset hides the button again.
    if (offset <= 0)
        m_deleteButton->hide();
}

bool TableView::showDeleteConfirmation(const IndexPath &ip)
{
    if (!m_dataSource || !rectForRow(ip).isValid() || !m_dataSource->canEditRow(this, ip))
        return false;
    // Another row's open button is closed first, which sends didEndEditingRow for that row.
    if (m_editingRow.isValid() && m_editingRow != ip)
        closeSwipe(true);
    TableViewCell *cell = cellForRow(ip);
    if (!cell)
        return false;
    // Reopening the row that is already editing does not send willBeginEditingRow again.
    const bool wasEditing = m_editingRow == ip;
    m_swipeRow = ip;
    if (!wasEditing && m_delegate)
        m_delegate->willBeginEditingRow(this, ip);
    m_editingRow = ip;
    // The first call creates the button and sets its title and geometry, so the second call can
    // use its real width. The row therefore opens to the larger of the preferred width and 82.
    setSwipeOffset(SwipeDeleteButton::MinWidth);
    const qreal w = m_deleteButton ? m_deleteButton->width() : SwipeDeleteButton::MinWidth;
    setSwipeOffset(w);
    // The row's content takes no input while the button shows.
    setUserInteractionEnabled(cell->contentView(), false);
    // The shield takes every press but those on the delete button.
    m_shield->setGeometry(rect());
    // The button's position is read after the final setSwipeOffset and mapped into table
    // coordinates to cut the hole in the mask.
    const QRect buttonRect(m_deleteButton->mapTo(this, QPoint(0, 0)), m_deleteButton->size());
    m_shield->setMask(QRegion(m_shield->rect()).subtracted(QRegion(buttonRect)));
    m_shield->show();
    m_shield->raise();
    return true;
}

void TableView::closeSwipe(bool notify)
{
    // Closes whichever row is open or being swiped. With neither, only the button and shield are
    // hidden.
    const IndexPath ip = m_editingRow.isValid() ? m_editingRow : m_swipeRow;
    if (TableViewCell *cell = cellForRow(ip)) {
        cell->contentView()->move(0, 0);
        setUserInteractionEnabled(cell->contentView(), true);
    }
    if (m_deleteButton)
        m_deleteButton->hide();
    m_shield->hide();
    const bool wasEditing = m_editingRow.isValid();
    m_editingRow = IndexPath();
    m_swipeRow = IndexPath();
    m_swipeOffset = 0;
    // didEndEditingRow is sent only when a button was actually open and notify is set.
    if (notify && wasEditing && m_delegate)
        m_delegate->didEndEditingRow(this, ip);
}

void TableView::hideDeleteConfirmation()
{
    closeSwipe(true);
}

bool TableView::canBeginDrag(const QPointF &pressPos, const QPointF &delta) const
{
    const bool horizontal = std::abs(delta.x()) > std::abs(delta.y());
    // A leftward horizontal start on an editable row may begin a drag even when the content cannot
    // scroll sideways.
    if (horizontal && delta.x() < 0 && m_dataSource && isScrollEnabled()) {
        // The press is in view coordinates, and adding the offset gives content coordinates.
        const IndexPath ip = indexPathForRowAt(pressPos + contentOffset());
        if (ip.isValid() &&
            const_cast<TableView *>(this)->m_dataSource->canEditRow(const_cast<TableView *>(this), ip))
            return true;
    }
    return ScrollView::canBeginDrag(pressPos, delta);
}

void TableView::beginDrag(const QPointF &pressPos)
{
    m_swiping = false;
    const IndexPath ip = indexPathForRowAt(pressPos + contentOffset());
    // A horizontal start on an editable row swipes it; the router tells us the direction through
    // the first dragBy, so remember the row and decide there.
    m_swipeRow = m_editingRow.isValid() ? m_editingRow : ip;
    // The base still starts a drag, so isDragging is true when dragBy decides between scrolling
    // and swiping.
    ScrollView::beginDrag(pressPos);
}

void TableView::dragBy(const QPointF &delta)
{
    if (!m_swiping && !isDragging())
        return;
    if (!m_swiping && std::abs(delta.x()) > std::abs(delta.y()) && m_swipeRow.isValid() && m_dataSource &&
        m_dataSource->canEditRow(this, m_swipeRow)) {
        // First movement is horizontal: this drag swipes the row instead of scrolling.
        m_swiping = true;
    }
    if (m_swiping) {
        // Leftward movement (negative delta.x) widens the opening, and the offset never goes below
        // 0. A delta of -10 from 0 gives 10.
        setSwipeOffset(qMax<qreal>(0, m_swipeOffset - delta.x()));
        return;
    }
    ScrollView::dragBy(delta);
}

void TableView::endDrag()
{
    if (m_swiping) {
        m_swiping = false;
        // The base endDrag still runs to clear the drag state and emit didEndDragging, and it can
        // also settle the scroll offset.
        ScrollView::endDrag();
        const IndexPath ip = m_swipeRow;
        // An opening wider than half of 82 (41) opens the button fully; anything less snaps the
        // row closed and notifies.
        if (m_swipeOffset > SwipeDeleteButton::MinWidth / 2)
            showDeleteConfirmation(ip);
        else
            closeSwipe(true);
        return;
    }
    ScrollView::endDrag();
}

} // namespace ui
