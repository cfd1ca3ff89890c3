#pragma once

#include "CarListTypeCell.h"

// A row of the draft list: 编辑, 发布, 删除.
class CaoGaoTableViewCell : public CarListTypeCell
{
    Q_OBJECT
public:
    explicit CaoGaoTableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);
    // Drafts are queued by the list: both send buttons report tag 20008 and change nothing here.
    void reSubmit() override;

protected:
    QString jinduKey() const override;

private:
    void setToolBarSubViews();
};
