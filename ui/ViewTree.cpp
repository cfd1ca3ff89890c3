/*
 * Keeps phone-style view state on plain QWidgets: tags, alpha and the touch flag live in dynamic
 * properties, while hidden state uses Qt's own explicit show/hide attributes so that it survives a
 * view being detached. Tree edits go through addSubview and removeFromSuperview, which send a
 * ScrollView parent on to its content view, as subviews and superview also do. whenRemoved
 * registers watches in one shared list, and both removeFromSuperview and a watched view's
 * destruction drain the matching watches through takeWatches, so each callback runs at most once.
 * Alpha and the touch flag meet in applyInteraction, which lets touches through a view that is
 * disabled or nearly invisible.
 */
#include "ViewTree.h"

#include "Keyboard.h"
#include "ScrollView.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

// Dynamic property set by markScreenView and read by screenViewOf to find a screen's root view.
constexpr const char *ScreenViewProperty = "_ui_screenView";

// A view whose leaving the tree someone waits for (whenRemoved).
struct RemovalWatch
{
    // Unique for each whenRemoved call, so the destroyed handler drains its own watch and no
    // other.
    quint64 id = 0;
    QPointer<QWidget> view;
    QPointer<QObject> guard;
    std::function<void()> removed;
};

// Function-local static, built on first use and shared by every watch in the process.
QList<RemovalWatch> &removalWatches()
{
    static QList<RemovalWatch> watches;
    return watches;
}

// Takes out of the list the watches `due` picks (and those whose guard is gone), and gives back
// what the picked ones wait to run.
template<typename Due>
QList<std::function<void()>> takeWatches(Due due)
{
    QList<std::function<void()>> out;
    QList<RemovalWatch> &watches = removalWatches();
    // The index moves on only when a watch is kept, because removeAt shifts the next watch into
    // slot i. For example, with a picked watch followed by an unpicked one whose guard is alive,
    // the first is taken and removed, i stays 0, and the second is kept.
    for (qsizetype i = 0; i < watches.size();) {
        RemovalWatch &w = watches[i];
        const bool picked = due(w);
        if (!picked && w.guard) {
            ++i;
            continue;
        }
        // Callbacks are only collected here and run by the caller after the loop, so a callback
        // that adds or removes watches cannot disturb this iteration.
        if (picked && w.guard)
            out.append(std::move(w.removed));
        watches.removeAt(i);
    }
    return out;
}

} // namespace

QRect frameRect(qreal x, qreal y, qreal w, qreal h)
{
    // Rounds the edges rather than the size, so frames that touch keep touching. For example,
    // x=0.4 and w=0.4 give left 0 and right qRound(0.8)=1, so the width is 1.
    const int l = qRound(x), t = qRound(y);
    return QRect(l, t, qRound(x + w) - l, qRound(y + h) - t);
}

QRect frameRect(const QRectF &r)
{
    return frameRect(r.x(), r.y(), r.width(), r.height());
}

void setTag(QWidget *w, int t)
{
    w->setProperty("tag", t);
}

int tag(const QWidget *w)
{
    return w ? w->property("tag").toInt() : 0;
}

QWidget *viewWithTag(QWidget *w, int t)
{
    if (!w)
        return nullptr;
    // w is tested before its subviews. A wanted tag of 0 matches the first view that was never
    // tagged, because tag() reads an unset property as 0.
    if (tag(w) == t)
        return w;
    for (QObject *o : w->children()) {
        if (auto *c = qobject_cast<QWidget *>(o)) {
            // Top-level windows parented to w are not part of its view tree.
            if (c->isWindow())
                continue;
            if (QWidget *found = viewWithTag(c, t))
                return found;
        }
    }
    return nullptr;
}

void addSubview(QWidget *parent, QWidget *child)
{
    if (!parent || !child)
        return;
    if (auto *scroll = qobject_cast<ScrollView *>(parent))
        parent = scroll->contentView();
    // Read before setParent, which hides the widget, so that only a hide made on purpose keeps the
    // child hidden once it is added.
    const bool explicitlyHidden =
        child->testAttribute(Qt::WA_WState_ExplicitShowHide) && child->testAttribute(Qt::WA_WState_Hidden);
    if (child->parentWidget() != parent)
        child->setParent(parent);
    // Raised even when it already was a child of parent, so adding it again moves it to the top.
    child->raise();
    if (!explicitlyHidden)
        child->show();
}

void removeFromSuperview(QWidget *w)
{
    if (!w || !w->parentWidget())
        return;
    // Out of the tree a view shows nothing, but that is not hiding it on purpose: added again, it
    // shows unless it was hidden before.
    const bool explicitlyHidden =
        w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
    // What waits for w, or a view inside it, to leave the tree runs once w is out.
    const QList<std::function<void()>> due = takeWatches([w](const RemovalWatch &watch) {
        // Picks watches on w itself or on any view inside it. A watch whose view is already gone
        // is not picked, but it is still dropped once its guard is gone.
        return watch.view && (watch.view == w || w->isAncestorOf(watch.view));
    });
    // Hidden before it loses its parent, so as a parentless widget it never comes up as a window
    // of its own.
    w->hide();
    w->setParent(nullptr);
    if (!explicitlyHidden)
        w->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    // Runs only after w is fully out of the tree, so the callbacks see it without a parent.
    for (const std::function<void()> &removed : due)
        removed();
}

void whenRemoved(QWidget *view, QObject *guard, std::function<void()> removed)
{
    // A null view or guard, or an empty callback, registers nothing.
    if (!view || !guard || !removed)
        return;
    static quint64 lastId = 0;
    const quint64 id = ++lastId;
    removalWatches().append({id, view, guard, std::move(removed)});
    // The connection's context is guard, so it ends when guard is destroyed. If
    // removeFromSuperview has already drained this id, takeWatches finds nothing and nothing runs
    // twice.
    QObject::connect(view, &QObject::destroyed, guard, [id] {
        const QList<std::function<void()>> due =
            takeWatches([id](const RemovalWatch &watch) { return watch.id == id; });
        for (const std::function<void()> &removed : due)
            removed();
    });
}

void markScreenView(QWidget *view)
{
    if (view)
        view->setProperty(ScreenViewProperty, true);
}

QWidget *screenViewOf(QWidget *w)
{
    // Walks up from w itself; the first marked view found is the innermost screen.
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (p->property(ScreenViewProperty).toBool())
            return p;
    }
    return w;
}

void bringToFront(QWidget *w)
{
    if (w)
        w->raise();
}

void sendToBack(QWidget *w)
{
    if (w)
        w->lower();
}

QList<QWidget *> subviews(const QWidget *w)
{
    QList<QWidget *> out;
    if (!w)
        return out;
    // A ScrollView lists its content view's children, not its own (such as the content view
    // itself).
    if (auto *scroll = qobject_cast<const ScrollView *>(w))
        w = scroll->contentView();
    for (QObject *o : w->children())
        if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow())
            out.append(c);
    return out;
}

QWidget *superview(const QWidget *w)
{
    QWidget *p = w ? w->parentWidget() : nullptr;
    // The inverse of addSubview's redirect: a subview of a scroll view's content view reports the
    // ScrollView as its parent.
    if (p && p->parentWidget()) {
        if (auto *scroll = qobject_cast<ScrollView *>(p->parentWidget());
            scroll && scroll->contentView() == p)
            return scroll;
    }
    return p;
}

static void applyInteraction(QWidget *w)
{
    // An unset interaction property reads as enabled.
    const bool enabled =
        w->property("_ui_interaction").isValid() ? w->property("_ui_interaction").toBool() : true;
    const bool visible = alpha(w) >= 0.01;
    w->setAttribute(Qt::WA_TransparentForMouseEvents, !(enabled && visible));
}

void setAlpha(QWidget *w, qreal a)
{
    if (!w)
        return;
    // Clamped before it is stored, so setAlpha(w, 1.5) stores 1 and alpha() later returns 1.
    a = qBound<qreal>(0, a, 1);
    w->setProperty("_ui_alpha", a);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
    // At full alpha, or for a view that paints nothing, the effect is removed rather than set to
    // 1. The stored alpha still drives touch handling through applyInteraction.
    if (a >= 1.0 || w->property("_ui_paintsNothing").toBool()) {
        if (effect)
            w->setGraphicsEffect(nullptr);
    } else {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(w);
            w->setGraphicsEffect(effect);
        }
        effect->setOpacity(a);
    }
    applyInteraction(w);
    // A view that paints nothing looks the same at any alpha: nothing to repaint.
    if (!w->property("_ui_paintsNothing").toBool())
        w->update();
}

void setPaintsNothing(QWidget *w)
{
    w->setProperty("_ui_paintsNothing", true);
    // Applies the current alpha again so that an opacity effect already in place is dropped.
    setAlpha(w, alpha(w));
}

qreal alpha(const QWidget *w)
{
    if (!w)
        return 0;
    const QVariant v = w->property("_ui_alpha");
    // A view whose alpha was never set is fully opaque.
    return v.isValid() ? v.toReal() : 1.0;
}

void setUserInteractionEnabled(QWidget *w, bool enabled)
{
    w->setProperty("_ui_interaction", enabled);
    applyInteraction(w);
}

bool isUserInteractionEnabled(const QWidget *w)
{
    const QVariant v = w->property("_ui_interaction");
    return v.isValid() ? v.toBool() : true;
}

void setHidden(QWidget *w, bool hidden)
{
    if (!w)
        return;
    if (hidden) {
        w->hide();
        return;
    }
    // Only a view that has a parent is shown; showing a parentless one would open it as a window.
    if (w->parentWidget()) {
        w->show();
        return;
    }
    // Not in a view yet: forget an earlier hide so that addSubview shows it.
    w->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}

bool isHidden(const QWidget *w)
{
    if (!w)
        return true;
    // A subview that was never hidden on purpose counts as shown even before its window shows.
    if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return false;
    return w->testAttribute(Qt::WA_WState_Hidden);
}

bool isShownOnScreen(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        // Any view on the way up, the window included, that is hidden or has alpha below 0.01
        // makes w not shown. A null w gives false.
        if (isHidden(p) || alpha(p) < 0.01)
            return false;
        if (p->isWindow())
            break;
    }
    return w != nullptr;
}

void endEditing(QWidget *w)
{
    QWidget *focus = QApplication::focusWidget();
    if (!w || !focus)
        return;
    // Acts only when the focus is w or lies inside it; focus elsewhere is left alone.
    if (w == focus || w->isAncestorOf(focus))
        Keyboard::resign(focus);
}

QRect frameIn(const QWidget *w, const QWidget *ancestor)
{
    if (!w)
        return {};
    if (!ancestor)
        ancestor = w->window();
    const QPoint topLeft = w->mapTo(ancestor, QPoint(0, 0));
    return QRect(topLeft, w->size());
}

} // namespace ui
