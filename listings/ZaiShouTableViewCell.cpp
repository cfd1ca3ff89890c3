/*
 * An on-sale row, also used by the search. It has four tool-strip buttons, Edit, Sell, Share and
 * Refresh. A press on Refresh is recorded as the "refreshCar" analytics event before it is
 * reported like any other button.
 */
#include "ZaiShouTableViewCell.h"

#include "core/ListingState.h"
#include "platform/AnalyticsClient.h"
#include "ui/Button.h"

ZaiShouTableViewCell::ZaiShouTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : CarListTypeCell(reuseIdentifier, parent)
{
    setToolBarSubViews();
}

QString ZaiShouTableViewCell::jinduKey() const
{
    return ListingState(ListingState::OnSale).progressKey();
}

void ZaiShouTableViewCell::setToolBarSubViews()
{
    addToolBarButtons({
        {QStringLiteral("编辑"), Edit},
        {QStringLiteral("售出"), Sell},
        {QStringLiteral("分享"), Share},
        {QStringLiteral("刷新"), Refresh},
    });
}

void ZaiShouTableViewCell::toolBarButtonPressed(ui::Button *button)
{
    if (button->tag() == Refresh)
        AnalyticsClient::instance()->event(QStringLiteral("refreshCar"));
    // Every button reaches report(); only Refresh also records the event.
    report(button);
}
