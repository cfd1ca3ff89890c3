#pragma once

#include <QList>
#include <QRect>
#include <QRectF>

#include <functional>

class QObject;
class QWidget;

// Helpers that give every QWidget what the screens read and set on a phone view: a tag, an
// alpha, a frame in points, hidden state that does not depend on the parent's, and the
// subview order.
namespace ui {

// Frames are in points (one device-independent pixel); fractional frames are rounded.
QRect frameRect(qreal x, qreal y, qreal w, qreal h);
QRect frameRect(const QRectF &r);

void setTag(QWidget *w, int tag);
int tag(const QWidget *w); // 0 when never set
// Depth-first search of w and its subviews (w itself first); nullptr when none has the tag.
QWidget *viewWithTag(QWidget *w, int tag);
template<typename T>
T *viewWithTag(QWidget *w, int t)
{
    return dynamic_cast<T *>(viewWithTag(w, t));
}

// Adds child as the top-most subview of parent (a ScrollView's content, when parent is one) and
// shows it unless it was hidden on purpose.
void addSubview(QWidget *parent, QWidget *child);
// Detaches w from its parent and hides it; the caller owns it afterwards.
void removeFromSuperview(QWidget *w);
// Runs `removed` once, when `view` leaves the view tree: it, or a view holding it, is taken out
// with removeFromSuperview (a screen popped, dismissed or replaced), or it is destroyed. Nothing
// runs once `guard` is gone.
void whenRemoved(QWidget *view, QObject *guard, std::function<void()> removed);
// Marks the root view of a screen (ViewController does, for its view).
void markScreenView(QWidget *view);
// The root view of the innermost screen that holds w (w itself when it is one); w when no screen
// holds it.
QWidget *screenViewOf(QWidget *w);
void bringToFront(QWidget *w);
void sendToBack(QWidget *w);
// The widget's direct subviews in back-to-front order.
QList<QWidget *> subviews(const QWidget *w);
// The view a subview sits in (the ScrollView for a scroll view's content).
QWidget *superview(const QWidget *w);

// Alpha 0..1 of a whole view and its subviews; below 0.01 the view also takes no touches.
void setAlpha(QWidget *w, qreal alpha);
qreal alpha(const QWidget *w);
// A view that paints nothing (a touch mask) keeps its alpha for touches only: drawing it
// through an opacity effect would render an empty picture of its whole area on every frame.
void setPaintsNothing(QWidget *w);
// Whether the view takes touches (a view that does not lets them through to what lies below).
void setUserInteractionEnabled(QWidget *w, bool enabled);
bool isUserInteractionEnabled(const QWidget *w);

// Hides or shows w as a subview. A view not yet added anywhere only takes note (showing it
// would open a window of its own); ui::addSubview then honours the note.
void setHidden(QWidget *w, bool hidden);
// Whether w is hidden itself (its own flag, whatever its parent's state).
bool isHidden(const QWidget *w);
// Whether w and every view above it up to the window are shown.
bool isShownOnScreen(const QWidget *w);

// Ends text editing inside w: the focused text input within it resigns, the keyboard hides.
void endEditing(QWidget *w);

// The frame of w in the coordinates of ancestor (or of the window when ancestor is null).
QRect frameIn(const QWidget *w, const QWidget *ancestor = nullptr);

} // namespace ui
