/*
 * The sold list over the Sold state: it uses plain KXTableViewCell rows, and a tap opens that
 * listing's detail in the Sold state.
 */
#include "YiShouViewController.h"

#include "core/ListingState.h"
#include "ui/TableView.h"

YiShouViewController::YiShouViewController(QObject *parent)
    : KXTableViewController(ListingState::Sold, parent)
{ }

KXTableViewCell *YiShouViewController::makeCell()
{
    return new KXTableViewCell(CellIdentifier);
}

void YiShouViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const CarListBeanPtr row = carListArray().value(indexPath.row);
    if (!row)
        return;
    // When no KXTableViewCell is found for the row, the detail opens with an empty image instead
    // of the row's shown picture.
    auto *cell = qobject_cast<KXTableViewCell *>(table->cellForRow(indexPath));
    openDetail(row, cell ? cell->shownImage() : QImage(), ListingState::Sold);
}
