#pragma once

#include "screens/UIBaseViewController.h"

#include "core/AdressListBean.h"

#include <QStringList>

#include <functional>

namespace ui {
class TableView;
}
class ContactInfoCell;

// One contact: its name, mobile number and WeChat account, shown ("无" for a value it does not
// have) and edited in place. "编辑" (with the contacts right) turns the rows into fields,
// "取消" drops what was typed, "完成" checks and saves. The dealer edits a copy: the shown
// record, which the list shares, changes only once the dealer service has taken the change. After
// a save whose answer was lost the screen says that the result is unknown and stays with the
// typing, and the list loads what the service holds.
class ContactInfoViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    explicit ContactInfoViewController(const AdressListBeanPtr &contactInfo, QObject *parent = nullptr);

    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void editContactInfo();
    void cancelButtonPressed();
    void back() override;
    void doneButtonPressed();
    // Called after a successful save or one whose answer was lost (the list reloads itself).
    void editContactFinish(std::function<void()> finish) { m_editContactFinishBlock = std::move(finish); }

    AdressListBeanPtr contactInfo() const { return m_contactInfo; }
    bool isEditing() const { return m_isEditing; }
    ui::TableView *infoTableView() const { return m_infoTableView; }
    ContactInfoCell *cellAt(int row) const;

Q_SIGNALS:
    // A save ended: ok, and the message shown.
    void saveFinished(bool ok, const QString &message);

protected:
    void viewDidLoad() override;

private:
    std::function<void()> m_editContactFinishBlock;
    QStringList m_titleArray;
    ui::TableView *m_infoTableView = nullptr;
    AdressListBeanPtr m_contactInfo;
    bool m_isEditing = false;
};
