#include "TouchRouter.h"

#include "ScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

void TouchRouter::install()
{
    static TouchRouter *router = nullptr;
    if (!router && qApp) {
        router = new TouchRouter;
        router->setParent(qApp);
        qApp->installEventFilter(router);
    }
}

bool TouchRouter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    const QPointF global = me->globalPosition();

    if (type == QEvent::MouseButtonDblClick) {
        // The second press of a double click stands for the first press's control only. It
        // travels up the parents like a press: only its first receiver is judged.
        if (m_lastPressed && (m_lastPressed == widget || widget->isAncestorOf(m_lastPressed)))
            return false;
        // What the first click pressed is gone or no longer under the pointer: the click goes
        // nowhere (its release finds no pressed control either).
        return true;
    }

    if (type == QEvent::MouseButtonPress) {
        if (me->button() != Qt::LeftButton)
            return false;
        // The event travels up the parents; only its first receiver counts.
        if (m_tracking && m_pressed && (m_pressed == widget || widget->isAncestorOf(m_pressed)))
            return false;
        m_pressed = widget;
        m_lastPressed = widget;
        m_dragging = nullptr;
        m_pressGlobal = m_lastGlobal = global;
        m_tracking = true;
        return false;
    }

    if (!m_tracking)
        return false;

    if (type == QEvent::MouseMove) {
        if (!(me->buttons() & Qt::LeftButton))
            return false;
        if (m_dragging) {
            const QPointF delta = global - m_lastGlobal;
            m_lastGlobal = global;
            m_dragging->dragBy(delta);
            return true;
        }
        const QPointF delta = global - m_pressGlobal;
        if (delta.manhattanLength() < Slop || !m_pressed)
            return false;
        for (QWidget *w = m_pressed; w; w = w->parentWidget()) {
            // A view that follows drags itself (a picker wheel, a slider) keeps them.
            if (w->property("_ui_handlesDrag").toBool())
                return false;
            auto *scroll = qobject_cast<ScrollView *>(w);
            if (!scroll || !scroll->canBeginDrag(scroll->mapFromGlobal(m_pressGlobal), delta))
                continue;
            // Let go of the pressed control without a click.
            if (m_pressed != scroll) {
                QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-100000, -100000),
                                   QPointF(-100000, -100000), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QPointer<QWidget> pressed = m_pressed;
                m_tracking = false;
                QApplication::sendEvent(pressed, &cancel);
                m_tracking = true;
            }
            m_dragging = scroll;
            m_lastGlobal = m_pressGlobal;
            scroll->beginDrag(scroll->mapFromGlobal(m_pressGlobal));
            if (m_dragging)
                m_dragging->dragBy(global - m_lastGlobal);
            m_lastGlobal = global;
            return true;
        }
        return false;
    }

    // Release.
    if (me->button() != Qt::LeftButton)
        return false;
    if (m_dragging) {
        QPointer<ScrollView> s = m_dragging;
        m_dragging = nullptr;
        m_tracking = false;
        s->endDrag();
        return true;
    }
    // Let the release travel; tracking ends after the first receiver.
    if (widget == m_pressed || !m_pressed)
        m_tracking = false;
    return false;
}

} // namespace ui
