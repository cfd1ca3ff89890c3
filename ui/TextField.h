#pragma once

#include <QLineEdit>

#include <functional>

namespace ui {

// A one-line text input. Beginning to edit (focus) shows the simulated keyboard and ending hides
// it (see Keyboard); Return asks shouldReturn (when set) and emits returnPressed.
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class ReturnKey { Default, Next, Done, Go, Search };
    enum class KeyboardType { Default, NumberPad, DecimalPad, Phone, Email };

    explicit TextField(QWidget *parent = nullptr);
    explicit TextField(const QRectF &frame, QWidget *parent = nullptr);

    void setFrame(const QRectF &frame);
    void setTag(int tag);
    int tag() const;

    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    void setBackgroundColor(const QColor &color);
    void setPlaceholderColor(const QColor &color);
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    // The clear button shows only while the field is being edited.
    void setClearButtonWhileEditing(bool on);
    bool clearButtonWhileEditing() const { return m_clearWhileEditing; }
    void setReturnKeyType(ReturnKey key) { m_returnKey = key; }
    ReturnKey returnKeyType() const { return m_returnKey; }
    // A number or decimal pad admits only digits (and one decimal point).
    void setKeyboardType(KeyboardType type);
    KeyboardType keyboardType() const { return m_keyboard; }
    void setTextAlignment(Qt::Alignment alignment) { setAlignment(alignment | Qt::AlignVCenter); }

    // Called on Return; returning false keeps the field as it is (no returnPressed).
    void setShouldReturn(std::function<bool(TextField *)> fn) { m_shouldReturn = std::move(fn); }
    // Called before editing begins; returning false keeps the field from editing.
    void setShouldBeginEditing(std::function<bool(TextField *)> fn) { m_shouldBegin = std::move(fn); }

    bool isEditing() const { return m_editing; }

public Q_SLOTS:
    bool becomeFirstResponder();
    bool resignFirstResponder();

Q_SIGNALS:
    void editingBegan();
    void editingEnded();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyPalette();
    void beginEditing();
    void endEditing();

    QColor m_textColor = Qt::black;
    QColor m_background = Qt::transparent;
    QColor m_placeholder = QColor(0xFFC7C7CD);
    ReturnKey m_returnKey = ReturnKey::Default;
    KeyboardType m_keyboard = KeyboardType::Default;
    std::function<bool(TextField *)> m_shouldReturn;
    std::function<bool(TextField *)> m_shouldBegin;
    bool m_editing = false;
    bool m_clearWhileEditing = false;
};

} // namespace ui
