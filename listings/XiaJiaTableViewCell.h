#pragma once

#include "CarListTypeCell.h"

// A row of the off-shelf list: 编辑, 售出, 上架, 删除.
class XiaJiaTableViewCell : public CarListTypeCell
{
    Q_OBJECT
public:
    explicit XiaJiaTableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

protected:
    QString jinduKey() const override;

private:
    void setToolBarSubViews();
};
