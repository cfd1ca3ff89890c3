#pragma once

#include "KXTableViewController.h"

// The sold list (state 4): plain rows without buttons; a tap on any row opens its detail.
class YiShouViewController : public KXTableViewController
{
    Q_OBJECT
public:
    explicit YiShouViewController(QObject *parent = nullptr);
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    qreal rowHeight() const override { return KXTableViewCell::PlainRowHeight; }
    KXTableViewCell *makeCell() override;
};
