#include "ZaiShouTableViewCell.h"

#include "core/SubmitJindu.h"
#include "platform/AnalyticsClient.h"
#include "platform/ui/Button.h"

ZaiShouTableViewCell::ZaiShouTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : CarListTypeCell(reuseIdentifier, parent)
{
    setToolBarSubViews();
}

QString ZaiShouTableViewCell::jinduKey() const
{
    return SubmitJindu::ZaishouKey;
}

void ZaiShouTableViewCell::setToolBarSubViews()
{
    QList<ui::Button *> buttons;
    {
        ui::Button *button = toolBarButton(QStringLiteral("编辑"), Edit, QRectF());
        connect(button, &ui::Button::clicked, this, [this, button] { report(button); });
        buttons.append(button);
    }
    {
        ui::Button *button = toolBarButton(QStringLiteral("售出"), Sell, QRectF());
        connect(button, &ui::Button::clicked, this, [this, button] { report(button); });
        buttons.append(button);
    }
    {
        ui::Button *button = toolBarButton(QStringLiteral("分享"), Share, QRectF());
        connect(button, &ui::Button::clicked, this, [this, button] { report(button); });
        buttons.append(button);
    }
    {
        ui::Button *button = toolBarButton(QStringLiteral("刷新"), Refresh, QRectF());
        connect(button, &ui::Button::clicked, this, [this, button] {
            AnalyticsClient::instance()->event(QStringLiteral("refreshCar"));
            report(button);
        });
        buttons.append(button);
    }
    layOutEvenly(buttons);
}
