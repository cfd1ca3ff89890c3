#pragma once

#include "ChooseTableViewController.h"
#include "core/AdressListBean.h"

#include <QList>

#include <functional>

// The listing's contacts: the dealership's contacts, at most two of them ticked. The two slots
// id_1 and id_2 hold the chosen contact ids; "确定" hands back the contacts of the first slot,
// then of the second. When the list arrives, a slot whose contact is not among it (removed on
// the service since it was chosen) is emptied.
class ChooseLinkManViewController : public ChooseTableViewController
{
    Q_OBJECT
public:
    using ChooseLinkManBlock = std::function<void(const QList<AdressListBeanPtr> &contacts)>;

    ChooseLinkManViewController(const QString &firstLinkManId, const QString &secondLinkManId,
                                QObject *parent = nullptr);

    void chooseLinkMan(ChooseLinkManBlock block) { m_chooseLinkManBlock = std::move(block); }
    QString id_1() const { return m_id1; }
    QString id_2() const { return m_id2; }
    AdressListBeanPtr contactAt(int row) const;

    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void footerViewSelected() override;

protected:
    void viewDidLoad() override;

private:
    QString m_id1;
    QString m_id2;
    ChooseLinkManBlock m_chooseLinkManBlock;
};
