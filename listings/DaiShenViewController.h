#pragma once

#include "KXTableViewController.h"

// The pending-review list (state 6): its rows open nothing when tapped.
class DaiShenViewController : public KXTableViewController
{
    Q_OBJECT
public:
    explicit DaiShenViewController(QObject *parent = nullptr);
    void didSelectRow(ui::TableView *, const ui::IndexPath &) override { }

protected:
    KXTableViewCell *makeCell() override;
    QList<RowRule> rowRules() const override;
};
