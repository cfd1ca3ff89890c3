/*
 * Draws six equal tab buttons over a background image; a press marks its tab selected and tells
 * the delegate its index.
 */
#include "DravikTabBar.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ViewTree.h"

DravikTabBar::DravikTabBar(const QRectF &frame, QWidget *parent) : ui::View(frame, parent)
{
    m_backgroundView = new ui::ImageView(QRectF(0, 0, frame.width(), frame.height()), this);
    // For a 320-wide frame each button is about 53.3 wide.
    const qreal w = frame.width() / TabCount;
    for (int i = 0; i < TabCount; ++i) {
        auto *button = new ui::Button(this);
        button->setFrame(QRectF(i * w, 0, w, frame.height()));
        // The tag is the tab index, which the click handler reads back.
        button->setTag(i);
        connect(button, &ui::Button::clicked, this, [this, button] { tabBarButtonClicked(button); });
        m_buttons.append(button);
    }
}

void DravikTabBar::setBackgroundImage(const QString &name)
{
    m_backgroundView->setImageNamed(name);
}

void DravikTabBar::selectTabAtIndex(int index)
{
    for (ui::Button *button : std::as_const(m_buttons)) {
        button->setSelected(false);
        ui::setUserInteractionEnabled(button, true);
    }
    // An index out of range leaves every tab unselected.
    if (index < 0 || index >= m_buttons.size())
        return;
    m_buttons.at(index)->setSelected(true);
    // The selected tab no longer takes presses, so pressing it again sends nothing to the
    // delegate.
    ui::setUserInteractionEnabled(m_buttons.at(index), false);
}

void DravikTabBar::tabBarButtonClicked(ui::Button *button)
{
    // The bar marks the tab itself before telling the delegate, so the delegate need not select it
    // again.
    selectTabAtIndex(button->tag());
    if (m_delegate)
        m_delegate->tabBarDidSelectIndex(button->tag());
}
