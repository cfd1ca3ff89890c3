/*
 * Lists the fixed body colours as table rows, each with a swatch and the colour's name, and hands
 * the tapped colour's name to the callback before popping the view. colorArray is rebuilt on every
 * call. It is the one source for the row count, the drawn cells and the tap, so rows and taps
 * match by index. Cells are reused: cellForRow first removes the views it added before, found by
 * their "colour" object-name prefix, then adds fresh ones.
 */
#include "CarColorViewController.h"

#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

CarColorViewController::CarColorViewController(QObject *parent) : MTableViewController(parent) { }

QList<CarColorViewController::Entry> CarColorViewController::colorArray()
{
    // The last two entries have an invalid QColor and an image name instead; cellForRow draws
    // those swatches with an image view.
    return {
        {QStringLiteral("黑色"), colorWithInt(0xFF525252), {}},
        {QStringLiteral("银灰色"), colorWithInt(0xFFD6D6D6), {}},
        {QStringLiteral("白色"), colorWithInt(0xFFFFFFFF), {}},
        {QStringLiteral("红色"), colorWithInt(0xFFCC0000), {}},
        {QStringLiteral("蓝色"), colorWithInt(0xFF336699), {}},
        {QStringLiteral("深灰色"), colorWithInt(0xFF8F8F8F), {}},
        {QStringLiteral("香槟色"), colorWithInt(0xFFC98C50), {}},
        {QStringLiteral("绿色"), colorWithInt(0xFF155B07), {}},
        {QStringLiteral("黄色"), colorWithInt(0xFFFFCC00), {}},
        {QStringLiteral("橙色"), colorWithInt(0xFFF38010), {}},
        {QStringLiteral("紫色"), colorWithInt(0xFF7139A1), {}},
        {QStringLiteral("咖啡色"), colorWithInt(0xFF552701), {}},
        {QStringLiteral("多彩色"), QColor(), QStringLiteral("duocaiColor")},
        {QStringLiteral("其他"), QColor(), QStringLiteral("qitacolor")},
    };
}

void CarColorViewController::viewDidLoad()
{
    MTableViewController::viewDidLoad();
    QVariantList names;
    for (const Entry &entry : colorArray())
        names.append(entry.title);
    // The base controller gets the titles as its data array, but numberOfRows here still counts
    // colorArray.
    setDataArray(names);
    ListTableViewReloadData();
}

ui::TableViewCell *CarColorViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("colorcell");
    ui::TableViewCell *cell = table->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCell::SelectionNone);
    }
    // The row is drawn afresh each time it shows.
    for (QWidget *child : cell->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only views named with the "colour" prefix are removed, so anything else in contentView
        // stays.
        if (child->objectName().startsWith(QLatin1String("colour")))
            delete child;
    }
    // value() gives a default Entry for a row out of range: empty title and empty pattern, so a
    // plain swatch with no name is drawn.
    const Entry entry = colorArray().value(indexPath.row);
    // A one-pixel separator on the row's last pixel line: y = RowHeight - 1 = 43.
    auto *line = new ui::View(QRectF(0, RowHeight - 1, 320, 1), cell->contentView());
    line->setObjectName(QStringLiteral("colourLine"));
    line->setBackgroundColor(colorWithInt(0xFFC8C8C8));
    ui::View *swatch = nullptr;
    // An empty pattern means a solid swatch filled with the entry's colour.
    if (entry.pattern.isEmpty()) {
        swatch = new ui::View(QRectF(40, 5, 90, 35), cell->contentView());
        swatch->setBackgroundColor(entry.value);
    } else {
        auto *tiled = new ui::ImageView(QRectF(40, 5, 90, 35), cell->contentView());
        tiled->setImageNamed(entry.pattern);
        swatch = tiled;
    }
    swatch->setObjectName(QStringLiteral("colourSwatch"));
    swatch->setBorder(1, colorWithInt(0xFF999999));
    auto *name = new PQLabel(QRectF(170, 5, 80, 34), cell->contentView());
    name->setObjectName(QStringLiteral("colourName"));
    name->setText(entry.title);
    // The views are added to a cell that may already be on screen, so each one is shown
    // explicitly.
    for (QWidget *w :
         {static_cast<QWidget *>(line), static_cast<QWidget *>(swatch), static_cast<QWidget *>(name)})
        w->show();
    return cell;
}

void CarColorViewController::didSelectRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    // A row out of range hands back an empty name.
    const QString colour = colorArray().value(indexPath.row).title;
    if (m_chooseColorBlock) {
        // The callback is called through a copy, so it stays alive even if the call replaces or
        // clears m_chooseColorBlock.
        const ChooseColorBlock block = m_chooseColorBlock;
        block(colour);
    }
    // The view is popped only when it sits in a navigation controller.
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
