/*
 * Lets the user tick and untick the configuration items of a model. Items passed in are copied and
 * shown at once; with none, they are fetched by the model id behind a loading view. A tap toggles
 * CCStatus between "1" and "0" on the held items, and the footer hands the whole list to the
 * choose block before popping the screen.
 */
#include "CarBasicSetViewController.h"

#include "SelectTableViewCell.h"
#include "core/ListingOperations.h"
#include "screens/Toast.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

#include <QPointer>

CarBasicSetViewController::CarBasicSetViewController(const QString &chexingID,
                                                     const QList<BasicSetBeanPtr> &basicArray,
                                                     QObject *parent)
    : ChooseTableViewController(parent), m_chexingID(chexingID)
{
    // Copies: the listing's own items change only through the result.
    for (const BasicSetBeanPtr &item : basicArray) {
        // Null items are dropped, so the rows hold only copies.
        if (item)
            m_items.append(item->copyWithZone());
    }
}

void CarBasicSetViewController::viewDidLoad()
{
    ChooseTableViewController::viewDidLoad();
    // A non-empty list skips the fetch. An empty one, even one passed in on purpose, always loads
    // from the service.
    if (!m_items.isEmpty()) {
        showItems(m_items);
        return;
    }
    const LoadingWait wait = showLoadingView(QStringLiteral("获取配置列表中"), true);
    // The QPointer lets the callback return early if the controller was destroyed before the
    // reply.
    QPointer<CarBasicSetViewController> self(this);
    ListingOperations::GetCtconfig(
        m_chexingID,
        [self, wait](const Result<QList<BasicSetBeanPtr>> &result) {
            if (!self)
                return;
            self->dismissLoadingView(wait);
            if (!result) {
                Toast::makeToast(self->view(), QStringLiteral("获取配置列表失败"));
                self->noInfoViewInit(NoInfoNetworkFailure);
                // On failure the table is hidden and the network-failure no-info view is shown in
                // its place.
                self->ListTableView()->hide();
                return;
            }
            self->showItems(result.value());
        },
        this);
}

void CarBasicSetViewController::showItems(const QList<BasicSetBeanPtr> &items)
{
    m_items = items;
    QVariantList rows;
    for (const BasicSetBeanPtr &item : items)
        rows.append(item->CCName());
    // Only the names go to the base class's data array; cellForRow reads the tick state from
    // m_items.
    setDataArray(rows);
    ListTableViewReloadData();
}

ui::TableViewCell *CarBasicSetViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<SelectTableViewCell *>(table->dequeueReusableCell(CellIdentifier));
    if (!cell)
        cell = new SelectTableViewCell(ui::TableViewCell::Default, CellIdentifier);
    const BasicSetBeanPtr item = m_items.value(indexPath.row);
    cell->textLabel()->setText(item ? item->CCName() : QString());
    // A row shows as ticked only when CCStatus is exactly "1"; any other value shows unticked.
    cell->setIsSelected(item && item->CCStatus() == QLatin1String("1"));
    return cell;
}

void CarBasicSetViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const BasicSetBeanPtr item = m_items.value(indexPath.row);
    if (!item)
        return;
    const bool ticked = item->CCStatus() == QLatin1String("1");
    // Changes the held item itself, so the footer's block receives the change. Any value other
    // than "1" becomes "1". The visible cell, if there is one, is updated directly instead of
    // reloading the table.
    item->setCCStatus(ticked ? QStringLiteral("0") : QStringLiteral("1"));
    if (auto *cell = static_cast<SelectTableViewCell *>(table->cellForRow(indexPath)))
        cell->setIsSelected(!ticked);
}

void CarBasicSetViewController::footerViewSelected()
{
    if (m_chooseBasicSetBlock) {
        // The block is copied before the call, so it stays valid even if the call replaces
        // m_chooseBasicSetBlock.
        const ChooseBasicSetBlock block = m_chooseBasicSetBlock;
        block(m_items);
    }
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
