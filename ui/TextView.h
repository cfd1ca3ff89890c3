/*
 * Declares a multi-line input with the same frame, tag, colour and first-responder calls as
 * TextField. Its text()/setText() map onto the plain-text document, and m_editing is kept by the
 * focus handlers.
 */
#pragma once

#include <QPlainTextEdit>

namespace ui {

// A multi-line text input with the same keyboard behaviour as TextField.
class TextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    explicit TextView(const QRectF &frame, QWidget *parent = nullptr);

    void setFrame(const QRectF &frame);
    void setTag(int tag);
    int tag() const;
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    void setTextColor(const QColor &color);
    void setBackgroundColor(const QColor &color);
    // True between editingBegan and editingEnded.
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

private:
    void applyPalette();
    void beginEditing();
    void endEditing();

    QColor m_textColor = Qt::black;
    QColor m_background = Qt::white;
    bool m_editing = false;
};

} // namespace ui
