#include "TapRecognizer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>

namespace ui {

TapRecognizer::TapRecognizer(QObject *parent) : QObject(parent) { }

TapRecognizer::~TapRecognizer()
{
    attach(nullptr);
}

void TapRecognizer::attach(QWidget *view)
{
    if (m_view == view)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    m_view = view;
    m_pressed = false;
    if (view && qApp)
        qApp->installEventFilter(this);
}

bool TapRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_view || !m_enabled)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !(w == m_view || m_view->isAncestorOf(w)))
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    // A press on a text input is that input's own (it begins editing there); it is no tap.
    bool onTextInput = false;
    for (QWidget *p = w; p && p != m_view; p = p->parentWidget())
        if (qobject_cast<QLineEdit *>(p) || qobject_cast<QPlainTextEdit *>(p))
            onTextInput = true;
    const bool isControl = onTextInput || qobject_cast<QAbstractButton *>(w);
    if (type == QEvent::MouseButtonPress) {
        if (onTextInput || (m_skipControls && isControl))
            return false;
        m_pressed = true;
        m_pressGlobal = me->globalPosition();
        return false;
    }
    if (!m_pressed)
        return false;
    m_pressed = false;
    if ((me->globalPosition() - m_pressGlobal).manhattanLength() > 10)
        return false;
    m_location = m_view->mapFromGlobal(me->globalPosition());
    QPointer<TapRecognizer> self(this);
    Q_EMIT tapped();
    return false;
}

} // namespace ui
