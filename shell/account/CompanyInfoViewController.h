#pragma once

#include "screens/UIBaseViewController.h"

#include <QStringList>

namespace ui {
class TableView;
}

// The dealership's company information ("公司信息"), read-only, from the record the last
// sign-in stored: section "基本信息" with eight labelled values and section "公司简介" with the
// introduction ("无" when there is none). Long values wrap and their rows grow.
class CompanyInfoViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    explicit CompanyInfoViewController(QObject *parent = nullptr);

    int numberOfSections(ui::TableView *table) override;
    int numberOfRows(ui::TableView *table, int section) override;
    QString titleForHeader(ui::TableView *table, int section) override;
    qreal heightForHeader(ui::TableView *table, int section) override;
    qreal heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    // An empty hook run at the end of loading.
    void loadCompanyInfo() { }

    QStringList titleArray() const { return m_titleArray; }
    QStringList dataArray() const { return m_dataArray; }
    QString jianjieStr() const { return m_jianjieStr; }
    ui::TableView *infoTableView() const { return m_infoTableView; }

protected:
    void viewDidLoad() override;

private:
    QStringList m_titleArray;
    QStringList m_dataArray;
    QString m_jianjieStr;
    ui::TableView *m_infoTableView = nullptr;
};
