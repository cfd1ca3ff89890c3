/*
 * A multi-line counterpart of TextField that follows the same focus-driven path: focusInEvent and
 * becomeFirstResponder begin editing, focusOutEvent and resignFirstResponder end it, and each step
 * emits a signal and notifies Keyboard. Unlike TextField, it has no shouldBegin veto, clear button
 * or validator.
 */
#include "TextView.h"

#include "Fonts.h"
#include "Keyboard.h"
#include "ViewTree.h"

namespace ui {

TextView::TextView(QWidget *parent) : QPlainTextEdit(parent)
{
    setProperty("_ui_textInput", true);
    setFrameShape(QFrame::NoFrame);
    // Lines wrap at the widget width by default, so a horizontal bar is never shown.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPlainTextEdit::setFont(Fonts::system(17));
    applyPalette();
    // A parented view is shown at once; a parentless one waits to be added.
    if (parent)
        show();
}

TextView::TextView(const QRectF &frame, QWidget *parent) : TextView(parent)
{
    setFrame(frame);
}

void TextView::setFrame(const QRectF &frame)
{
    setGeometry(ui::frameRect(frame));
}

void TextView::setTag(int t)
{
    ui::setTag(this, t);
}

int TextView::tag() const
{
    return ui::tag(this);
}

void TextView::applyPalette()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, m_textColor);
    // Base colours the text area; it starts white, unlike TextField's clear default.
    pal.setColor(QPalette::Base, m_background);
    setPalette(pal);
}

void TextView::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyPalette();
}

void TextView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    applyPalette();
}

bool TextView::becomeFirstResponder()
{
    // With no veto, this always succeeds.
    setFocus(Qt::OtherFocusReason);
    if (!m_editing)
        beginEditing();
    return true;
}

bool TextView::resignFirstResponder()
{
    Keyboard::releaseFocus(this);
    if (m_editing)
        endEditing();
    return true;
}

void TextView::beginEditing()
{
    m_editing = true;
    Q_EMIT editingBegan();
    Keyboard::instance().editorBegan(this);
}

void TextView::endEditing()
{
    m_editing = false;
    Q_EMIT editingEnded();
    Keyboard::instance().editorEnded(this);
}

void TextView::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (!m_editing)
        beginEditing();
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_editing)
        endEditing();
}

} // namespace ui
