/*
 * Styles the red swipe button and sizes it from its title. It also provides the hidden shield that
 * accepts presses and reports them.
 */
#include "SwipeDeleteButton.h"

#include "Fonts.h"

#include "platform/TextMeasure.h"

#include <QMouseEvent>

namespace ui {

SwipeDeleteButton::SwipeDeleteButton(QWidget *parent) : Button(parent)
{
    setBackgroundColor(QColor(0xFFFF3B30));
    setTitleColor(Qt::white);
    setTitleFont(Fonts::system(16));
}

qreal SwipeDeleteButton::preferredWidth() const
{
    // A title 40 wide gives 70, which is then raised to the 82 minimum.
    return qMax(MinWidth, TextMeasure::lineWidth(title(), titleFont()) + 30);
}

SwipeShield::SwipeShield(QWidget *parent) : QWidget(parent)
{
    hide();
}

void SwipeShield::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    Q_EMIT pressed();
}

} // namespace ui
