#include "DaiShenTableViewCell.h"

#include "core/SubmitJindu.h"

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
    addToolBarButtons({
        {QStringLiteral(" 编辑"), Edit},
        {QStringLiteral(" 删除"), Delete},
    });
}
