/*
 * An off-shelf row: the base cell's tool strip gets four buttons in order, Edit, Sell, Relist and
 * Delete, each tagged with its action, and the row's progress is keyed to the Expired state.
 */
#include "XiaJiaTableViewCell.h"

#include "core/ListingState.h"

XiaJiaTableViewCell::XiaJiaTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : CarListTypeCell(reuseIdentifier, parent)
{
    setToolBarSubViews();
}

QString XiaJiaTableViewCell::jinduKey() const
{
    return ListingState(ListingState::Expired).progressKey();
}

void XiaJiaTableViewCell::setToolBarSubViews()
{
    addToolBarButtons({
        {QStringLiteral("编辑"), Edit},
        {QStringLiteral("售出"), Sell},
        {QStringLiteral("上架"), Relist},
        {QStringLiteral("删除"), Delete},
    });
}
