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
    addToolBarButtons({
        {QStringLiteral("编辑"), Edit},
        {QStringLiteral("发布"), Publish},
        {QStringLiteral("删除"), Delete},
    });
}

void CaoGaoTableViewCell::reSubmit()
{
    ui::Button button;
    button.setTag(SendAgain);
    report(&button);
}
