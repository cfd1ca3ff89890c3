/*
 * Builds and recolours a lead row's call button: a centred phone icon above a marquee name label,
 * both ignoring touches so presses reach the button. initSubviews() lays them out for the current
 * size. setCanCallPhone() swaps the icon and the name colour between the enabled and disabled
 * looks.
 */
#include "PhoneButton.h"

#include "screens/Color16.h"
#include "screens/PaomaLabel.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/ViewTree.h"

namespace {
const QString kEnabledIcon = QStringLiteral("img_button_phone");
const QString kDisabledIcon = QStringLiteral("img_guoqi_phone");
} // namespace

PhoneButton::PhoneButton(const QRectF &frame, QWidget *parent) : ui::Button(frame, parent)
{
    initSubviews();
}

void PhoneButton::initSubviews()
{
    // Deleting the old views nulls the QPointers, so calling initSubviews() again after a resize
    // rebuilds them instead of stacking duplicates.
    delete m_phoneImageView;
    delete m_nameLabel;
    setTitle(QString());
    setBackgroundColor(Qt::transparent);
    const qreal w = width();
    const qreal midY = height() / 2.0;

    // A 29-point icon centred 8 above the middle and a 20-tall label centred 13 below it, inset 3
    // each side; at height 60 the icon spans y 7.5–36.5 and the label y 33–53.
    m_phoneImageView = new ui::ImageView(QRectF((w - 29) / 2.0, midY - 8 - 14.5, 29, 29), this);
    ui::setUserInteractionEnabled(m_phoneImageView, false);

    m_nameLabel = new PaomaLabel(QRectF(3, midY + 13 - 10, w - 6, 20), this);
    m_nameLabel->setFont(ui::Fonts::system(12));
    m_nameLabel->setTextAlignment(Qt::AlignHCenter);
    ui::setUserInteractionEnabled(m_nameLabel, false);
    ui::addSubview(this, m_phoneImageView);
    ui::addSubview(this, m_nameLabel);
    // Reapplies the current look to the new views.
    setCanCallPhone(m_canCallPhone);
}

void PhoneButton::setCanCallPhone(bool can)
{
    m_canCallPhone = can;
    const QColor colour = colorWithInt(can ? EnabledColor : DisabledColor);
    if (m_phoneImageView)
        m_phoneImageView->setImageNamed(can ? kEnabledIcon : kDisabledIcon);
    if (m_nameLabel) {
        m_nameLabel->setTextColor(colour);
        // The marquee's inner label is coloured too.
        if (ui::Label *inner = m_nameLabel->textLabel())
            inner->setTextColor(colour);
    }
}
