#pragma once

#include "IndexPath.h"
#include "ScrollView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include "Button.h"
#include "TableViewCell.h"

namespace ui {

class SectionIndexBar;
class SwipeDeleteButton;
class SwipeShield;

// A table of rows in sections, built for phone screens: the data source gives counts and cells,
// the delegate heights, headers and selection. Only rows in sight have cells; cells with a reuse
// identifier are queued for dequeueReusableCell when they leave. A row the data source allows
// can be swiped left (or showDeleteConfirmation) to reveal a delete-style button; while it shows,
// the row's content takes no touches and a tap elsewhere hides it.
class TableView : public ScrollView
{
    Q_OBJECT
public:
    enum Style { Plain, Grouped };
    enum SeparatorStyle { SeparatorNone, SeparatorSingleLine };
    enum ScrollPosition { PositionNone, PositionTop, PositionMiddle, PositionBottom };

    explicit TableView(const QRectF &frame = QRectF(), Style style = Plain, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }
    void setDataSource(TableViewDataSource *dataSource) { m_dataSource = dataSource; }
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate *delegate) { m_delegate = delegate; }
    TableViewDelegate *delegate() const { return m_delegate; }

    void setRowHeight(qreal height) { m_rowHeight = height; }
    qreal rowHeight() const { return m_rowHeight; }
    void setSeparatorStyle(SeparatorStyle style);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorColor(const QColor &color);
    void setSeparatorInsetLeft(qreal inset);
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsSelection() const { return m_allowsSelection; }

    // Views above the first section and below the last; the table adopts them.
    void setTableHeaderView(QWidget *view);
    QWidget *tableHeaderView() const { return m_headerView; }
    void setTableFooterView(QWidget *view);
    QWidget *tableFooterView() const { return m_footerView; }

    void reloadData();
    TableViewCell *dequeueReusableCell(const QString &identifier);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    TableViewCell *cellForRow(const IndexPath &indexPath) const; // nullptr when not in sight
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    // In content coordinates.
    IndexPath indexPathForRowAt(const QPointF &contentPoint) const;
    QRectF rectForRow(const IndexPath &indexPath) const;
    QRectF rectForHeader(int section) const;
    QWidget *headerView(int section) const;

    void scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated);

    void selectRow(const IndexPath &indexPath, bool animated = false);
    void deselectRow(const IndexPath &indexPath, bool animated = false);
    IndexPath indexPathForSelectedRow() const { return m_selected; }
    // As a tap on the row: selects it and tells the delegate.
    void tapRow(const IndexPath &indexPath);

    // The section index at the right edge (shown when the data source gives titles).
    QStringList sectionIndexTitles() const { return m_indexTitles; }
    void setSectionIndexColor(const QColor &color);
    // As a tap on entry i of the index: scrolls to its section.
    void tapSectionIndex(int entry);

    // Swipe to delete.
    bool showDeleteConfirmation(const IndexPath &indexPath);
    void hideDeleteConfirmation();
    bool isShowingDeleteConfirmation() const { return m_editingRow.isValid(); }
    IndexPath editingIndexPath() const { return m_editingRow; }
    Button *deleteConfirmationButton() const;

    bool canBeginDrag(const QPointF &pressPos, const QPointF &delta) const override;
    void beginDrag(const QPointF &pressPos) override;
    void dragBy(const QPointF &delta) override;
    void endDrag() override;

    // Called by cells.
    void cellTapped(TableViewCell *cell);

Q_SIGNALS:
    void reloaded();

protected:
    void contentOffsetChanged() override;

private:
    struct Section
    {
        qreal top = 0;
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        QList<qreal> rowTops;
        QList<qreal> rowHeights;
        qreal bottom = 0;
        QPointer<QWidget> header;
        QPointer<QWidget> footer;
    };

    void computeLayout();
    void layoutVisible();
    void enqueue(TableViewCell *cell);
    void placeCell(TableViewCell *cell, const IndexPath &ip);
    void clearHeadersAndFooters();
    void setSwipeOffset(qreal offset);
    void closeSwipe(bool notify);

    Style m_style;
    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    qreal m_rowHeight = 44;
    SeparatorStyle m_separatorStyle = SeparatorSingleLine;
    QColor m_separatorColor = QColor(0xFFC8C7CC);
    qreal m_separatorInset = 15;
    bool m_allowsSelection = true;
    QPointer<QWidget> m_headerView;
    QPointer<QWidget> m_footerView;
    QList<Section> m_sections;
    QHash<IndexPath, QPointer<TableViewCell>> m_visible;
    QHash<QString, QList<QPointer<TableViewCell>>> m_queue;
    IndexPath m_selected;
    QStringList m_indexTitles;
    SectionIndexBar *m_indexBar = nullptr;
    QColor m_indexColor = QColor(0xFF007AFF);

    // Swipe state.
    IndexPath m_editingRow;
    IndexPath m_swipeRow;
    bool m_swiping = false;
    qreal m_swipeOffset = 0;
    QPointer<SwipeDeleteButton> m_deleteButton;
    SwipeShield *m_shield = nullptr;
    bool m_inLayout = false;
};

} // namespace ui
