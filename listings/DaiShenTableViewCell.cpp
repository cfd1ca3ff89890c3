#include "DaiShenTableViewCell.h"

#include "core/SubmitJindu.h"
#include "platform/ui/Button.h"

DaiShenTableViewCell::DaiShenTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : CarListTypeCell(reuseIdentifier, parent)
{
    setToolBarSubViews();
}

QString DaiShenTableViewCell::jinduKey() const
{
    return SubmitJindu::DaishenKey;
}

void DaiShenTableViewCell::setToolBarSubViews()
{
    QList<ui::Button *> buttons;
    {
        ui::Button *button = toolBarButton(QStringLiteral(" 编辑"), Edit, QRectF());
        connect(button, &ui::Button::clicked, this, [this, button] { report(button); });
        buttons.append(button);
    }
    {
        ui::Button *button = toolBarButton(QStringLiteral(" 删除"), Delete, QRectF());
        connect(button, &ui::Button::clicked, this, [this, button] { report(button); });
        buttons.append(button);
    }
    layOutEvenly(buttons);
}
