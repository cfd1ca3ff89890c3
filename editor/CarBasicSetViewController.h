#pragma once

#include "ChooseTableViewController.h"
#include "core/BasicSetBean.h"

#include <QList>

#include <functional>

// The configuration of a listing's model: one tick row per feature. Works on copies of the
// listing's items (or, when it has none, on the model's features from the dealer service);
// "确定" hands back every item with its CCStatus "1" or "0".
class CarBasicSetViewController : public ChooseTableViewController
{
    Q_OBJECT
public:
    using ChooseBasicSetBlock = std::function<void(const QList<BasicSetBeanPtr> &items)>;

    CarBasicSetViewController(const QString &chexingID, const QList<BasicSetBeanPtr> &basicArray,
                              QObject *parent = nullptr);

    void chooseBasicSet(ChooseBasicSetBlock block) { m_chooseBasicSetBlock = std::move(block); }
    QString chexingID() const { return m_chexingID; }
    QList<BasicSetBeanPtr> items() const { return m_items; }

    int numberOfRows(ui::TableView *, int) override { return int(m_items.size()); }
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void footerViewSelected() override;

protected:
    void viewDidLoad() override;

private:
    void showItems(const QList<BasicSetBeanPtr> &items);

    QString m_chexingID;
    QList<BasicSetBeanPtr> m_items;
    ChooseBasicSetBlock m_chooseBasicSetBlock;
};
