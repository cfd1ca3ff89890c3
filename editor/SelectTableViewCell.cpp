/*
 * Keeps the tick image at the row's right in step with the tick and enable flags; the row draws no
 * selection highlight of its own.
 */
#include "SelectTableViewCell.h"

#include "screens/Color16.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

SelectTableViewCell::SelectTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(style, reuseIdentifier, parent)
{
    m_selectedImageView = new ui::ImageView(QRectF(280, 11, 22, 22), contentView());
    m_selectedImageView->setObjectName(QStringLiteral("selectedImageView"));
    m_selectedImageView->setImageNamed(QStringLiteral("Unchecked"));
    setSelectionStyle(SelectionNone);
    // Applies the enabled look at once: black text on white.
    setEnableSelect(true);
}

void SelectTableViewCell::setIsSelected(bool selected)
{
    m_ticked = selected;
    // The enable flag is read only here, so changing it later leaves the shown mark as it is until
    // the next setIsSelected.
    if (!selected)
        m_selectedImageView->setImageNamed(QStringLiteral("Unchecked"));
    else
        m_selectedImageView->setImageNamed(m_enableSelect ? QStringLiteral("Checked")
                                                          : QStringLiteral("Checked_unEdit"));
}

void SelectTableViewCell::setEnableSelect(bool enable)
{
    m_enableSelect = enable;
    textLabel()->setTextColor(enable ? QColor(Qt::black) : colorWithInt(0xFFB7B7B7));
    setBackgroundColor(enable ? QColor(Qt::white) : colorWithInt(0xFFF4F4F4));
}
