#pragma once

#include "CarListTypeCell.h"

class PaomaLabel;
namespace ui {
class ImageView;
}

// A row of the problem list: the service's reason with "编辑" and " 删除" (the list hides "编辑"
// unless the listing's DadiStatus is 6).
class WenTiTableViewCell : public CarListTypeCell
{
    Q_OBJECT
public:
    explicit WenTiTableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);
    // The service's note on what is wrong with the listing, scrolling when it is long.
    void setReason(const QString &reason);
    ui::Button *button_Edit() const { return m_buttonEdit; }
    ui::Button *button_delete() const { return m_buttonDelete; }
    PaomaLabel *Label_reason() const { return m_labelReason; }

protected:
    QString jinduKey() const override;

private:
    void setToolBarSubViews();
    ui::ImageView *m_pointImageView = nullptr;
    PaomaLabel *m_labelReason = nullptr;
    ui::Button *m_buttonEdit = nullptr;
    ui::Button *m_buttonDelete = nullptr;
};
