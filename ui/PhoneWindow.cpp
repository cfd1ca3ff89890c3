/*
 * Builds the fixed-size phone window and keeps its children in layers: the root screen's view at
 * the bottom, presented views above it, then overlays, with the status bar raised last each time.
 * A static list holds every live window, so current() returns the newest. setRootViewController
 * runs the outgoing and incoming roots' appearance hooks around the view swap, adopting a
 * parentless root and deleting an adopted one once it is replaced.
 */
#include "PhoneWindow.h"

#include "Accessibility.h"

#include "Fonts.h"
#include "Screen.h"
#include "TouchRouter.h"
#include "ViewController.h"
#include "ViewTree.h"

#include <QPainter>

namespace ui {

namespace {

QList<PhoneWindow *> &windows()
{
    // Created on first use; constructors append and destructors remove, so it holds only live
    // windows.
    static QList<PhoneWindow *> list;
    return list;
}

// The phone's status bar: time in the middle, battery at the right; it takes no touches.
class StatusBar : public QWidget
{
public:
    explicit StatusBar(PhoneWindow *window) : QWidget(window), m_window(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, Screen::width(), Screen::StatusBarHeight);
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // setStatusBarStyle stores the style and then calls update on this bar, so the ink follows
        // it.
        const QColor ink =
            m_window->statusBarStyle() == PhoneWindow::StatusBarStyle::LightContent ? Qt::white : Qt::black;
        p.setPen(ink);
        p.setFont(Fonts::boldSystem(12));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("9:41"));
        p.setFont(Fonts::system(12));
        p.drawText(QRect(6, 0, 80, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("●●●●○ 4G"));
        // A 22 × 9 outline 32 points from the right edge, a small nib past its right side, and a
        // fill inset 1.5 on three sides and 6 on the right.
        const QRectF battery(width() - 32, 6, 22, 9);
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(battery, 2, 2);
        p.fillRect(QRectF(battery.right() + 1, battery.top() + 2.5, 1.5, 4), ink);
        p.fillRect(battery.adjusted(1.5, 1.5, -6, -1.5), ink);
    }

private:
    PhoneWindow *m_window;
};

} // namespace

PhoneWindow::PhoneWindow(QWidget *parent) : QWidget(parent)
{
    Fonts::install();
    installAccessibility();
    setWindowTitle(QStringLiteral("Morvaline"));
    setFixedSize(Screen::width(), Screen::height());
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window holds the keyboard focus itself until a field is tapped (made first responder):
    // left without a focus widget, the window would hand the focus to its first text field when it
    // is activated, which would begin editing there at launch.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    m_statusBar = new StatusBar(this);
    windows().append(this);
    // Drags and double clicks go as a finger's would, whatever the screens hold.
    TouchRouter::install();
}

PhoneWindow::~PhoneWindow()
{
    windows().removeAll(this);
    // Screens owned elsewhere keep their views.
    if (m_root && !m_root->isAdopted() && m_root->isViewLoaded())
        removeFromSuperview(m_root->view());
}

PhoneWindow *PhoneWindow::current()
{
    return windows().isEmpty() ? nullptr : windows().last();
}

void PhoneWindow::setRootViewController(ViewController *vc)
{
    if (m_root == vc)
        return;
    ViewController *old = m_root;
    if (old)
        old->beginAppearanceTransition(false, false);
    m_root = vc;
    if (vc) {
        // Only a parentless root is adopted; one that already has a parent keeps its owner, and
        // the window deletes an old root only if it is adopted and parented here.
        if (!vc->parent()) {
            vc->setParent(this);
            vc->setProperty("_ui_adoptedBy", QVariant::fromValue<QObject *>(this));
        }
        QWidget *v = vc->view();
        addSubview(this, v);
        v->setGeometry(rect());
        // Lowered so the root stays under presented views and overlays already in the window.
        v->lower();
        vc->beginAppearanceTransition(true, false);
    }
    // The old root's disappearance ends before the new root's appearance ends, and overlays are
    // re-raised and pruned in between.
    if (old) {
        if (old->isViewLoaded())
            removeFromSuperview(old->view());
        old->endAppearanceTransition();
        // deleteLater lets the old screen outlive its own endAppearanceTransition until control
        // returns to the event loop.
        if (old->isAdopted() && old->parent() == this)
            old->deleteLater();
    }
    raiseOverlays();
    if (vc)
        vc->endAppearanceTransition();
    Q_EMIT rootChanged();
}

ViewController *PhoneWindow::topViewController() const
{
    ViewController *top = m_root;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void PhoneWindow::addPresentedView(QWidget *view)
{
    addSubview(this, view);
    view->setGeometry(rect());
    raiseOverlays();
}

void PhoneWindow::addOverlay(QWidget *overlay)
{
    if (!overlay)
        return;
    // Removing first moves an overlay already listed to the front instead of listing it twice.
    m_overlays.removeAll(overlay);
    m_overlays.append(overlay);
    addSubview(this, overlay);
    m_statusBar->raise();
}

QList<QWidget *> PhoneWindow::overlays() const
{
    QList<QWidget *> out;
    // Overlays that were deleted or moved to another parent are left out; raiseOverlays also drops
    // them from the list.
    for (const auto &w : m_overlays)
        if (w && w->parentWidget() == this)
            out.append(w);
    return out;
}

void PhoneWindow::raiseOverlays()
{
    QList<QPointer<QWidget>> alive;
    for (const auto &w : m_overlays)
        if (w && w->parentWidget() == this) {
            w->raise();
            alive.append(w);
        }
    m_overlays = alive;
    // Raised after the overlays so it stays above everything.
    m_statusBar->raise();
}

void PhoneWindow::setStatusBarStyle(StatusBarStyle style)
{
    m_statusStyle = style;
    m_statusBar->update();
}

void PhoneWindow::setStatusBarHidden(bool hidden)
{
    m_statusBar->setHidden(hidden);
}

bool PhoneWindow::isStatusBarHidden() const
{
    return ui::isHidden(m_statusBar);
}

QImage PhoneWindow::snapshot()
{
    return grab().toImage();
}

void PhoneWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

} // namespace ui
