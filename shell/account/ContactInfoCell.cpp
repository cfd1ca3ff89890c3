/*
 * Builds the contact row, a 320 by 44 cell. Its text field sits hidden at x 80 over the value. The
 * label, value and field use 14-point fonts, and a half-point light grey rule runs along the
 * bottom edge.
 */
#include "ContactInfoCell.h"

#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

ContactInfoCell::ContactInfoCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(style, reuseIdentifier, parent)
{
    resize(320, 44);
    m_textField = new ui::TextField(QRectF(80, 11, 200, 22));
    ui::setHidden(m_textField, true);
    ui::addSubview(this, m_textField);
    textLabel()->setFont(ui::Fonts::system(14));
    if (ui::Label *detail = detailTextLabel())
        detail->setFont(ui::Fonts::system(14));
    m_textField->setFont(ui::Fonts::system(14));
    // The rule is built after the resize, so it lies at y 43 across the full 320 width.
    auto *line = new ui::View(QRectF(0, height() - 1, width(), 0.5));
    line->setBackgroundColor(QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3));
    ui::addSubview(this, line);
}
