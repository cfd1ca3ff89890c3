/*
 * The problem list over the Problem state. The base controller loads the rows, and this class adds
 * the problem cells, the right each button needs, the row's reason and when Edit shows.
 */
#include "WenTiViewController.h"

#include "WenTiTableViewCell.h"

#include "core/ListingState.h"
#include "screens/ResourceId.h"

WenTiViewController::WenTiViewController(QObject *parent)
    : KXTableViewController(ListingState::Problem, parent)
{ }

KXTableViewCell *WenTiViewController::makeCell()
{
    return new WenTiTableViewCell(CellIdentifier);
}

// Each rule pairs a button tag with the resource right it needs; EditOutbox has an empty id, so no
// right is named for it.
QList<KXTableViewController::RowRule> WenTiViewController::rowRules() const
{
    return {
        {CarListTypeCell::Edit, ResourceId::EditProblem},
        {CarListTypeCell::Delete, ResourceId::DeleteProblem},
        {CarListTypeCell::EditOutbox, QString()},
    };
}

void WenTiViewController::configureCell(KXTableViewCell *cell, const CarListBeanPtr &row)
{
    KXTableViewController::configureCell(cell, row);
    auto *problemCell = static_cast<WenTiTableViewCell *>(cell);
    problemCell->setReason(row ? row->DadiMsg() : QString());
    // Edit shows only when DadiStatus, trimmed and read as a number, equals InReview. A missing
    // row, or a status that is not a number (toInt gives 0), hides it.
    problemCell->button_Edit()->setHidden(!row ||
                                          row->DadiStatus().trimmed().toInt() != ListingState::InReview);
}
