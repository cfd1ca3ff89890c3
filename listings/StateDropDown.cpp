/*
 * Builds the pager's state drop-down: a dimmed backdrop that holds a fixed table whose rows come
 * from ListingState's tabs. The view is its own data source and delegate, so it answers the row
 * count, the cells and the selection itself. Choosing a row reports the row index to the delegate
 * and then hides the view. A release on the backdrop outside the table hides the view without
 * telling the delegate.
 */
#include "StateDropDown.h"

#include "core/ListingState.h"
#include "screens/Color16.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewTree.h"

#include <QMouseEvent>

namespace {
constexpr int kTabCount = ListingState::Count;
} // namespace

StateDropDown::StateDropDown(const QRectF &frame, QWidget *parent) : ui::View(frame, parent)
{
    QColor backdrop = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
    backdrop.setAlphaF(0.7f);
    setBackgroundColor(backdrop);
    // The table is exactly tall enough for every tab at RowHeight, so scrolling can stay off and
    // all states show at once.
    m_tableview = new ui::TableView(QRectF(0, 0, 320, kTabCount * RowHeight), ui::TableView::Plain, this);
    m_tableview->setObjectName(QStringLiteral("StateDropDownTable"));
    m_tableview->setSeparatorStyle(ui::TableView::SeparatorSingleLine);
    m_tableview->setSeparatorInsetLeft(0);
    m_tableview->setScrollEnabled(false);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->reloadData();
}

QString StateDropDown::titleAt(int index)
{
    return ListingState::atTab(index).name();
}

QString StateDropDown::iconAt(int index)
{
    return ListingState::atTab(index).icon();
}

int StateDropDown::numberOfRows(ui::TableView *, int)
{
    return kTabCount;
}

ui::TableViewCell *StateDropDown::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // Cells are reused under "stateCell", and a new one is made only when none is free.
    ui::TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("stateCell"));
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Default, QStringLiteral("stateCell"));
    cell->setBackgroundColor(colorWithInt(0xfffffbfc));
    cell->textLabel()->setText(titleAt(indexPath.row));
    cell->imageView()->setImageNamed(iconAt(indexPath.row));
    return cell;
}

void StateDropDown::didSelectRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (m_delegate)
        m_delegate->listTableViewSelectedIndex(indexPath.row);
    // The delegate hears the choice before the view hides; with no delegate set, a tap still
    // closes the drop-down.
    ui::setHidden(this, true);
}

void StateDropDown::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from reaching the widgets underneath, so the release comes back
    // to this view.
    event->accept();
}

void StateDropDown::mouseReleaseEvent(QMouseEvent *event)
{
    // A touch that ends on the backdrop, outside the table, closes the drop-down.
    if (!m_tableview->geometry().contains(event->position().toPoint()))
        ui::setHidden(this, true);
    ui::View::mouseReleaseEvent(event);
}
