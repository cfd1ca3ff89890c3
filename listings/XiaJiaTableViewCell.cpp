#include "XiaJiaTableViewCell.h"

#include "core/SubmitJindu.h"
#include "platform/ui/Button.h"

XiaJiaTableViewCell::XiaJiaTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : CarListTypeCell(reuseIdentifier, parent)
{
    setToolBarSubViews();
}

QString XiaJiaTableViewCell::jinduKey() const
{
    return SubmitJindu::XiajiaKey;
}

void XiaJiaTableViewCell::setToolBarSubViews()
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
        ui::Button *button = toolBarButton(QStringLiteral("上架"), Relist, QRectF());
        connect(button, &ui::Button::clicked, this, [this, button] { report(button); });
        buttons.append(button);
    }
    {
        ui::Button *button = toolBarButton(QStringLiteral("删除"), Delete, QRectF());
        connect(button, &ui::Button::clicked, this, [this, button] { report(button); });
        buttons.append(button);
    }
    layOutEvenly(buttons);
}
