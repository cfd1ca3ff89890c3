#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "BarButtonItem.h"

namespace ui {

// What a screen shows in the navigation bar while it is on top: a title or a title view, left
// and right items, and the back item that the next screen's automatic back button uses. The
// item owns what it is given.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);
    ~NavigationItem() override;

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setTitleView(QWidget *view);
    QWidget *titleView() const { return m_titleView; }

    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *leftBarButtonItem() const { return m_left; }
    // The first item is the right-most.
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);
    void setRightBarButtonItem(BarButtonItem *item);
    QList<BarButtonItem *> rightBarButtonItems() const;
    BarButtonItem *rightBarButtonItem() const;
    void setBackBarButtonItem(BarButtonItem *item);
    BarButtonItem *backBarButtonItem() const { return m_back; }
    void setHidesBackButton(bool hides);
    bool hidesBackButton() const { return m_hidesBack; }

Q_SIGNALS:
    void changed();

private:
    void adopt(BarButtonItem *item);
    void release(BarButtonItem *item);

    QString m_title;
    QPointer<QWidget> m_titleView;
    QPointer<BarButtonItem> m_left;
    QList<QPointer<BarButtonItem>> m_right;
    QPointer<BarButtonItem> m_back;
    bool m_hidesBack = false;
};

} // namespace ui
