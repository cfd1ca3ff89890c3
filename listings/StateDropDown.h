#pragma once

#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/View.h"

namespace ui {
class TableView;
}

// Told which state the dealer chose in the pager's drop-down.
class StateDropDownDelegate
{
public:
    virtual ~StateDropDownDelegate() = default;
    virtual void listTableViewSelectedIndex(int index) = 0;
};

// The pager's drop-down of the six listing states: a dimmed backdrop over the whole pager with
// a table of six 44-point rows at the top. Choosing a row tells the delegate and hides the
// drop-down; a touch on the backdrop only hides it.
class StateDropDown : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 44;

    explicit StateDropDown(const QRectF &frame, QWidget *parent = nullptr);

    void setDelegate(StateDropDownDelegate *delegate) { m_delegate = delegate; }
    ui::TableView *tableview() const { return m_tableview; }

    // Titles and icons of the pager's tabs, in tab order.
    static QString titleAt(int index);
    static QString iconAt(int index);

    int numberOfRows(ui::TableView *, int) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override { return RowHeight; }
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ui::TableView *m_tableview = nullptr;
    StateDropDownDelegate *m_delegate = nullptr;
};
