/*
 * Declares the off-shelf list over the Expired state, which gives its own failure text for a sale
 * that does not go through.
 */
#pragma once

#include "KXTableViewController.h"

// The off-shelf list (state 2, titled "过期").
class XiaJiaViewController : public KXTableViewController
{
    Q_OBJECT
public:
    explicit XiaJiaViewController(QObject *parent = nullptr);

protected:
    QString sellFailureText() const override { return QStringLiteral("售出失败"); }

protected:
    KXTableViewCell *makeCell() override;
    QList<RowRule> rowRules() const override;
};
