#pragma once

#include "DravikTabBar.h"

#include "screens/UIBaseViewController.h"

#include <QList>
#include <QPointer>

// A container of screens over a tab bar: shows one screen's view at a time in its transition
// area (views of screens shown before stay behind it). The screens are not children of the
// container in the navigation sense. The screen shown takes part in the container's appearance
// (ui::ViewController's transitions): it appears and disappears with the container, and while
// the container is visible a tab that comes to the front appears and the one it replaces
// disappears.
class DravikTabBarController : public UIBaseViewController, public DravikTabBarDelegate
{
    Q_OBJECT
public:
    static constexpr int TabBarHeight = 49;

    // Adopts the screens, in tab order.
    explicit DravikTabBarController(const QList<ui::ViewController *> &viewControllers,
                                    QObject *parent = nullptr);
    ~DravikTabBarController() override;

    virtual void setSelectedIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }
    ui::ViewController *selectedViewController() const { return m_viewControllers.value(m_selectedIndex); }
    QList<ui::ViewController *> viewControllers() const { return m_viewControllers; }
    DravikTabBar *tabBar() const { return m_tabBar; }
    ui::View *transitionView() const { return m_transitionView; }
    // Brings tab index to the front of the transition area (loading its view first).
    void displayViewAtIndex(int index);

    void tabBarDidSelectIndex(int index) override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

Q_SIGNALS:
    // A tab came to the front.
    void displayedView(int index);

protected:
    void viewDidLoad() override;
    void setTabBarHidden(bool hidden);

private:
    QList<ui::ViewController *> m_viewControllers;
    QPointer<DravikTabBar> m_tabBar;
    QPointer<ui::View> m_transitionView;
    int m_selectedIndex = -1;
};
