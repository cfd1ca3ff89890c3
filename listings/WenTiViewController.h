#pragma once

#include "KXTableViewController.h"

// The problem list (state 5): each row shows the service's reason; "编辑" only for a listing whose DadiStatus is 6.
class WenTiViewController : public KXTableViewController
{
    Q_OBJECT
public:
    explicit WenTiViewController(QObject *parent = nullptr);

protected:
    void configureCell(KXTableViewCell *cell, const CarListBeanPtr &row) override;

protected:
    KXTableViewCell *makeCell() override;
    QList<RowRule> rowRules() const override;
};
