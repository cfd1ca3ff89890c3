/*
 * The off-shelf list over the Expired state. It makes off-shelf cells and pairs each of the four
 * buttons with the resource right it needs; EditOutbox is listed with no right named.
 */
#include "XiaJiaViewController.h"

#include "XiaJiaTableViewCell.h"

#include "core/ListingState.h"
#include "screens/ResourceId.h"

XiaJiaViewController::XiaJiaViewController(QObject *parent)
    : KXTableViewController(ListingState::Expired, parent)
{ }

KXTableViewCell *XiaJiaViewController::makeCell()
{
    return new XiaJiaTableViewCell(CellIdentifier);
}

QList<KXTableViewController::RowRule> XiaJiaViewController::rowRules() const
{
    return {
        {CarListTypeCell::Edit, ResourceId::EditOffShelf},
        {CarListTypeCell::Sell, ResourceId::SellOffShelf},
        {CarListTypeCell::Relist, ResourceId::RelistOffShelf},
        {CarListTypeCell::Delete, ResourceId::DeleteOffShelf},
        {CarListTypeCell::EditOutbox, QString()},
    };
}
