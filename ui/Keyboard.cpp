#include "Keyboard.h"

#include "Screen.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace ui {

Keyboard &Keyboard::instance()
{
    static Keyboard *k = new Keyboard; // lives for the process
    return *k;
}

QRect Keyboard::frame() const
{
    return QRect(0, Screen::height() - Height, Screen::width(), Height);
}

void Keyboard::editorBegan(QWidget *editor)
{
    m_editor = editor;
    // Each editor that begins announces the keyboard, as the phone does on a change of field.
    m_visible = true;
    Q_EMIT willShow(frame());
    Q_EMIT didShow(frame());
}

void Keyboard::editorEnded(QWidget *editor)
{
    if (m_editor != editor)
        return;
    m_editor = nullptr;
    // Focus moving straight to another text input keeps the keyboard up.
    QWidget *next = QApplication::focusWidget();
    if (next && next != editor && next->property("_ui_textInput").toBool())
        return;
    if (!m_visible)
        return;
    m_visible = false;
    Q_EMIT willHide(frame());
    Q_EMIT didHide(frame());
}

void Keyboard::resign(QWidget *editor)
{
    if (!editor)
        return;
    // Text inputs implement resignFirstResponder(); anything else just loses focus.
    if (!QMetaObject::invokeMethod(editor, "resignFirstResponder", Qt::DirectConnection))
        releaseFocus(editor);
}

void Keyboard::releaseFocus(QWidget *editor)
{
    if (!editor || !editor->hasFocus())
        return;
    QWidget *top = editor->window();
    if (top != editor && top->focusPolicy() != Qt::NoFocus)
        top->setFocus(Qt::OtherFocusReason);
    else
        editor->clearFocus();
}

} // namespace ui
