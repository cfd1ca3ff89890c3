#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
}

// A row with a tick mark at its right: "Checked" when ticked, "Checked_unEdit" when ticked but
// not to be changed, "Unchecked" otherwise. A row that may not be changed shows grey text on
// a grey ground. Set EnableSelect before the tick: the mark follows the flag of that moment.
class SelectTableViewCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    explicit SelectTableViewCell(Style style = Default, const QString &reuseIdentifier = QString(),
                                 QWidget *parent = nullptr);

    void setIsSelected(bool selected);
    bool ticked() const { return m_ticked; }
    void setEnableSelect(bool enable);
    bool EnableSelect() const { return m_enableSelect; }
    ui::ImageView *selectedImageView() const { return m_selectedImageView; }

private:
    ui::ImageView *m_selectedImageView = nullptr;
    bool m_ticked = false;
    bool m_enableSelect = true;
};
