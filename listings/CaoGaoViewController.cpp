#include "CaoGaoViewController.h"

#include "CaoGaoTableViewCell.h"

#include "shell/common/ResourceId.h"

CaoGaoViewController::CaoGaoViewController(QObject *parent) : KXTableViewController(3, parent) { }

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
