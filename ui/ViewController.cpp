/*
 * A screen controller that creates its View lazily, tracks appearance through an
 * Appearing/Appeared/Disappearing/Disappeared state, and links screens into a presentation chain
 * through m_presenting and m_presented. Presenting adds the new view over the window, fades it in,
 * then hides the host. Dismissing shows the host again, fades the target out, unlinks it and
 * deletes it if it was adopted. The QPointer guards let either screen disappear during a fade.
 */
#include "ViewController.h"

#include "Animation.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "PhoneWindow.h"
#include "Screen.h"
#include "View.h"
#include "ViewTree.h"

namespace ui {

namespace {
// Fade length in milliseconds, shared by presenting and dismissing.
constexpr int PresentMs = 300;
// Records which controller took ownership in adopt(), so isAdopted can check it later.
constexpr const char *AdoptedProperty = "_ui_adoptedBy";
} // namespace

ViewController::ViewController(QObject *parent) : QObject(parent) { }

ViewController::~ViewController()
{
    // Unlinks this controller from its presenter so later walks of the chain stop before it.
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    // The view belongs to the widget tree, not to this QObject, so it is deleted explicitly here.
    delete m_view.data();
}

View *ViewController::view()
{
    // m_loading makes a nested view() call during loadView return null instead of recursing.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // Covers a loadView override that never called setView.
        if (!m_view)
            setView(new View(QRectF(Screen::bounds())));
        m_loading = false;
        // Called after m_loading is cleared, so viewDidLoad can use view() freely.
        viewDidLoad();
        Q_EMIT viewLoaded();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto *v = new View(QRectF(Screen::bounds()));
    v->setBackgroundColor(Qt::white);
    setView(v);
}

void ViewController::setView(View *view)
{
    m_view = view;
    if (view) {
        view->setObjectName(metaObject()->className());
        // The popups this screen opens find it from any view inside it (ButtonOverlay::setOwner).
        markScreenView(view);
    }
}

void ViewController::viewDidLoad() { }
void ViewController::viewWillAppear(bool) { }
void ViewController::viewDidAppear(bool) { }
void ViewController::viewWillDisappear(bool) { }
void ViewController::viewDidDisappear(bool) { }
void ViewController::didReceiveMemoryWarning() { }

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    navigationItem()->setTitle(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(this);
    return m_navigationItem;
}

NavigationController *ViewController::navigationController() const
{
    for (ViewController *p = m_parentVC; p; p = p->m_parentVC)
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

void ViewController::setParentViewController(ViewController *parent)
{
    m_parentVC = parent;
}

bool ViewController::isAdopted() const
{
    // If the controller has been reparented since adopt(), it no longer counts as adopted and
    // dismissal won't delete it.
    return parent() && qvariant_cast<QObject *>(property(AdoptedProperty)) == parent();
}

void ViewController::adopt(ViewController *vc)
{
    // A controller that already has an owner keeps it.
    if (vc && !vc->parent()) {
        vc->setParent(this);
        vc->setProperty(AdoptedProperty, QVariant::fromValue<QObject *>(this));
    }
}

PhoneWindow *ViewController::window() const
{
    if (m_view)
        if (auto *w = qobject_cast<PhoneWindow *>(m_view->window()))
            return w;
    return PhoneWindow::current();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Repeated calls in the same direction are ignored. Appearing loads the view before
        // viewWillAppear.
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        m_appearance = Appearance::Appearing;
        m_transitionAnimated = animated;
        view();
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        m_transitionAnimated = animated;
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearanceTransition()
{
    // With no transition in progress, this does nothing.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    }
}

ViewController *ViewController::presentationHost()
{
    // The outermost container of this screen, then whatever it already presents on top.
    ViewController *host = this;
    while (host->m_parentVC)
        host = host->m_parentVC;
    // For example, called on B inside navigation controller N, where N presents C: host becomes N,
    // then C, so the new screen goes on top of C.
    while (host->m_presented)
        host = host->m_presented;
    return host;
}

ViewController *ViewController::presentingViewController() const
{
    // Starts at this controller, so a presented screen returns its own presenter.
    for (const ViewController *p = this; p; p = p->m_parentVC)
        if (p->m_presenting)
            return p->m_presenting;
    return nullptr;
}

void ViewController::presentViewController(ViewController *vc, bool animated,
                                           std::function<void()> completion)
{
    if (!vc || vc == this)
        return;
    ViewController *host = presentationHost();
    PhoneWindow *win = window();
    if (!win)
        return;
    host->adopt(vc);
    vc->m_presenting = host;
    host->m_presented = vc;
    QWidget *v = vc->view();
    // The presented view covers the whole window.
    v->setGeometry(win->rect());
    win->addPresentedView(v);
    // The host starts disappearing before the new screen starts appearing, and both finish
    // together in finishPresent.
    host->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    if (!animated) {
        finishPresent(host, vc, std::move(completion));
        return;
    }
    // Starts fully transparent so the fade runs from 0 to 1.
    setAlpha(v, 0);
    QPointer<ViewController> guardHost(host);
    QPointer<ViewController> guardVc(vc);
    Animation::fade(v, 1.0, PresentMs, Animation::EaseInOut,
                    [guardHost, guardVc, completion = std::move(completion)](bool) mutable {
                        // A dismissal during the fade has already settled the screens.
                        if (guardHost && guardVc && guardHost->m_presented == guardVc)
                            finishPresent(guardHost, guardVc, std::move(completion));
                    });
}

void ViewController::finishPresent(ViewController *host, ViewController *vc, std::function<void()> completion)
{
    if (QWidget *v = vc->m_view)
        setAlpha(v, 1.0);
    // The host is hidden only once it is covered, so nothing shows through during the fade.
    if (host->m_view)
        host->m_view->hide();
    host->endAppearanceTransition();
    vc->endAppearanceTransition();
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // Without a presented screen, the nearest presented ancestor (including this one) is
    // dismissed. For example, C presented by N calls this and gets target C.
    ViewController *target = m_presented;
    if (!target) {
        for (ViewController *p = this; p; p = p->m_parentVC)
            if (p->m_presenting) {
                target = p;
                break;
            }
    }
    // With nothing to dismiss, the completion still runs.
    if (!target || !target->m_presenting) {
        if (completion)
            completion();
        return;
    }
    // Screens presented above the target go first, without animation.
    while (target->m_presented)
        target->m_presented->dismissViewController(false);

    ViewController *host = target->m_presenting;
    // The host is shown before the fade so it appears beneath the fading screen.
    if (QWidget *hv = host->view())
        hv->show();
    target->beginAppearanceTransition(false, animated);
    host->beginAppearanceTransition(true, animated);

    QPointer<ViewController> guardHost(host);
    QPointer<ViewController> guardTarget(target);
    auto finish = [guardHost, guardTarget, completion = std::move(completion)]() {
        if (guardTarget) {
            ViewController *t = guardTarget;
            if (t->m_view) {
                removeFromSuperview(t->m_view);
                setAlpha(t->m_view, 1.0);
            }
            t->m_presenting = nullptr;
            if (guardHost && guardHost->m_presented == t)
                guardHost->m_presented = nullptr;
            t->endAppearanceTransition();
            if (guardHost) {
                // A present's fade that ended during this dismissal may have hidden the host.
                if (guardHost->m_view)
                    guardHost->m_view->show();
                guardHost->endAppearanceTransition();
            }
            // Only adopted screens are freed, and deleteLater defers this past the fade callback
            // that is still running.
            if (t->isAdopted())
                t->deleteLater();
        } else if (guardHost) {
            guardHost->m_presented = nullptr;
            guardHost->endAppearanceTransition();
        }
        if (completion)
            completion();
    };
    // With no animation or no view, everything finishes synchronously.
    if (!animated || !target->m_view) {
        finish();
        return;
    }
    Animation::fade(target->m_view, 0.0, PresentMs, Animation::EaseInOut,
                    [finish](bool) mutable { finish(); });
}

} // namespace ui
