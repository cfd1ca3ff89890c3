#pragma once

#include "screens/UIBaseViewController.h"

#include "core/AccountContentBean.h"

#include <QStringList>

namespace ui {
class Button;
class TableView;
} // namespace ui

// The dealer's account page ("账户管理"), pushed by the home screen's header: the dealership's
// full name as the table's header, the rows "联系人", "公司信息" and "最新活动", and the
// sign-out button. It sends no request.
//
// Sign-out dismisses the signed-in stack (the sign-in screen shows again), then shows
// "成功退出登录" and emits signedOut(); nothing stored is cleared, so the next start signs in
// by itself.
class AccountInfoViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    enum Row { ContactsRow = 0, CompanyRow = 1, LatestActivityRow = 2 };

    explicit AccountInfoViewController(QObject *parent = nullptr);

    void viewWillAppear(bool animated) override;

    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForHeader(ui::TableView *table, int section) override;
    QWidget *viewForHeader(ui::TableView *table, int section) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void logoutButtonPressed();

    // The image of the latest-activity row for what is stored now: "new_act1" while the stored
    // advertisement is new to the dealer, else "new_act".
    static QString latestActivityImage();

    ui::TableView *infoTableView() const { return m_infoTableView; }
    ui::Button *logOutButton() const { return m_logOutButton; }
    AccountContentBeanPtr bean() const { return m_bean; }

Q_SIGNALS:
    // The dealer signed out: the signed-in stack has gone.
    void signedOut();

protected:
    void viewDidLoad() override;

private:
    qreal headerNameHeight() const;

    QStringList m_tableviewTitleArray;
    ui::TableView *m_infoTableView = nullptr;
    ui::Button *m_logOutButton = nullptr;
    AccountContentBeanPtr m_bean;
};
