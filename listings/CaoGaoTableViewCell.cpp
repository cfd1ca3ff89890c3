#include "CaoGaoTableViewCell.h"

#include "core/SubmitJindu.h"
#include "platform/ui/Button.h"

CaoGaoTableViewCell::CaoGaoTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : CarListTypeCell(reuseIdentifier, parent)
{
    setToolBarSubViews();
}

QString CaoGaoTableViewCell::jinduKey() const
{
    return SubmitJindu::CaogaoKey;
}

void CaoGaoTableViewCell::setToolBarSubViews()
{
    QList<ui::Button *> buttons;
    {
        ui::Button *button = toolBarButton(QStringLiteral("编辑"), Edit, QRectF());
        connect(button, &ui::Button::clicked, this, [this, button] { report(button); });
        buttons.append(button);
    }
    {
        ui::Button *button = toolBarButton(QStringLiteral("发布"), Publish, QRectF());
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

void CaoGaoTableViewCell::reSubmit()
{
    ui::Button button;
    button.setTag(SendAgain);
    report(&button);
}
