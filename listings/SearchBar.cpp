/*
 * Lays out a bar with a fixed width of 320 points: a text field inset by 8 points and a 56-point
 * cancel button at the right edge, hidden at first. The field's editing, text-change and return
 * signals are forwarded as the bar's own signals, and so are the button's clicks. Showing the
 * button narrows the field so the two do not overlap.
 */
#include "SearchBar.h"

#include "screens/Color16.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/TextField.h"

SearchBar::SearchBar(QWidget *parent) : ui::View(QRectF(0, 0, 320, Height), parent)
{
    setObjectName(QStringLiteral("SearchBar"));
    setBackgroundColor(colorWithInt(0xffc9c9ce));
    m_field = new ui::TextField(QRectF(8, 8, 304, 28), this);
    m_field->setObjectName(QStringLiteral("SearchField"));
    m_field->setBackgroundColor(Qt::white);
    m_field->setFont(ui::Fonts::system(14));
    m_field->setPlaceholderText(QStringLiteral("搜索"));
    m_field->setReturnKeyType(ui::TextField::ReturnKey::Search);
    m_field->setClearButtonWhileEditing(true);
    m_cancel = new ui::Button(this);
    m_cancel->setObjectName(QStringLiteral("SearchCancel"));
    m_cancel->setFrame(QRectF(320 - 56, 0, 56, Height));
    m_cancel->setTitle(QStringLiteral("取消"));
    m_cancel->setTitleColor(colorWithInt(0xff396896));
    m_cancel->setTitleFont(ui::Fonts::system(15));
    m_cancel->hide();
    connect(m_field, &ui::TextField::editingBegan, this, &SearchBar::textDidBeginEditing);
    connect(m_field, &ui::TextField::editingEnded, this, &SearchBar::textDidEndEditing);
    connect(m_field, &QLineEdit::textChanged, this, &SearchBar::textDidChange);
    connect(m_field, &QLineEdit::returnPressed, this, &SearchBar::searchButtonClicked);
    connect(m_cancel, &ui::Button::clicked, this, &SearchBar::cancelButtonClicked);
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString &text)
{
    m_field->setText(text);
}

void SearchBar::setShowsCancelButton(bool shows)
{
    m_cancel->setVisible(shows);
    layoutField();
}

void SearchBar::layoutField()
{
    // With the button, the field is 320 - 8 - 56 = 256 points wide and ends where the button
    // begins. Without it, the field is 304 wide, leaving 8 points on each side.
    m_field->setFrame(QRectF(8, 8, m_cancel->isVisible() ? 320 - 8 - 56 : 304, 28));
}

bool SearchBar::resignFirstResponder()
{
    return m_field->resignFirstResponder();
}
