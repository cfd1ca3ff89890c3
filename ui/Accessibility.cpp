/*
 * Gives Qt accessible interfaces for the phone's own view classes through one factory that
 * installAccessibility registers once. The factory picks an interface by casting the object.
 * Labels and buttons are named by what they show unless an accessible name was set. Buttons also
 * report their pressed state and offer a press action. Pictures and other views get plain widget
 * interfaces with a fixed role.
 */
#include "Accessibility.h"

#include "Button.h"
#include "ImageView.h"
#include "Label.h"
#include "View.h"

#include <QAccessibleWidget>

namespace ui {
namespace {

// A view named by the text it shows, unless an accessible name was set on it.
class ShownTextAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // Only the name falls back, and only when the base gives none. A button titled "OK" with
        // no accessible name reads "OK", while one given a name keeps it.
        if (t == QAccessible::Name && own.isEmpty())
            return shownText();
        return own;
    }

protected:
    virtual QString shownText() const = 0;
};

class LabelAccessible : public ShownTextAccessible
{
public:
    explicit LabelAccessible(Label *label) : ShownTextAccessible(label, QAccessible::StaticText) { }

protected:
    QString shownText() const override { return static_cast<const Label *>(object())->text(); }
};

class ButtonAccessible : public ShownTextAccessible
{
public:
    explicit ButtonAccessible(Button *button) : ShownTextAccessible(button, QAccessible::Button) { }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        // Checks the enabled state again, since a caller can send the press name without asking
        // actionNames first. Every other name goes to the base.
        if (name == pressAction() && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

protected:
    QString shownText() const override { return button()->currentTitle(); }

private:
    Button *button() const { return static_cast<Button *>(widget()); }
};

QAccessibleInterface *phoneViewInterface(const QString &, QObject *object)
{
    // The first matching cast wins, so an object that passes more than one check gets the earlier
    // interface. Non-widgets and other classes get nullptr, which leaves them to Qt's own lookup.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto *label = qobject_cast<Label *>(object))
        return new LabelAccessible(label);
    if (auto *button = qobject_cast<Button *>(object))
        return new ButtonAccessible(button);
    if (auto *image = qobject_cast<ImageView *>(object))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    if (auto *view = qobject_cast<View *>(object))
        return new QAccessibleWidget(view, QAccessible::Client);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // A function-local static runs its initializer once, so later calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(&phoneViewInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ui
