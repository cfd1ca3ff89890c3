#pragma once

#include "screens/UIBaseViewController.h"

#include "core/AdressListBean.h"

#include <QList>

namespace ui {
class TableView;
}

// The dealership's contacts ("联系人"), loaded from the dealer service when the screen loads
// and again after each save; a row opens the contact, the add button the new-contact form
// while the dealership has fewer than 10.
class ContactsViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    static constexpr int MaxContacts = 10;

    explicit ContactsViewController(QObject *parent = nullptr);

    void loadContacts();
    void addNewContact();

    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    QList<AdressListBeanPtr> contactsArray() const { return m_contactsArray; }
    ui::TableView *infoTableView() const { return m_infoTableView; }

Q_SIGNALS:
    // A load ended (ok: the list was replaced).
    void contactsLoaded(bool ok);

protected:
    void viewDidLoad() override;

private:
    QList<AdressListBeanPtr> m_contactsArray;
    ui::TableView *m_infoTableView = nullptr;
};
