#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class TextField;
}

// A row of the contact forms: the row's label, its value, and a text field laid over the value
// for editing (hidden until the form edits).
class ContactInfoCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    ContactInfoCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    ui::TextField *textField() const { return m_textField; }
    void setTextField(ui::TextField *field) { m_textField = field; }

private:
    ui::TextField *m_textField = nullptr;
};
