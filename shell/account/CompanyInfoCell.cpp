#include "CompanyInfoCell.h"

#include "screens/PQLabel.h"

#include "ui/Fonts.h"
#include "ui/ViewTree.h"

CompanyInfoCell::CompanyInfoCell(Style style, const QString &reuseIdentifier, qreal width, QWidget *parent)
    : ui::TableViewCell(style, reuseIdentifier, parent)
{
    resize(320, 44);
    m_dataLabel = new PQLabel(QRectF(310 - width, 0, width, 44));
    m_dataLabel->setNumberOfLines(0);
    m_dataLabel->setFont(ui::Fonts::system(14));
    m_dataLabel->setTextColor(Qt::black);
    ui::addSubview(contentView(), m_dataLabel);
    setSelectionStyle(SelectionNone);
}
