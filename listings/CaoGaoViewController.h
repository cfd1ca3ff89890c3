#pragma once

#include "KXTableViewController.h"

// The draft list (state 3): its rows open nothing when tapped; "编辑" and "发布" need no right.
class CaoGaoViewController : public KXTableViewController
{
    Q_OBJECT
public:
    explicit CaoGaoViewController(QObject *parent = nullptr);
    void didSelectRow(ui::TableView *, const ui::IndexPath &) override { }

protected:
    KXTableViewCell *makeCell() override;
    QList<RowRule> rowRules() const override;
};
