#pragma once

#include "KXTableViewController.h"

// The on-sale list (state 1), with the add and search buttons on the pager's bar while it is in front.
class ZaiShouViewController : public KXTableViewController
{
    Q_OBJECT
public:
    explicit ZaiShouViewController(QObject *parent = nullptr);
    // Add: the right to publish, then the service's permission, then the editor on a new listing.
    void addButtonPressed();
    void searchButtonPressed();
    void viewWillDisappear(bool animated) override;

protected:
    QList<ui::BarButtonItem *> makeRightBarItems() override;

protected:
    KXTableViewCell *makeCell() override;
    QList<RowRule> rowRules() const override;
};
