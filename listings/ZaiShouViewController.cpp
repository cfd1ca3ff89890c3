/*
 * The on-sale list over the OnSale state. It supplies the on-sale cells, the button rights (Share
 * needs none) and the add and search bar buttons. Add checks the publish right, asks the service
 * behind a loading view, and opens the editor on a new listing only when the service allows it.
 * Search pushes the screen made by the registered factory. When the list leaves the front, it
 * clears the pager's right bar items.
 */
#include "ZaiShouViewController.h"

#include "ZaiShouTableViewCell.h"

#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "screens/ResourceId.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"

ZaiShouViewController::ZaiShouViewController(QObject *parent)
    : KXTableViewController(ListingState::OnSale, parent)
{ }

KXTableViewCell *ZaiShouViewController::makeCell()
{
    return new ZaiShouTableViewCell(CellIdentifier);
}

QList<KXTableViewController::RowRule> ZaiShouViewController::rowRules() const
{
    return {
        {CarListTypeCell::Edit, ResourceId::EditOnSale},
        {CarListTypeCell::Sell, ResourceId::SellOnSale},
        {CarListTypeCell::Share, QString()},
        {CarListTypeCell::Refresh, ResourceId::RefreshListing},
        {CarListTypeCell::EditOutbox, QString()},
    };
}

QList<ui::BarButtonItem *> ZaiShouViewController::makeRightBarItems()
{
    // Each bar button is a 31-point image button whose click calls the given member function on
    // this controller.
    auto button = [this](const QString &image, void (ZaiShouViewController::*action)()) {
        auto *b = new ui::Button;
        b->setFrame(QRectF(0, 0, 31, 31));
        b->setImage(image);
        connect(b, &ui::Button::clicked, this, action);
        return new ui::BarButtonItem(b);
    };
    return {button(QStringLiteral("Ctianjia"), &ZaiShouViewController::addButtonPressed),
            button(QStringLiteral("CSearch"), &ZaiShouViewController::searchButtonPressed)};
}

void ZaiShouViewController::viewWillDisappear(bool animated)
{
    KXTableViewController::viewWillDisappear(animated);
    // The bar items sit on the pager's navigation item, so they are cleared there; with no parent,
    // nothing is cleared.
    if (ui::ViewController *pager = parentViewController())
        pager->navigationItem()->setRightBarButtonItems({});
}

void ZaiShouViewController::addButtonPressed()
{
    if (!QuanXianLeiXing(ResourceId::PublishNewListing, true))
        return;
    const LoadingWait wait = showLoadingView(QStringLiteral("正在查看权限..."), true);
    // The permission check answers later, and the guarded pointer makes the callback do nothing if
    // the controller is gone by then. Either way, the loading view is dismissed first.
    QPointer<ZaiShouViewController> self(this);
    ListingOperations::IsCanPublishCar(
        [self, wait](const Result<void> &allowed) {
            if (!self)
                return;
            self->dismissLoadingView(wait);
            // A refusal shows the service's message as a toast and opens no editor.
            if (!allowed) {
                self->toast(allowed.message());
                return;
            }
            ListingEntries::EditorRequest request;
            request.isNewCar = true;
            self->openEditor(request);
        },
        this);
}

void ZaiShouViewController::searchButtonPressed()
{
    const auto &factory = ListingEntries::instance().search;
    // With no search factory registered, the search button does nothing.
    if (factory)
        push(factory());
}
