#pragma once

#include "ui/View.h"

#include <QList>

namespace ui {
class Button;
class ImageView;
} // namespace ui

// Told which tab button the dealer pressed.
class DravikTabBarDelegate
{
public:
    virtual ~DravikTabBarDelegate() = default;
    virtual void tabBarDidSelectIndex(int index) = 0;
};

// A bar of six equal tab buttons over a background image.
class DravikTabBar : public ui::View
{
    Q_OBJECT
public:
    static constexpr int TabCount = 6;

    explicit DravikTabBar(const QRectF &frame, QWidget *parent = nullptr);

    void setBackgroundImage(const QString &name);
    void setDelegate(DravikTabBarDelegate *delegate) { m_delegate = delegate; }
    // Marks the tab: every button unselected and touchable, then this one selected and not.
    void selectTabAtIndex(int index);
    QList<ui::Button *> buttons() const { return m_buttons; }

private:
    void tabBarButtonClicked(ui::Button *button);

    ui::ImageView *m_backgroundView = nullptr;
    DravikTabBarDelegate *m_delegate = nullptr;
    QList<ui::Button *> m_buttons;
};
