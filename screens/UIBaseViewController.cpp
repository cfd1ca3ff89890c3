/*
 * Provides the behaviour the application's screens share. viewDidLoad styles the navigation bar,
 * creates the tap recognizer and the loading popup, installs the event filter and sets the back
 * button. Keyboard signals stay connected while the screen shows and are dropped when it
 * disappears or is destroyed. Loading waits are records in m_waits: the show methods add them and
 * dismissLoadingView removes them. Every change, and every appear and disappear, calls
 * updateLoadingView, which alone decides whether the popup shows, with which text and mask, or
 * goes.
 */
#include "UIBaseViewController.h"

#include "Color16.h"
#include "MyLoadingView.h"
#include "StatePager.h"
#include "Toast.h"
#include "core/ListingState.h"
#include "core/ServiceFlag.h"
#include "core/Session.h"
#include "platform/TextMeasure.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/Images.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"
#include "ui/Scheduler.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TapRecognizer.h"
#include "ui/ViewTree.h"

#include <QDebug>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

UIBaseViewController::UIBaseViewController(QObject *parent) : ui::ViewController(parent)
{
    // When pushed, this screen hides the bottom bar unless a subclass changes it.
    setHidesBottomBarWhenPushed(true);
}

UIBaseViewController::~UIBaseViewController()
{
    observeKeyboard(false);
    // The popup and its mask sit in the window, not in this screen's view: take them away, so a
    // screen that goes while its request runs leaves no popup (and no touch mask) behind.
    delete m_loadingView.data();
}

void UIBaseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    ui::NavigationController *nav = navigationController();
    if (nav)
        nav->setNavigationBarHidden(false, false);
    view()->setBackgroundColor(colorWithInt(0xFFF8F8F8));
    observeKeyboard(true);
    // The recognizer is attached to the view only while the keyboard shows; its taps end editing
    // through hideKeyBoard.
    m_tap = new ui::TapRecognizer(this);
    connect(m_tap, &ui::TapRecognizer::tapped, this, &UIBaseViewController::hideKeyBoard);
    // Starts with empty text; updateLoadingView makes a new popup if this one has been destroyed.
    m_loadingView = new MyLoadingView(QString());
    if (nav) {
        ui::NavigationBar *bar = nav->navigationBar();
        bar->setTintColor(colorWithInt(0xFFFCFCFC));
        bar->setTitleColor(colorWithInt(0xFFFCFCFC));
        bar->setBarTintColor(colorWithInt(0xFF396896));
        bar->setBackgroundImage(QStringLiteral("xiangqinbutton_normal"));
    }
    view()->setBackgroundColor(colorWithInt(0xFFFAFAFA));
    view()->installEventFilter(this);
    m_filteredView = view();
    setBackButton();
}

void UIBaseViewController::setBackButton()
{
    leftBarButtomItemWithNormalName(QStringLiteral("mfanhui"), QString(), QStringLiteral("返回"),
                                    [this]() { onBack(); });
}

void UIBaseViewController::onBack()
{
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void UIBaseViewController::back()
{
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void UIBaseViewController::popSelf()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Popping to the screen below this one removes this screen and all above it: with the stack
    // [A, B, C] and this being B, A comes to the top. indexOf gives 0 for the root and -1 when
    // absent, and both leave the stack alone.
    const QList<ui::ViewController *> stack = nav->viewControllers();
    const qsizetype at = stack.indexOf(this);
    if (at > 0)
        nav->popToViewController(stack.at(at - 1), true);
}

void UIBaseViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (m_backButton)
        ui::setHidden(m_backButton, false);
    // observeKeyboard ignores a repeated state, so this call and the one in viewDidLoad connect
    // the signals once.
    observeKeyboard(true);
    if (ui::PhoneWindow *win = window())
        win->setStatusBarStyle(ui::PhoneWindow::StatusBarStyle::LightContent);
    // Back in front while a wait is still open: its popup shows again.
    if (!m_waits.isEmpty())
        updateLoadingView(true);
}

void UIBaseViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    if (m_backButton)
        m_backButton->hide();
    observeKeyboard(false);
    // The screen in front now is not covered by this one's popup.
    updateLoadingView(false);
}

void UIBaseViewController::didReceiveMemoryWarning()
{
    ui::ViewController::didReceiveMemoryWarning();
    qInfo().noquote() << QStringLiteral("内存警告 !!!!!!!!!!!!! ");
}

void UIBaseViewController::observeKeyboard(bool on)
{
    // Without this check a second connect would make each keyboard handler run twice per notice.
    if (on == m_observingKeyboard)
        return;
    m_observingKeyboard = on;
    ui::Keyboard &k = ui::Keyboard::instance();
    if (on) {
        connect(&k, &ui::Keyboard::willShow, this, &UIBaseViewController::keyboardWillShow);
        connect(&k, &ui::Keyboard::willHide, this, &UIBaseViewController::keyboardWillHide);
    } else {
        disconnect(&k, &ui::Keyboard::willShow, this, &UIBaseViewController::keyboardWillShow);
        disconnect(&k, &ui::Keyboard::willHide, this, &UIBaseViewController::keyboardWillHide);
    }
}

void UIBaseViewController::keyboardWillShow(const QRect &frame)
{
    // Tapping the view ends editing only while the keyboard is up; on hide the recognizer is
    // detached again.
    if (m_tap)
        m_tap->attach(view());
    changeViewFrame(frame);
}

void UIBaseViewController::keyboardWillHide(const QRect &frame)
{
    if (m_tap)
        m_tap->detach();
    changeViewFrame(frame);
}

// Empty by default; subclasses override it to react to the keyboard frame.
void UIBaseViewController::changeViewFrame(const QRect &) { }

bool UIBaseViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A touch that reaches the screen's own view (not taken by a control) ends editing. The
    // type is checked first and the view reached only then: the filter also sees the events a
    // view sends while it is being destroyed (at shutdown), when it is no longer a View.
    if (event->type() == QEvent::MouseButtonPress && watched == m_filteredView)
        ui::endEditing(view());
    return ui::ViewController::eventFilter(watched, event);
}

void UIBaseViewController::hideKeyBoard()
{
    if (m_baseSearchBar)
        ui::Keyboard::resign(m_baseSearchBar);
    ui::endEditing(view());
}

ui::Button *UIBaseViewController::createButtonWithImage(const QString &normalName, const QString &highName,
                                                        const QString &title, Action action)
{
    auto *button = new ui::Button;
    const QPixmap normal = ui::Images::named(normalName);
    const QPixmap high = ui::Images::named(highName);
    const QFont font = ui::Fonts::system(17);
    button->setTitleFont(font);
    // With neither image found, the button is as wide as the title in the 17-pt font (rounded up)
    // and 44 tall, or 64 × 44 when the title measures 0. With an image and no title, it takes the
    // image's point size. With both, it is image width plus title width at the image's height, and
    // image and title both shift 20 px left.
    if (normal.isNull() && high.isNull()) {
        int w = int(std::ceil(
            TextMeasure::size(title, font, QSizeF(TextMeasure::Unbounded, 44), LineBreak::CharWrap).width()));
        if (w == 0)
            w = 64;
        button->resize(w, 44);
    } else if (title.isEmpty()) {
        button->resize(ui::Images::pointSize(normal));
        button->setImage(normalName, ui::Button::Normal);
        button->setImage(highName, ui::Button::Highlighted);
    } else {
        const QSize img = ui::Images::pointSize(normal);
        const int tw = int(TextMeasure::lineWidth(title, font));
        button->resize(img.width() + tw, img.height());
        button->setImage(normalName, ui::Button::Normal);
        button->setImage(highName, ui::Button::Highlighted);
        button->setTitleEdgeInsets(QMarginsF(-20, 0, 0, 0));
        button->setImageEdgeInsets(QMarginsF(-20, 0, 0, 0));
    }
    if (!title.isEmpty()) {
        button->setTitle(title, ui::Button::Normal);
        button->setTitleColor(colorWithInt(0xFFFFFFFF), ui::Button::Normal);
        button->setTitleColor(colorWithInt(0xFF81838D), ui::Button::Highlighted);
        button->setTitleColor(QColor(Qt::lightGray), ui::Button::Disabled);
    }
    // The controller is the connection's context, so the action is dropped with the screen.
    if (action)
        connect(button, &ui::Button::clicked, this, [action]() { action(); });
    return button;
}

void UIBaseViewController::placeBarButton(ui::Button *button, bool left)
{
    auto *item = new ui::BarButtonItem(button);
    if (left)
        navigationItem()->setLeftBarButtonItem(item);
    else
        navigationItem()->setRightBarButtonItem(item);
}

ui::Button *UIBaseViewController::leftBarButtomItemWithNormalName(const QString &normalName,
                                                                  const QString &highName,
                                                                  const QString &title, Action action)
{
    // A null left action falls back to back(); a null right action leaves the button unconnected.
    if (!action)
        action = [this]() { back(); };
    ui::Button *b = createButtonWithImage(normalName, highName, title, std::move(action));
    placeBarButton(b, true);
    return b;
}

ui::Button *UIBaseViewController::rightBarButtomItemWithNormalName(const QString &normalName,
                                                                   const QString &highName,
                                                                   const QString &title, Action action)
{
    ui::Button *b = createButtonWithImage(normalName, highName, title, std::move(action));
    placeBarButton(b, false);
    return b;
}

ui::Button *UIBaseViewController::rightBarButtomItemWithTitle(const QString &title, Action action)
{
    return rightBarButtomItemWithNormalName(QString(), QString(), title, std::move(action));
}

UIBaseViewController::LoadingWait UIBaseViewController::showLoadingView(const QString &text, bool forceWait)
{
    OpenWait wait;
    // Ids are pre-incremented from 0, so the first is 1 and 0 stays free for a LoadingWait that
    // stands for none.
    wait.id = ++m_lastWait;
    wait.text = text;
    wait.forceWait = forceWait;
    m_waits.append(wait);
    updateLoadingView(true);
    return LoadingWait(wait.id);
}

UIBaseViewController::LoadingWait UIBaseViewController::showLoadingViewAfterAFrame(const QString &text)
{
    OpenWait wait;
    wait.id = ++m_lastWait;
    wait.text = text;
    // A popup shown already (another wait still open) takes this wait's text at once.
    if (!m_loadingView || !m_loadingView->isShown()) {
        constexpr int FrameMs = 16;
        wait.due = ui::Scheduler::instance().after(FrameMs, this, [this, id = wait.id] {
            for (OpenWait &open : m_waits) {
                if (open.id == id)
                    open.due = 0;
            }
            updateLoadingView(true);
        });
    }
    m_waits.append(wait);
    // When the popup is already up, due is 0 and this call switches its text to this wait's; a
    // pending wait counts for nothing yet.
    updateLoadingView(true);
    return LoadingWait(wait.id);
}

void UIBaseViewController::dismissLoadingView(LoadingWait wait, bool animated)
{
    // Ids are unique, so the search stops at the first match; an ended or default wait matches
    // none and changes nothing.
    for (qsizetype i = 0; i < m_waits.size(); ++i) {
        if (m_waits.at(i).id != wait.m_id)
            continue;
        if (m_waits.at(i).due)
            ui::Scheduler::instance().cancel(m_waits.at(i).due);
        m_waits.removeAt(i);
        updateLoadingView(animated);
        return;
    }
}

void UIBaseViewController::updateLoadingView(bool animated)
{
    const bool showing =
        std::any_of(m_waits.cbegin(), m_waits.cend(), [](const OpenWait &w) { return !w.due; });
    const bool inFront = isInFront();
    if (showing && inFront) {
        // The waits still within their first frame join the popup that shows now.
        bool mask = false;
        // Pending timers are cancelled and their due zeroed, with std::exchange passing the old id
        // on. The mask goes up when any open wait has forceWait. For example, a shown wait A with
        // forceWait false and a pending wait B with forceWait true give B's timer cancelled, the
        // mask up and B's text.
        for (OpenWait &w : m_waits) {
            if (w.due)
                ui::Scheduler::instance().cancel(std::exchange(w.due, 0));
            mask = mask || w.forceWait;
        }
        if (!m_loadingView)
            m_loadingView = new MyLoadingView(QString());
        m_loadingView->setLoadingText(m_waits.constLast().text);
        m_loadingView->showInView(view(), mask);
        return;
    }
    // Nothing to wait for in sight: the popup fades out, or goes at once from a screen that is
    // not in front (it must not cover the one that is).
    if (!m_loadingView)
        return;
    const QWidget *mask = m_loadingView->mask();
    // With the popup not shown and its mask in no parent, there is nothing to take down.
    if (!m_loadingView->isShown() && !(mask && mask->parentWidget()))
        return;
    // Only a screen in front fades the popup; a screen that is not in front, or an unanimated
    // call, removes it at once.
    if (animated && inFront) {
        // A fade under way goes on as it is.
        if (!ui::Animation::running(m_loadingView, "alpha"))
            m_loadingView->dismissLoadingViewAnimated(true);
        return;
    }
    m_loadingView->dismissLoadingViewAnimated(false);
}

bool UIBaseViewController::isInFront() const
{
    // Walks up the parent chain: the first invisible controller gives false, and reaching the top
    // gives true.
    for (const ui::ViewController *vc = this; vc; vc = vc->parentViewController()) {
        if (!vc->isVisible())
            return false;
    }
    return true;
}

bool UIBaseViewController::hasRight(const QString &resourceId)
{
    // Looks up the right by id in the session's resource dictionary and judges it with
    // ServiceFlag::isTrue.
    return ServiceFlag::isTrue(Session::resource().value(resourceId));
}

bool UIBaseViewController::QuanXianLeiXing(const QString &resourceId, bool hasRemind)
{
    const bool right = hasRight(resourceId);
    if (!right && hasRemind)
        Toast::makeToast(view(), QStringLiteral("您没有相应权限"));
    return right;
}

int UIBaseViewController::pageIndex(ListingState dadiStatusType)
{
    // An unknown state shows the first tab.
    const int tab = dadiStatusType.tabIndex();
    return tab < 0 ? 0 : tab;
}

void UIBaseViewController::refreshCheYuanList(ListingState dadiStatusType)
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    const QList<ui::ViewController *> stack = nav->viewControllers();
    // Switches only a StatePager at index 1 of the stack; a shorter stack or any other controller
    // there changes nothing.
    if (stack.size() < 2)
        return;
    auto *pager = dynamic_cast<StatePager *>(stack.at(1));
    if (!pager)
        return;
    // The list loads again on its own, on the news of the change (ListReloadVersion).
    pager->setSelectedIndex(pageIndex(dadiStatusType));
    if (ui::ViewController *list = pager->selectedViewController())
        if (ui::NavigationController *listNav = list->navigationController())
            listNav->setNavigationBarHidden(false);
}

void UIBaseViewController::after(int ms, Action fn)
{
    ui::Scheduler::instance().after(ms, this, std::move(fn));
}

ui::TableViewCell *UIBaseViewController::cellForRow(ui::TableView *table, const ui::IndexPath &)
{
    // Reuses a queued cell with identifier "Cell" when the table has one, otherwise builds a
    // value-1 cell with that identifier.
    if (auto *c = table->dequeueReusableCell(QStringLiteral("Cell")))
        return c;
    return new ui::TableViewCell(ui::TableViewCell::Value1, QStringLiteral("Cell"));
}
