/*
 * Builds the photo editor's bars. The constructor places either the tool icons or the two confirm
 * titles, all through addButton. addButton records each button and routes its click to the block
 * set with ButtonPressed. button() finds a button by tag in that record, ButtonRotate animates
 * every recorded button, and setBarHidden slides only a tool bar by moving its geometry.
 */
#include "EditImageToolBar.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/Screen.h"

EditImageToolBar::EditImageToolBar(const QRectF &frame, int style, QWidget *parent)
    : ui::View(frame, parent), m_style(style)
{
    setBackgroundColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.8f));
    // Offsets are measured from the bar's end at the landscape screen's bottom (the window's left).
    if (style == ToolStyle) {
        addButton(DeleteTag, 20)->setImage(QStringLiteral("pshanchu"));
        addButton(AddLabelTag, 80)->setImage(QStringLiteral("yin"));
        addButton(RotateTag, 140)->setImage(QStringLiteral("xuanzhuan"));
        addButton(BrightnessTag, 200)->setImage(QStringLiteral("high---icon"));
        addButton(PaintTag, 260)->setImage(QStringLiteral("paintbrush"));
    } else if (style == ConfirmStyle) {
        // Cancel sits at offset 5 and save at 275, so the two titles lie at opposite ends of the
        // bar; a 40-point button at 275 ends at 315.
        for (const auto &[tag, offset, title] : {std::tuple{SaveTag, 275, QStringLiteral("保存")},
                                                 std::tuple{CancelTag, 5, QStringLiteral("取消")}}) {
            ui::Button *b = addButton(tag, offset);
            b->setTitle(title);
            b->setTitleColor(Qt::white);
            b->setTitleFont(ui::Fonts::system(15));
        }
    }
}

ui::Button *EditImageToolBar::addButton(int tag, qreal offset)
{
    // Every button is 40 points square and 6 points in from the bar's edge; with the 53-point
    // thickness that leaves 7 points on the far side.
    auto *b = new ui::Button(QRectF(offset, 6, 40, 40), this);
    b->setTag(tag);
    // The block is read at click time, so a block set after construction still applies; with none
    // set a click does nothing.
    connect(b, &ui::Button::clicked, this, [this, b] {
        if (m_buttonPressedBlock)
            m_buttonPressedBlock(b);
    });
    m_buttons.append(b);
    return b;
}

ui::Button *EditImageToolBar::button(int tag) const
{
    // Entries are guarded pointers, so a button deleted elsewhere reads as null and is skipped;
    // the first match in add order wins.
    for (const auto &b : m_buttons)
        if (b && b->tag() == tag)
            return b;
    return nullptr;
}

void EditImageToolBar::ButtonRotate(qreal degrees)
{
    for (const auto &b : m_buttons) {
        if (!b)
            continue;
        // The start angle is read now, so a call during a running turn starts from wherever the
        // button stands: from 0 towards 90, t = 0.5 gives 45.
        const qreal from = b->rotation();
        QPointer<ui::Button> button = b;
        ui::Animation::start(b, "rotation", 300, ui::Animation::EaseInOut, [button, from, degrees](qreal t) {
            if (button)
                button->setRotation(from + (degrees - from) * t);
        });
    }
}

void EditImageToolBar::setBarHidden(bool hidden)
{
    if (m_style != ToolStyle)
        return;
    m_barHidden = hidden;
    const qreal longSide = ui::Screen::height();
    QRect to = geometry();
    // Hidden puts the bar's top at the screen's long side, fully past it; shown puts it 53 inside,
    // e.g. 480 − 53 = 427.
    to.moveTop(int(hidden ? longSide : longSide - Thickness));
    ui::Animation::moveTo(this, to, 200, ui::Animation::EaseInOut);
}

void EditImageToolBar::saveButtonTitle(const QString &title)
{
    if (ui::Button *save = button(SaveTag))
        save->setTitle(title);
}
