/*
 * A problem-list row. On top of CarListTypeCell it fills the tool strip with a patterned
 * background, a dot, a scrolling reason label and two buttons, Edit and Delete. Each button's
 * click goes through report() with its tag. jinduKey ties the row's progress to the Problem state.
 */
#include "WenTiTableViewCell.h"

#include "core/ListingState.h"
#include "screens/Color16.h"
#include "screens/PaomaLabel.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"

WenTiTableViewCell::WenTiTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : CarListTypeCell(reuseIdentifier, parent)
{
    setToolBarSubViews();
}

QString WenTiTableViewCell::jinduKey() const
{
    return ListingState(ListingState::Problem).progressKey();
}

void WenTiTableViewCell::setReason(const QString &reason)
{
    m_labelReason->setBtnText(QString());
    m_labelReason->setBtnText(reason);
}

void WenTiTableViewCell::setToolBarSubViews()
{
    ui::View *strip = toolBarView();
    strip->setBackgroundColor(QColor(0xF4, 0xF4, 0xF4));
    // The pattern covers the whole strip and is added first, so the dot, the label and the buttons
    // draw above it.
    auto *pattern = new ui::ImageView(QRectF(0, 0, strip->width(), strip->height()), strip);
    pattern->setImageNamed(QStringLiteral("wweidian"));

    m_pointImageView = new ui::ImageView(QRectF(10, 10, 16, 16), strip);
    m_pointImageView->setImageNamed(QStringLiteral("Ellipse-1-copy-2-拷贝-2"));

    m_labelReason = new PaomaLabel(QRectF(30, 10, 125, 16), strip);
    m_labelReason->setTextColor(colorWithInt(0xffb94948));
    m_labelReason->setFont(ui::Fonts::system(15));

    // Makes one strip button: its tag names the action, "wdianji" is the background in the
    // Selected state, and a click reports the button to the cell.
    auto button = [&](const QString &title, int tag, const QRectF &frame) {
        auto *b = new ui::Button(strip);
        b->setFrame(frame);
        b->setTitle(title);
        b->setTitleColor(Qt::black);
        b->setTitleFont(ui::Fonts::system(15));
        b->setBackgroundImage(QStringLiteral("wweidian"));
        b->setBackgroundImage(QStringLiteral("wdianji"), ui::Button::Selected);
        b->setTag(tag);
        connect(b, &ui::Button::clicked, this, [this, b] { report(b); });
        return b;
    };
    m_buttonEdit = button(QStringLiteral("编辑"), Edit, QRectF(160, 0, 60, strip->height()));
    // Delete starts where Edit ends (160 + 60 = 220), so the two buttons sit side by side up to x
    // 275.
    m_buttonDelete = button(QStringLiteral(" 删除"), Delete, QRectF(220, 0, 55, strip->height()));
}
