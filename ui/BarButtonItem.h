#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "Button.h"

namespace ui {

// An item of a navigation bar: a custom view (usually a Button made by the screen), or a title
// for which the bar makes a plain text button. A title item emits triggered() when tapped.
class BarButtonItem : public QObject
{
    Q_OBJECT
public:
    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    explicit BarButtonItem(const QString &title, QObject *parent = nullptr);
    ~BarButtonItem() override;

    QWidget *customView() const { return m_custom; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    void setTitleColor(const QColor &color);
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The widget the bar shows: the custom view, or the item's own text button.
    QWidget *view();

Q_SIGNALS:
    void triggered();
    void changed();

private:
    QPointer<QWidget> m_custom;
    QPointer<Button> m_button;
    QString m_title;
    QColor m_titleColor;
    bool m_enabled = true;
};

} // namespace ui
