/*
 * Shows one of its screens at a time in a transition area above a tab bar and forwards its own
 * appearance events to the screen in front. viewDidLoad builds the area and bar and brings tab 0
 * to the front; tab bar presses and setSelectedIndex both go through displayViewAtIndex.
 * m_selectedIndex starts at -1, so selectedViewController is null until the view is loaded. When
 * the container is visible, switching tabs runs the old screen's disappearance and the new one's
 * appearance around the swap; otherwise the container's own appearance events do it later.
 */
#include "DravikTabBarController.h"

#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPager, "morvaline.pager")
}

DravikTabBarController::DravikTabBarController(const QList<ui::ViewController *> &viewControllers,
                                               QObject *parent)
    : UIBaseViewController(parent), m_viewControllers(viewControllers)
{
    for (ui::ViewController *vc : viewControllers) {
        adopt(vc);
        // Each screen gets this container as its parent controller so it can reach it, for example
        // for the navigation controller.
        vc->setParentViewController(this);
    }
}

DravikTabBarController::~DravikTabBarController()
{
    // The bar may outlive this controller as a view child; clearing the delegate keeps its presses
    // from calling into a destroyed controller.
    if (m_tabBar)
        m_tabBar->setDelegate(nullptr);
}

void DravikTabBarController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    ui::View *container = view();
    container->setBackgroundColor(Qt::white);
    const int height = ui::Screen::height();
    // The transition area fills the screen height above the tab bar, and the bar fills the rest.
    m_transitionView = new ui::View(QRectF(0, 0, 320, height - TabBarHeight), container);
    m_transitionView->setBackgroundColor(QColor(0xEF, 0xEF, 0xF4));
    m_tabBar = new DravikTabBar(QRectF(0, height - TabBarHeight, 320, TabBarHeight), container);
    m_tabBar->setDelegate(this);
    m_tabBar->setBackgroundImage(QStringLiteral("bg_tabbar"));
    // Goes through the virtual setSelectedIndex, so a subclass sees tab 0 chosen.
    setSelectedIndex(0);
}

void DravikTabBarController::setTabBarHidden(bool hidden)
{
    if (m_tabBar)
        ui::setHidden(m_tabBar, hidden);
}

void DravikTabBarController::setSelectedIndex(int index)
{
    displayViewAtIndex(index);
    if (m_tabBar)
        m_tabBar->selectTabAtIndex(index);
}

void DravikTabBarController::displayViewAtIndex(int index)
{
    // value gives null for an index out of range, so such an index does nothing.
    ui::ViewController *vc = m_viewControllers.value(index);
    if (!vc || !m_transitionView)
        return;
    QWidget *shown = vc->isViewLoaded() ? vc->view() : nullptr;
    // Returns only when the same tab is already loaded and in the area; the first call for a tab
    // falls through and adds its view.
    if (index == m_selectedIndex && shown && shown->parentWidget() == m_transitionView)
        return;
    qCInfo(lcPager, "Display View.");
    ui::ViewController *before = selectedViewController();
    m_selectedIndex = index;
    // Calling view() loads the screen's view if it was not loaded yet.
    ui::View *v = vc->view();
    v->setGeometry(m_transitionView->rect());
    // Views shown before stay in the area; raise puts this one on top of them.
    if (v->parentWidget() != m_transitionView)
        ui::addSubview(m_transitionView, v);
    v->show();
    v->raise();
    // Behind a screen over the container nothing appears: the tab shown does when the container
    // comes back.
    if (isVisible()) {
        // Re-showing the same screen gives it an appearance without a disappearance of itself.
        const bool replaced = before && before != vc;
        if (replaced)
            before->beginAppearanceTransition(false, true);
        vc->beginAppearanceTransition(true, true);
        if (replaced)
            before->endAppearanceTransition();
        vc->endAppearanceTransition();
    }
    Q_EMIT displayedView(index);
}

void DravikTabBarController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    if (ui::ViewController *vc = selectedViewController())
        vc->beginAppearanceTransition(true, animated);
}

void DravikTabBarController::viewDidAppear(bool animated)
{
    UIBaseViewController::viewDidAppear(animated);
    if (ui::ViewController *vc = selectedViewController())
        vc->endAppearanceTransition();
}

void DravikTabBarController::viewWillDisappear(bool animated)
{
    UIBaseViewController::viewWillDisappear(animated);
    if (ui::ViewController *vc = selectedViewController())
        vc->beginAppearanceTransition(false, animated);
}

void DravikTabBarController::viewDidDisappear(bool animated)
{
    UIBaseViewController::viewDidDisappear(animated);
    if (ui::ViewController *vc = selectedViewController())
        vc->endAppearanceTransition();
}

void DravikTabBarController::tabBarDidSelectIndex(int index)
{
    // Goes straight to displayViewAtIndex, not the virtual setSelectedIndex, so a subclass's own
    // setSelectedIndex does not run on tab bar presses.
    if (index != m_selectedIndex)
        displayViewAtIndex(index);
}
