#pragma once

#include "screens/MTableViewController.h"

#include <QColor>
#include <QList>

#include <functional>

// The body colour list: fourteen fixed colours with their swatches. A tap hands the colour's
// name back and returns at once.
class CarColorViewController : public MTableViewController
{
    Q_OBJECT
public:
    struct Entry
    {
        QString title; // the name handed back
        QColor value; // the swatch; invalid for the two patterned swatches
        QString pattern; // image tiled as the swatch of those two
    };
    using ChooseColorBlock = std::function<void(const QString &colour)>;
    static constexpr qreal RowHeight = 44;

    explicit CarColorViewController(QObject *parent = nullptr);

    void chooseColor(ChooseColorBlock block) { m_chooseColorBlock = std::move(block); }
    static QList<Entry> colorArray();

    int numberOfRows(ui::TableView *, int) override { return int(colorArray().size()); }
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override { return RowHeight; }
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    ChooseColorBlock m_chooseColorBlock;
};
