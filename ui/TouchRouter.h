#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include "ScrollView.h"

class QWidget;

namespace ui {

// Turns a press-and-move of the mouse into a drag of the innermost scroll view that can move
// that way, as a finger does on a phone: the pressed control is let go without a click, and the
// moves and the release go to the scroll view. Installed once on the application (by the first
// phone window or scroll view).
//
// It also keeps the second click of a double click for the control the first click pressed: a
// first click that opened a screen (or closed one) does not hand the second to whatever now lies
// under the pointer ("返回" of the screen just opened). A phone takes no touches while a screen
// slides in; a double click on the same control still reaches it.
class TouchRouter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TouchRouter)

public:
    static void install();
    // Movement (in points) after which a press becomes a drag.
    static constexpr int Slop = 8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TouchRouter() = default;
    QPointer<QWidget> m_pressed;
    QPointer<QWidget> m_lastPressed; // the first receiver of the last press, kept after its release
    QPointer<ScrollView> m_dragging;
    QPointF m_pressGlobal;
    QPointF m_lastGlobal;
    bool m_tracking = false;
};

} // namespace ui
