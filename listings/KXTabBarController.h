#pragma once

#include "DravikTabBarController.h"
#include "StateDropDown.h"

#include "screens/StatePager.h"

#include <QPointer>

#include <functional>

namespace ui {
class Button;
}

// The state pager: the six listing-state lists in one container with its bar hidden. The title
// button in the navigation bar opens a drop-down of the six states; the home screen and the
// listing detail switch it too. Tabs: 0 on sale, 1 draft, 2 problem, 3 off shelf ("过期"),
// 4 pending review, 5 sold.
class KXTabBarController : public DravikTabBarController, public StateDropDownDelegate, public StatePager
{
    Q_OBJECT
public:
    explicit KXTabBarController(const QList<ui::ViewController *> &viewControllers,
                                QObject *parent = nullptr);
    ~KXTabBarController() override;

    // The six new lists in tab order.
    static QList<ui::ViewController *> makeStateLists();
    // A new pager over six new lists showing tab `index` (now and again at its first appearance).
    static KXTabBarController *pagerOnTab(int index);

    // Shows the tab and titles it. While the pager is visible its list appears and the list it
    // replaces disappears; the list in front appears and disappears with the pager.
    void setSelectedIndex(int index) override;
    ui::ViewController *selectedViewController() const override
    {
        return DravikTabBarController::selectedViewController();
    }
    void listTableViewSelectedIndex(int index) override;
    // The callback of the first appearance.
    void ViewDidLoadFinish(std::function<void()> callback) { m_viewDidLoadFinishBlock = std::move(callback); }
    void titleButtonPressed();

    ui::Button *titleButton() const { return m_titleButton; }
    StateDropDown *tableview() const { return m_tableview; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    // The signed-in stack's bar look, opaque (the pager may be built before it is pushed).
    void makeBarOpaque();

    std::function<void()> m_viewDidLoadFinishBlock;
    QPointer<ui::Button> m_titleButton;
    QPointer<StateDropDown> m_tableview;
    bool m_firstAppear = false;
};
