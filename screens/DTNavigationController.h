#pragma once

#include "ui/NavigationController.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>

namespace ui {
class View;
}
class ScreenShotView;

// A navigation stack without a bar that slides like a pile of cards: an animated push keeps a
// snapshot of the current screen and slides the new one in from the right over it; a finger
// dragged to the right pulls the top screen away and uncovers the snapshot of the one below,
// slightly shrunk and darkened, and pops it when let go more than 50 points to the right of
// where the drag began.
//
// Use it through this class: its push and pop hide the plain stack's.
class DTNavigationController : public ui::NavigationController
{
    Q_OBJECT
public:
    static constexpr int SlideMs = 300;
    static constexpr int PopDistance = 50;
    static constexpr int DragThreshold = 10; // points a finger moves before a drag begins

    enum class PanState { Began, Changed, Ended };

    explicit DTNavigationController(ui::ViewController *root = nullptr, QObject *parent = nullptr);
    ~DTNavigationController() override;

    void pushViewController(ui::ViewController *vc, bool animated);
    // Returns the screen that was on top when called (it leaves when the slide ends).
    ui::ViewController *popViewController(bool animated);
    // Drops the last snapshot, then pops as the plain stack does.
    ui::ViewController *gesturePopViewControllerAnimated(bool animated);

    // One moment of a drag, the finger's position in the window.
    void handlePanGesture(PanState state, const QPointF &windowPoint);
    // Lays out one moment of the slide: the stack's view at x (0 .. its width), the snapshot
    // below scaled by x / 6400 + 0.95, the mask over it at alpha 0.4 - x / 800.
    void moveViewWithX(qreal x);

    bool isMoving() const { return m_isMoving; }
    QList<QImage> screenShotsList() const { return m_screenShotsList; }
    ui::View *backgroundView() const { return m_backgroundView; }
    ui::View *blackMask() const { return m_blackMask; }
    qreal lastScreenShotScale() const;
    bool isSliding() const { return m_sliding; }

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkBackgroudViewExist();
    void addLastScreenShotView();
    QImage ViewRenderImage();
    void slide(qreal to, std::function<void()> done);

    QPointF m_startTouch;
    bool m_isMoving = false;
    bool m_sliding = false;
    QPointer<ui::View> m_blackMask;
    QPointer<ScreenShotView> m_lastScreenShotView;
    QPointer<ui::View> m_backgroundView;
    QList<QImage> m_screenShotsList;
    // The finger, before and during a drag.
    bool m_pressed = false;
    QPointF m_pressPoint;
};
