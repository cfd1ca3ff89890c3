/*
 * A one-line text input whose editing state (m_editing) is set from two sides, focus events and
 * the becomeFirstResponder/resignFirstResponder slots, which both go through beginEditing and
 * endEditing so editingBegan and editingEnded fire once per editing session and Keyboard is told
 * each time. The colour setters store a field and reapply the whole palette. A keyboard type
 * installs a regex validator, and the shouldBegin and shouldReturn callbacks can refuse focus and
 * Return.
 */
#include "TextField.h"

#include "Fonts.h"
#include "Keyboard.h"
#include "ViewTree.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace ui {

TextField::TextField(QWidget *parent) : QLineEdit(parent)
{
    setProperty("_ui_textInput", true);
    // Qualified because TextField's own setFrame(const QRectF &) hides QLineEdit::setFrame(bool).
    QLineEdit::setFrame(false);
    QLineEdit::setFont(Fonts::system(17));
    applyPalette();
    // A child added to an already visible parent stays hidden until shown; without a parent,
    // show() would open a window of its own.
    if (parent)
        show();
}

TextField::TextField(const QRectF &frame, QWidget *parent) : TextField(parent)
{
    setFrame(frame);
}

void TextField::setFrame(const QRectF &frame)
{
    setGeometry(ui::frameRect(frame));
}

void TextField::setTag(int t)
{
    ui::setTag(this, t);
}

int TextField::tag() const
{
    return ui::tag(this);
}

void TextField::applyPalette()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, m_textColor);
    pal.setColor(QPalette::Base, m_background);
    pal.setColor(QPalette::Window, m_background);
    pal.setColor(QPalette::PlaceholderText, m_placeholder);
    setPalette(pal);
    // With the default transparent background, nothing is filled and the widget is marked
    // translucent so the superview shows through.
    setAutoFillBackground(m_background.alpha() > 0);
    setAttribute(Qt::WA_TranslucentBackground, m_background.alpha() == 0);
}

void TextField::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyPalette();
}

void TextField::setBackgroundColor(const QColor &color)
{
    m_background = color;
    applyPalette();
}

void TextField::setPlaceholderColor(const QColor &color)
{
    m_placeholder = color;
    applyPalette();
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboard = type;
    // Each call replaces the validator, which is parented to this field. For example, DecimalPad
    // accepts "12.5" and ".5" but rejects "1.2.3"; Email and Default allow any text.
    switch (type) {
    case KeyboardType::NumberPad:
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
        break;
    case KeyboardType::DecimalPad:
        setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), this));
        break;
    case KeyboardType::Phone:
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+*#-]*")), this));
        break;
    default:
        setValidator(nullptr);
        break;
    }
}

bool TextField::becomeFirstResponder()
{
    // A refusal returns false before focus is taken, so nothing begins.
    if (m_shouldBegin && !m_shouldBegin(this))
        return false;
    setFocus(Qt::OtherFocusReason);
    // setFocus may already have run focusInEvent and begun editing; the check keeps editingBegan
    // from firing twice. When no focus-in arrives (for example, the window is inactive), editing
    // begins here.
    if (!m_editing)
        beginEditing();
    return true;
}

bool TextField::resignFirstResponder()
{
    Keyboard::releaseFocus(this);
    // Releasing focus may already have ended editing through focusOutEvent.
    if (m_editing)
        endEditing();
    return true;
}

void TextField::setClearButtonWhileEditing(bool on)
{
    m_clearWhileEditing = on;
    // Turning the option on while not editing leaves the button hidden until beginEditing shows
    // it.
    setClearButtonEnabled(on && m_editing);
}

void TextField::beginEditing()
{
    m_editing = true;
    setClearButtonEnabled(m_clearWhileEditing);
    Q_EMIT editingBegan();
    Keyboard::instance().editorBegan(this);
}

void TextField::endEditing()
{
    m_editing = false;
    setClearButtonEnabled(false);
    Q_EMIT editingEnded();
    Keyboard::instance().editorEnded(this);
}

void TextField::focusInEvent(QFocusEvent *event)
{
    // shouldBegin is asked only when editing has not already begun. On refusal, the base handler
    // is skipped and focus is released, so no cursor appears.
    if (!m_editing && m_shouldBegin && !m_shouldBegin(this)) {
        Keyboard::releaseFocus(this);
        return;
    }
    QLineEdit::focusInEvent(event);
    if (!m_editing)
        beginEditing();
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_editing)
        endEditing();
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting without passing the key on means QLineEdit never sees Return, so it emits no
        // returnPressed.
        if (m_shouldReturn && !m_shouldReturn(this)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace ui
