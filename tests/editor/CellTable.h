#pragma once

// A table of listing-form cells on a shown phone window: each row is one cell, made by the test,
// with the row height the form gives it.
#include "tests/support/PhoneFixture.h"

#include "editor/CarInfoEditCell.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

#include <QList>

class CellTable : public ui::TableViewDataSource, public ui::TableViewDelegate
{
public:
    CellTable()
    {
        auto *screen = new ui::ViewController;
        phone.window->setRootViewController(screen);
        table = new ui::TableView(QRectF(0, 64, 320, 504), ui::TableView::Plain, screen->view());
        table->setSeparatorStyle(ui::TableView::SeparatorNone);
        table->setBackgroundColor(QColor(0xFFEFEFF4));
        table->setDataSource(this);
        table->setDelegate(this);
        table->show();
    }

    // Adds a row; the table owns the cell once shown.
    CarInfoEditCell *add(int style, qreal height = 44)
    {
        auto *cell = new CarInfoEditCell(style, QStringLiteral("row%1").arg(cells.size()));
        cells.append(cell);
        heights.append(height);
        return cell;
    }
    void reload()
    {
        table->reloadData();
        QCoreApplication::processEvents();
    }

    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRows(ui::TableView *, int) override { return int(cells.size()); }
    ui::TableViewCell *cellForRow(ui::TableView *, const ui::IndexPath &ip) override
    {
        return cells.at(ip.row);
    }
    qreal heightForRow(ui::TableView *, const ui::IndexPath &ip) override { return heights.at(ip.row); }

    PhoneFixture phone;
    ui::TableView *table = nullptr;
    QList<CarInfoEditCell *> cells;
    QList<qreal> heights;
};
