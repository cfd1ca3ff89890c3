#pragma once

#include "ui/View.h"

namespace ui {
class Button;
class TextField;
} // namespace ui

// The keyword input at the top of the search results: a rounded field with the search key as
// its return key, and a "取消" button that shows while the field is edited.
class SearchBar : public ui::View
{
    Q_OBJECT
public:
    static constexpr int Height = 44;

    explicit SearchBar(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    ui::TextField *textField() const { return m_field; }
    ui::Button *cancelButton() const { return m_cancel; }
    void setShowsCancelButton(bool shows);
    bool resignFirstResponder();

Q_SIGNALS:
    void textDidBeginEditing();
    void textDidEndEditing();
    void textDidChange(const QString &text);
    void searchButtonClicked();
    void cancelButtonClicked();

private:
    void layoutField();

    ui::TextField *m_field = nullptr;
    ui::Button *m_cancel = nullptr;
};
