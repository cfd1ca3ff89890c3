#include "DaiShenViewController.h"

#include "DaiShenTableViewCell.h"

#include "core/ListingState.h"
#include "screens/ResourceId.h"

// Fixes this list to the in-review listing state.
DaiShenViewController::DaiShenViewController(QObject *parent)
    : KXTableViewController(ListingState::InReview, parent)
{ }

KXTableViewCell *DaiShenViewController::makeCell()
{
    return new DaiShenTableViewCell(CellIdentifier);
}

// Pairs each row action tag with a resource id; EditOutbox gets an empty one.
QList<KXTableViewController::RowRule> DaiShenViewController::rowRules() const
{
    return {
        {CarListTypeCell::Edit, ResourceId::EditPending},
        {CarListTypeCell::Delete, ResourceId::DeletePending},
        {CarListTypeCell::EditOutbox, QString()},
    };
}
