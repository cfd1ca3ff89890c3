/*
 * Keeps a stack of child screens and shows only the top one, whose view fills a content widget
 * below the bar. Each change of the top screen goes through transition(). It loads the incoming
 * view and, while the controller is on screen, wraps the swap in appearance begin and end calls.
 * It then installs the view, refreshes the bar from the top two items and emits stackChanged.
 * Stack entries are weak pointers, so readers skip destroyed screens. Screens are adopted on entry
 * and released on exit, and release() deletes only those adopted and still parented to this
 * controller.
 */
#include "NavigationController.h"

#include "NavigationBar.h"
#include "Screen.h"
#include "View.h"
#include "ViewTree.h"

namespace ui {

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent), m_bar(new NavigationBar)
{
    connect(m_bar, &NavigationBar::backRequested, this, [this]() { popViewController(true); });
    if (root) {
        adopt(root);
        root->setParentViewController(this);
        m_stack.append(root);
    }
}

NavigationController::~NavigationController()
{
    // Screens kept by someone else keep their views.
    for (const auto &vc : m_stack)
        if (vc && !vc->isAdopted() && vc->isViewLoaded())
            removeFromSuperview(vc->view());
    // The bar is a subview once the view is loaded; before that it is ours alone.
    if (m_bar && !m_bar->parentWidget())
        delete m_bar;
}

void NavigationController::loadView()
{
    auto *v = new View(QRectF(Screen::bounds()));
    v->setBackgroundColor(Qt::white);
    m_content = new QWidget(v);
    m_content->show();
    addSubview(v, m_bar);
    setView(v);
    // Applied again now that the view exists, because a call before loading only recorded the
    // flag.
    setNavigationBarHidden(m_barHidden);
    if (ViewController *top = topViewController())
        install(top);
    updateBar();
}

QRect NavigationController::contentFrame() const
{
    // Before the view is loaded the screen height is used; with the bar shown, a 480-high view
    // gives content from y 64, 416 high.
    const int h =
        isViewLoaded() ? const_cast<NavigationController *>(this)->view()->height() : Screen::height();
    if (m_barHidden)
        return QRect(0, 0, Screen::width(), h);
    return QRect(0, NavigationBar::Height, Screen::width(), h - NavigationBar::Height);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    m_bar->setHidden(hidden);
    const QRect content = contentFrame();
    m_content->setGeometry(content);
    // The top screen's view follows, once it is in place (not while it is still loading).
    if (ViewController *top = topViewController();
        top && top->isViewLoaded() && top->view()->parentWidget() == m_content)
        top->view()->setGeometry(0, 0, content.width(), content.height());
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> out;
    for (const auto &vc : m_stack)
        if (vc)
            out.append(vc);
    return out;
}

ViewController *NavigationController::topViewController() const
{
    // Walks down from the top past destroyed entries, so a deleted top screen exposes the one
    // below it.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    // A screen presented over this controller is preferred over the top of the stack.
    if (presentedViewController())
        return presentedViewController();
    return top;
}

bool NavigationController::onScreen() const
{
    return isViewLoaded() && (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
}

void NavigationController::install(ViewController *vc)
{
    if (!vc || !isViewLoaded())
        return;
    QWidget *v = vc->view();
    // Reparents the view into the content widget and sizes it to the content frame before showing
    // it.
    addSubview(m_content, v);
    const QRect content = contentFrame();
    m_content->setGeometry(content);
    v->setGeometry(0, 0, content.width(), content.height());
    v->show();
}

void NavigationController::updateBar()
{
    const QList<ViewController *> stack = viewControllers();
    ViewController *top = stack.isEmpty() ? nullptr : stack.last();
    ViewController *below = stack.size() > 1 ? stack.at(stack.size() - 2) : nullptr;
    // A back button is offered whenever a screen lies below the top.
    m_bar->showItem(top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr,
                    below != nullptr);
}

void NavigationController::transition(ViewController *from, ViewController *to, bool animated)
{
    // Without a view nothing is swapped; only the bar and listeners are updated, and loadView
    // installs the top screen later.
    if (!isViewLoaded()) {
        updateBar();
        Q_EMIT stackChanged();
        return;
    }
    const bool visible = onScreen();
    if (to)
        to->view(); // loads the incoming screen first
    // Both begin calls come before the swap and both end calls after it, outgoing first each time,
    // so each screen sees the will call before its view changes and the did call after.
    if (visible && from)
        from->beginAppearanceTransition(false, animated);
    if (visible && to)
        to->beginAppearanceTransition(true, animated);
    install(to);
    updateBar();
    // The outgoing view is only hidden here; release() takes it off the content widget afterwards.
    if (from && from != to && from->isViewLoaded())
        from->view()->hide();
    if (visible && from)
        from->endAppearanceTransition();
    if (visible && to)
        to->endAppearanceTransition();
    Q_EMIT stackChanged();
}

void NavigationController::release(ViewController *vc)
{
    if (!vc)
        return;
    if (vc->parentViewController() == this)
        vc->setParentViewController(nullptr);
    if (vc->isViewLoaded())
        removeFromSuperview(vc->view());
    // Deletion is deferred, so a caller holding the returned screen can still use it in the
    // current event.
    if (vc->isAdopted() && vc->parent() == this)
        vc->deleteLater();
}

void NavigationController::pushViewController(ViewController *vc, bool animated)
{
    if (!vc || viewControllers().contains(vc))
        return;
    ViewController *from = topViewController();
    adopt(vc);
    vc->setParentViewController(this);
    m_stack.append(vc);
    transition(from, vc, animated);
}

ViewController *NavigationController::popViewController(bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    // The root screen is never popped.
    if (stack.size() < 2)
        return nullptr;
    ViewController *from = stack.last();
    m_stack.removeLast();
    transition(from, topViewController(), animated);
    // Released only after the transition, so its disappearance calls run while it is still a
    // child.
    release(from);
    return from;
}

QList<ViewController *> NavigationController::popToViewController(ViewController *vc, bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    const qsizetype index = stack.indexOf(vc);
    if (index < 0 || index == stack.size() - 1)
        return {};
    QList<ViewController *> popped = stack.mid(index + 1);
    ViewController *from = stack.last();
    m_stack.clear();
    for (qsizetype i = 0; i <= index; ++i)
        m_stack.append(stack.at(i));
    // Only the screen on top takes part in the appearance hooks.
    for (ViewController *p : popped)
        if (p != from && p->isViewLoaded())
            p->view()->hide();
    transition(from, vc, animated);
    for (ViewController *p : popped)
        release(p);
    return popped;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController *> &newStack, bool animated)
{
    const QList<ViewController *> old = viewControllers();
    ViewController *from = old.isEmpty() ? nullptr : old.last();
    m_stack.clear();
    for (ViewController *vc : newStack) {
        adopt(vc);
        vc->setParentViewController(this);
        m_stack.append(vc);
    }
    ViewController *to = topViewController();
    // The same top needs no appearance change, only a bar refresh; dropped screens are released
    // afterwards in either case.
    if (from != to)
        transition(from, to, animated);
    else
        updateBar();
    for (ViewController *vc : old)
        if (!newStack.contains(vc))
            release(vc);
}

void NavigationController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (ViewController *top = topViewController()) {
        // Installing here puts the top view in place even if it was pushed before the controller
        // appeared.
        install(top);
        top->beginAppearanceTransition(true, animated);
    }
}

void NavigationController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (ViewController *top = topViewController())
        top->endAppearanceTransition();
}

void NavigationController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (ViewController *top = topViewController())
        top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (ViewController *top = topViewController())
        top->endAppearanceTransition();
}

} // namespace ui
