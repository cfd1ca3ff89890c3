/*
 * Shows a button overlay either in the current PhoneWindow's overlay layer or as a child covering
 * one view, and takes it away on a press, on dismiss() or when the owner's screen goes. m_shown
 * stops a second show, and m_done stops any press after the first. Both ends of the overlay's life
 * finish in deleteLater().
 */
#include "ButtonOverlay.h"

#include "ViewTree.h"

#include <QEvent>
#include <QPointer>

namespace ui {

ButtonOverlay::ButtonOverlay(const QString &title, QWidget *parent) : View(parent), m_title(title) { }

void ButtonOverlay::resizeEvent(QResizeEvent *)
{
    layoutContent();
}

void ButtonOverlay::showOverlay(std::function<void(int)> completion)
{
    // The completion is stored even when the show below returns early, so a later call replaces
    // it; an empty one keeps what setCompletion gave.
    if (completion)
        m_completion = std::move(completion);
    PhoneWindow *win = PhoneWindow::current();
    // With no current window, m_shown stays false, so a later call can still show the overlay.
    if (!win || m_shown)
        return;
    m_shown = true;
    setGeometry(win->rect());
    win->addOverlay(this);
    layoutContent();
}

void ButtonOverlay::showOverlayIn(QWidget *view, std::function<void(int)> completion)
{
    if (completion)
        m_completion = std::move(completion);
    if (!view || m_shown)
        return;
    m_shown = true;
    setParent(view);
    setGeometry(view->rect());
    view->installEventFilter(this);
    show();
    raise();
    layoutContent();
}

bool ButtonOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Only the current parent's resizes count, so a filter left on another view does nothing.
    if (event->type() == QEvent::Resize && watched == parent())
        setGeometry(parentWidget()->rect());
    return View::eventFilter(watched, event);
}

void ButtonOverlay::clickButton(int index)
{
    if (m_done || index < 0 || index >= m_buttonTitles.size())
        return;
    m_done = true;
    // Handlers of clicked or the completion may delete the overlay, so dismiss() runs only if it
    // still exists.
    QPointer<ButtonOverlay> self(this);
    auto completion = std::move(m_completion);
    Q_EMIT clicked(index);
    if (completion)
        completion(index);
    if (self)
        dismiss();
}

void ButtonOverlay::setOwner(QWidget *owner)
{
    if (!owner)
        return;
    // Not yet shown or shown: either way it is not left behind.
    whenRemoved(screenViewOf(owner), this, [this] {
        // dismiss() returns at once when the overlay was never shown, so this deleteLater is what
        // removes an overlay that was not yet shown.
        dismiss();
        deleteLater();
    });
}

void ButtonOverlay::dismiss()
{
    // Set even when not shown, so a later clickButton is ignored.
    m_done = true;
    if (!m_shown)
        return;
    m_shown = false;
    hide();
    Q_EMIT dismissed();
    deleteLater();
}

} // namespace ui
