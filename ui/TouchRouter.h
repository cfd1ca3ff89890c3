#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include "ScrollView.h"

class QWidget;

namespace ui {

// Turns a press-and-move of the mouse into a drag of the innermost scroll view that can move
// that way, as a finger does on a phone: the pressed control is let go without a click, and the
// moves and the release go to the scroll view. Installed once on the application.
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
    QPointer<ScrollView> m_dragging;
    QPointF m_pressGlobal;
    QPointF m_lastGlobal;
    bool m_tracking = false;
};

} // namespace ui
