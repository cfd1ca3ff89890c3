#pragma once

#include "screens/UIBaseViewController.h"

#include <QStringList>

#include <functional>

namespace ui {
class TableView;
}
class ContactInfoCell;

// The new-contact form ("新建联系人"), presented modally in a stack of its own: three empty
// fields (name, mobile number, WeChat account), "取消" and "完成". A saved contact is created
// on the dealer service; the form then leaves and the list reloads. So it does after a save
// whose answer was lost (the contact may be stored), saying that the result is unknown.
class NewContactViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    explicit NewContactViewController(QObject *parent = nullptr);

    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void cancelButtonPressed();
    void doneButtonPressed();
    // Called after a successful save or one whose answer was lost (the list reloads itself).
    void addContactFinish(std::function<void()> finish) { m_addContactFinishBlock = std::move(finish); }

    ui::TableView *infoTableView() const { return m_infoTableView; }
    ContactInfoCell *cellAt(int row) const;

Q_SIGNALS:
    // A save ended: ok, and the message shown.
    void saveFinished(bool ok, const QString &message);

protected:
    void viewDidLoad() override;
    void setBackButton() override;

private:
    std::function<void()> m_addContactFinishBlock;
    QStringList m_titleArray;
    ui::TableView *m_infoTableView = nullptr;
};
