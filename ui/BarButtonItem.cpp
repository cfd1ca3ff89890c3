/*
 * BarButtonItem either wraps a custom view or makes a Button lazily in view() from the title,
 * colour and enabled state stored so far. Setters store their value and also update the button
 * when it already exists, so the order of setting and showing does not matter. The button's
 * clicked() is forwarded as triggered(); changed() is emitted only by setTitle.
 */
#include "BarButtonItem.h"

#include "Button.h"
#include "Fonts.h"
#include "platform/TextMeasure.h"

namespace ui {

BarButtonItem::BarButtonItem(QWidget *customView, QObject *parent) : QObject(parent), m_custom(customView) { }

BarButtonItem::BarButtonItem(const QString &title, QObject *parent) : QObject(parent), m_title(title) { }

BarButtonItem::~BarButtonItem()
{
    delete m_custom.data();
    delete m_button.data();
}

void BarButtonItem::setTitle(const QString &title)
{
    m_title = title;
    if (m_button) {
        m_button->setTitle(title);
        // Width is the title width plus 8, at least 44: a 20-point title gives 44, a 60-point one
        // 68. Height stays 44.
        m_button->resize(qMax(44, int(TextMeasure::lineWidth(title, m_button->titleFont())) + 8), 44);
    }
    Q_EMIT changed();
}

void BarButtonItem::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    if (m_button)
        m_button->setTitleColor(color);
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Applied to the custom view when there is one, otherwise to the button; the stored value
    // reaches a button made later.
    if (QWidget *v = m_custom ? m_custom.data() : m_button.data())
        v->setEnabled(enabled);
}

QWidget *BarButtonItem::view()
{
    if (m_custom)
        return m_custom;
    if (!m_button) {
        m_button = new Button;
        m_button->setTitleFont(Fonts::system(17));
        m_button->setTitle(m_title);
        // An invalid colour means none was set, so white is used.
        m_button->setTitleColor(m_titleColor.isValid() ? m_titleColor : QColor(Qt::white));
        m_button->setTitleColor(QColor(0xFF81838D), Button::Highlighted);
        m_button->setTitleColor(QColor(Qt::lightGray), Button::Disabled);
        m_button->resize(qMax(44, int(TextMeasure::lineWidth(m_title, m_button->titleFont())) + 8), 44);
        m_button->setEnabled(m_enabled);
        connect(m_button, &Button::clicked, this, &BarButtonItem::triggered);
    }
    return m_button;
}

} // namespace ui
