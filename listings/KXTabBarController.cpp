/*
 * A pager over the six listing-state lists, with the tab bar hidden; a title button in the
 * navigation bar opens a drop-down that picks the list. Selection runs through setSelectedIndex,
 * which loads the view if needed, makes the navigation bar opaque, brings the list forward and
 * copies its title to the pager and the title button. pagerOnTab selects the tab at once and again
 * on the first viewWillAppear, through the block run there. The drop-down is hidden whenever the
 * pager appears or disappears.
 */
#include "KXTabBarController.h"

#include "CaoGaoViewController.h"
#include "DaiShenViewController.h"
#include "WenTiViewController.h"
#include "XiaJiaViewController.h"
#include "YiShouViewController.h"
#include "ZaiShouViewController.h"

#include "screens/Color16.h"
#include "screens/StateListScreen.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ViewTree.h"

KXTabBarController::KXTabBarController(const QList<ui::ViewController *> &viewControllers, QObject *parent)
    : DravikTabBarController(viewControllers, parent)
{ }

KXTabBarController::~KXTabBarController() = default;

// The order is the tab order: index 0 is the list viewDidLoad loads first, index 4 the
// pending-review list.
QList<ui::ViewController *> KXTabBarController::makeStateLists()
{
    return {new ZaiShouViewController, new CaoGaoViewController,  new WenTiViewController,
            new XiaJiaViewController,  new DaiShenViewController, new YiShouViewController};
}

KXTabBarController *KXTabBarController::pagerOnTab(int index)
{
    auto *pager = new KXTabBarController(makeStateLists());
    // This already loads the pager's view; the block below repeats the choice when the pager first
    // appears.
    pager->listTableViewSelectedIndex(index);
    QPointer<KXTabBarController> guard(pager);
    // The guard keeps the block from touching a pager destroyed before it appears.
    pager->ViewDidLoadFinish([guard, index] {
        if (guard)
            guard->listTableViewSelectedIndex(index);
    });
    return pager;
}

void KXTabBarController::viewDidLoad()
{
    // The container's own setup shows tab 0; the on-sale list loads its first page behind,
    // whichever tab the pager opens on.
    DravikTabBarController::viewDidLoad();
    // Loads the first page of list 0 whatever tab is shown; the cast fails quietly for a screen
    // that is not a StateListScreen.
    if (auto *onSale = dynamic_cast<StateListScreen *>(viewControllers().value(0)))
        onSale->LoadDataList(1, true);
    view()->setBackgroundColor(Qt::white);
    // Lists are switched through the title button's drop-down, not the tab bar.
    setTabBarHidden(true);
    // Marks the coming first viewWillAppear, which runs the block given for the first appearance.
    m_firstAppear = true;

    auto *title = new ui::Button;
    title->setFrame(QRectF(100, 24, 120, 40));
    title->setObjectName(QStringLiteral("titleButton"));
    title->setTitleFont(ui::Fonts::boldSystem(18));
    title->setTitleColor(Qt::white);
    title->setImage(QStringLiteral("Rounded-Rectangle-2-copy-52"));
    title->setImageEdgeInsets(QMarginsF(73, 0, 0, 0));
    title->setTitleEdgeInsets(QMarginsF(0, 0, 20, 0));
    // At this point tab 0 is in front, so the button shows its title until setSelectedIndex sets
    // it.
    title->setTitle(selectedViewController() ? selectedViewController()->title() : QString());
    connect(title, &ui::Button::clicked, this, &KXTabBarController::titleButtonPressed);
    m_titleButton = title;
    navigationItem()->setTitleView(title);

    // The drop-down covers the whole view and starts hidden; titleButtonPressed shows it.
    m_tableview = new StateDropDown(QRectF(0, 0, view()->width(), view()->height()), view());
    m_tableview->setDelegate(this);
    m_tableview->raise();
    ui::setHidden(m_tableview, true);
}

void KXTabBarController::setSelectedIndex(int index)
{
    // An index out of range changes nothing, not even the bar's colors.
    if (index < 0 || index >= viewControllers().size())
        return;
    // Before the view exists the container cannot show anything yet: loading it shows tab 0
    // first, then this tab.
    if (!isViewLoaded()) {
        // Loading the view runs viewDidLoad, which shows tab 0 first; the requested tab then
        // replaces it.
        view();
    }
    makeBarOpaque();
    // The list that comes appears (the one it replaces disappears) while the pager is visible.
    DravikTabBarController::setSelectedIndex(index);
    ui::ViewController *list = selectedViewController();
    if (!list)
        return;
    // The list's title comes from the drop-down's titles by index, so the two orders must match.
    list->setTitle(StateDropDown::titleAt(index));
    setTitle(list->title());
    if (m_titleButton)
        m_titleButton->setTitle(list->title());
}

void KXTabBarController::listTableViewSelectedIndex(int index)
{
    setSelectedIndex(index);
}

void KXTabBarController::titleButtonPressed()
{
    if (!m_tableview)
        return;
    // Each press toggles: hidden becomes shown, shown becomes hidden.
    const bool hidden = ui::isHidden(m_tableview);
    if (hidden) {
        // The view's size can change after load, so the drop-down is fitted to it each time it
        // opens.
        m_tableview->setGeometry(view()->rect());
        m_tableview->raise();
    }
    ui::setHidden(m_tableview, !hidden);
}

void KXTabBarController::makeBarOpaque()
{
    ui::NavigationController *nav = navigationController();
    // Without a navigation controller there is no bar to style.
    if (!nav)
        return;
    ui::NavigationBar *bar = nav->navigationBar();
    bar->setTranslucent(false);
    bar->setTintColor(colorWithInt(0xFFFCFCFC));
    bar->setTitleColor(colorWithInt(0xFFFCFCFC));
    bar->setBarTintColor(colorWithInt(0xFF396896));
    bar->setBackgroundImage(QStringLiteral("xiangqinbutton_normal"));
}

void KXTabBarController::viewWillAppear(bool animated)
{
    DravikTabBarController::viewWillAppear(animated);
    makeBarOpaque();
    // A drop-down left open before the pager went away is closed when it comes back.
    if (m_tableview)
        ui::setHidden(m_tableview, true);
    // The flag is cleared first, so the block runs only on the first appearance.
    if (m_firstAppear) {
        m_firstAppear = false;
        if (m_viewDidLoadFinishBlock)
            m_viewDidLoadFinishBlock();
    }
}

void KXTabBarController::viewWillDisappear(bool animated)
{
    // The list in front goes behind the screen that comes over the pager.
    DravikTabBarController::viewWillDisappear(animated);
    // Closes the drop-down so it is not left open over the list when the pager comes back.
    if (m_tableview)
        ui::setHidden(m_tableview, true);
}
