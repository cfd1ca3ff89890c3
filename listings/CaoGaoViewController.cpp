/*
 * The draft-list controller runs KXTableViewController in the Draft state, creates
 * CaoGaoTableViewCell rows under CellIdentifier and gives a rule to each of five action tags. Only
 * Delete carries a resource id; the other four carry an empty string.
 */
#include "CaoGaoViewController.h"

#include "CaoGaoTableViewCell.h"

#include "core/ListingState.h"
#include "screens/ResourceId.h"

CaoGaoViewController::CaoGaoViewController(QObject *parent)
    : KXTableViewController(ListingState::Draft, parent)
{ }

KXTableViewCell *CaoGaoViewController::makeCell()
{
    return new CaoGaoTableViewCell(CellIdentifier);
}

QList<KXTableViewController::RowRule> CaoGaoViewController::rowRules() const
{
    return {
        {CarListTypeCell::Edit, QString()},
        {CarListTypeCell::Publish, QString()},
        {CarListTypeCell::Delete, ResourceId::DeleteDraft},
        {CarListTypeCell::EditOutbox, QString()},
        {CarListTypeCell::SendAgain, QString()},
    };
}
