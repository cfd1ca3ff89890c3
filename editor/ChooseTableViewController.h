#pragma once

#include "screens/MTableViewController.h"
#include "screens/PQLabel.h"

#include <QPointer>

// The base of the multiple-choice lists: the table ends 44 points higher and the confirm bar
// "确定" fills the space below it; a tap on the bar calls footerViewSelected. Rows are 44 high.
class ChooseTableViewController : public MTableViewController
{
    Q_OBJECT
public:
    static constexpr qreal RowHeight = 44;
    static const QString CellIdentifier; // "cellname"

    explicit ChooseTableViewController(QObject *parent = nullptr);

    PQLabel *confirmBar() const { return m_confirmBar; }
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override { return RowHeight; }

    // The confirm bar's action.
    virtual void footerViewSelected() { }

protected:
    void viewDidLoad() override;

private:
    QPointer<PQLabel> m_confirmBar;
};
