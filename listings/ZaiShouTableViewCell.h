#pragma once

#include "CarListTypeCell.h"

// A row of the on-sale list and of the search: 编辑, 售出, 分享, 刷新.
class ZaiShouTableViewCell : public CarListTypeCell
{
    Q_OBJECT
public:
    explicit ZaiShouTableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

protected:
    QString jinduKey() const override;
    // A refresh is counted for the usage figures before it goes to the list.
    void toolBarButtonPressed(ui::Button *button) override;

private:
    void setToolBarSubViews();
};
