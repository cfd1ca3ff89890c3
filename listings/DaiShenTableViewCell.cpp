/*
 * A row of the pending-review list: two tool-bar buttons tagged Edit and Delete, and upload
 * progress read under the in-review state's progress key.
 */
#include "DaiShenTableViewCell.h"

#include "core/ListingState.h"

DaiShenTableViewCell::DaiShenTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : CarListTypeCell(reuseIdentifier, parent)
{
    setToolBarSubViews();
}

QString DaiShenTableViewCell::jinduKey() const
{
    return ListingState(ListingState::InReview).progressKey();
}

void DaiShenTableViewCell::setToolBarSubViews()
{
    addToolBarButtons({
        {QStringLiteral(" 编辑"), Edit},
        {QStringLiteral(" 删除"), Delete},
    });
}
