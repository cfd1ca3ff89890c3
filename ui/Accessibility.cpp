#include "Accessibility.h"

#include "Button.h"
#include "ImageView.h"
#include "Label.h"
#include "View.h"

#include <QAccessibleWidget>

namespace ui {
namespace {

class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(Label *label) : QAccessibleWidget(label, QAccessible::StaticText) { }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<const Label *>(object())->text();
        return own;
    }
};

class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(Button *button) : QAccessibleWidget(button, QAccessible::Button) { }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return button()->currentTitle();
        return own;
    }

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
        if (name == pressAction() && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    Button *button() const { return static_cast<Button *>(widget()); }
};

QAccessibleInterface *phoneViewInterface(const QString &, QObject *object)
{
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
    static const bool installed = [] {
        QAccessible::installFactory(&phoneViewInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ui
