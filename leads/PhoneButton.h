#pragma once

#include "ui/Button.h"

#include <QPointer>

#include "screens/PaomaLabel.h"
#include "ui/ImageView.h"

// The call button of a lead row: a phone icon over the contact's name, which scrolls as a
// marquee when it is wider than the button. It has an enabled look (orange) and a disabled one
// (grey); whether pressing may dial is canCallPhone(), settled by the row.
class PhoneButton : public ui::Button
{
    Q_OBJECT
public:
    static constexpr quint32 EnabledColor = 0xffe69024;
    static constexpr quint32 DisabledColor = 0xffd9d7d7;

    explicit PhoneButton(const QRectF &frame, QWidget *parent = nullptr);

    // Builds the icon and the name label for the button's current size.
    void initSubviews();

    bool canCallPhone() const { return m_canCallPhone; }
    void setCanCallPhone(bool can);

    ui::ImageView *phoneImageView() const { return m_phoneImageView; }
    PaomaLabel *nameLabel() const { return m_nameLabel; }

private:
    QPointer<ui::ImageView> m_phoneImageView;
    QPointer<PaomaLabel> m_nameLabel;
    bool m_canCallPhone = false;
};
