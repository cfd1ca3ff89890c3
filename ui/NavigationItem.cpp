/*
 * Holds what a screen shows in the navigation bar and emits changed after every setter so the bar
 * can redraw. Button items go through adopt, which reparents them here and forwards their changed
 * signal, and release, which schedules deletion only of items still parented here and hides their
 * custom view. Fields are QPointers, so items deleted elsewhere read as null.
 */
#include "NavigationItem.h"

#include "BarButtonItem.h"

namespace ui {

NavigationItem::NavigationItem(QObject *parent) : QObject(parent) { }

NavigationItem::~NavigationItem()
{
    // setTitleView never reparents the view, so it is deleted here explicitly; the QPointer gives
    // null if it is already gone.
    delete m_titleView.data();
}

void NavigationItem::adopt(BarButtonItem *item)
{
    if (!item)
        return;
    item->setParent(this);
    // UniqueConnection keeps an item adopted again, such as one passed twice to
    // setRightBarButtonItems, from forwarding changed twice.
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::release(BarButtonItem *item)
{
    if (item && item->parent() == this)
        item->deleteLater();
    if (item) {
        if (QWidget *v = item->customView())
            v->hide();
    }
}

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    if (m_titleView == view)
        return;
    if (m_titleView) {
        m_titleView->hide();
        m_titleView->deleteLater();
    }
    m_titleView = view;
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    if (m_left == item)
        return;
    BarButtonItem *old = m_left;
    m_left = item;
    adopt(item);
    release(old);
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items)
{
    QList<QPointer<BarButtonItem>> old = m_right;
    m_right.clear();
    for (BarButtonItem *i : items) {
        adopt(i);
        m_right.append(i);
    }
    // Only old items missing from the new list are released, so passing the same list again
    // deletes nothing.
    for (const auto &o : old)
        if (o && !items.contains(o.data()))
            release(o);
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    setRightBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

QList<BarButtonItem *> NavigationItem::rightBarButtonItems() const
{
    QList<BarButtonItem *> out;
    for (const auto &i : m_right)
        if (i)
            out.append(i);
    return out;
}

BarButtonItem *NavigationItem::rightBarButtonItem() const
{
    const auto items = rightBarButtonItems();
    return items.isEmpty() ? nullptr : items.first();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem *item)
{
    BarButtonItem *old = m_back;
    m_back = item;
    adopt(item);
    if (old != item)
        release(old);
    Q_EMIT changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBack = hides;
    Q_EMIT changed();
}

} // namespace ui
