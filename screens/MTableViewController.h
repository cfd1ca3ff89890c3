#pragma once

#include "UIBaseViewController.h"

#include <QPointer>
#include <QVariantList>

#include "ui/TableView.h"
#include "ui/View.h"

// A list screen: one plain, full-screen table (clear, no separators) with this screen as data
// source and delegate, the rows in dataArray, and the empty-state placeholder.
class MTableViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    // NoInfoViewType.
    enum NoInfoViewType { NoInfoNone = 0, NoInfoNothingFound = 1, NoInfoNetworkFailure = 2 };

    explicit MTableViewController(QObject *parent = nullptr);

    ui::TableView *ListTableView() const { return m_table; }
    void setListTableView(ui::TableView *table) { m_table = table; }
    QVariantList dataArray() const { return m_dataArray; }
    QVariantList &rows() { return m_dataArray; }
    void setDataArray(const QVariantList &rows) { m_dataArray = rows; }

    // With no rows the nothing-found placeholder shows and the table hides; otherwise the
    // placeholder goes and the table shows and reloads.
    void ListTableViewReloadData();
    // Replaces the placeholder: 0 none, 1 nothing found, 2 network failure, other kinds an empty one.
    void noInfoViewInit(int kind);
    // How the placeholder lies. Behind the table (the default), a clear table shows it. Over the
    // table, touches and drags go through it to the table beneath, whose pull-to-refresh and
    // footer stay reachable.
    enum class PlaceholderPlacement { BehindTable, OverTable };
    void setPlaceholderPlacement(PlaceholderPlacement placement) { m_placement = placement; }
    // The placeholder's text sits right under its picture, or, with a band (> 0), that many
    // points down whatever the picture's size.
    void setPlaceholderPictureBand(qreal height) { m_pictureBand = height; }
    ui::View *noInfoView() const { return m_noInfoView; }

    int numberOfRows(ui::TableView *, int) override { return int(m_dataArray.size()); }

protected:
    void viewDidLoad() override;

private:
    QPointer<ui::TableView> m_table;
    QPointer<ui::View> m_noInfoView;
    QVariantList m_dataArray;
    PlaceholderPlacement m_placement = PlaceholderPlacement::BehindTable;
    qreal m_pictureBand = 0;
};
