#pragma once

#include "CarListTypeCell.h"

// A row of the pending-review list: " 编辑", " 删除".
class DaiShenTableViewCell : public CarListTypeCell
{
    Q_OBJECT
public:
    explicit DaiShenTableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

protected:
    QString jinduKey() const override;

private:
    void setToolBarSubViews();
};
