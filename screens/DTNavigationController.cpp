/*
 * Pushes and pops screens by sliding the stack's whole view sideways over a black background. The
 * background holds a snapshot of the screen below, scaled and dimmed along with the slide. Each
 * animated push grabs the current screen into m_screenShotsList and pops drop the last one, so the
 * last snapshot shows what lies under the top screen. An application-wide event filter turns mouse
 * presses, moves and releases into pan states, so a horizontal drag anywhere on the stack can pop
 * the top screen. slide() animates the offset through moveViewWithX and blocks drags until it
 * finishes.
 */
#include "DTNavigationController.h"

#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

// The snapshot of the screen below, drawn scaled about its centre.
class ScreenShotView : public QWidget
{
public:
    ScreenShotView(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image)
    {
        // Mouse events pass through the snapshot to the widgets under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setScale(qreal scale)
    {
        m_scale = scale;
        update();
    }
    qreal scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF size = QSizeF(rect().size()) * m_scale;
        // At scale 0.95 a 320 × 568 view draws 304 × 539.6, inset 8 by 14.2.
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                            size.height());
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
    qreal m_scale = 1.0;
};

namespace {
const QByteArray kSlide = QByteArrayLiteral("slide");
}

DTNavigationController::DTNavigationController(ui::ViewController *root, QObject *parent)
    : ui::NavigationController(root, parent)
{
    m_screenShotsList.reserve(2);
}

DTNavigationController::~DTNavigationController()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The background view's parent is the host widget, not this controller, so it is deleted here.
    delete m_backgroundView;
}

void DTNavigationController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    setNavigationBarHidden(true);
    m_isMoving = false;
    // The drag is followed wherever on the stack's view the finger lands.
    qApp->installEventFilter(this);
}

QImage DTNavigationController::ViewRenderImage()
{
    // The whole stack view as it is now, which is the screen about to be covered.
    return view()->grab().toImage();
}

qreal DTNavigationController::lastScreenShotScale() const
{
    return m_lastScreenShotView ? m_lastScreenShotView->scale() : 1.0;
}

void DTNavigationController::checkBackgroudViewExist()
{
    QWidget *host = view()->parentWidget();
    if (!host)
        return;
    if (!m_backgroundView) {
        // Made once, in the stack view's parent, with a black mask child that dims the snapshot.
        m_backgroundView = new ui::View(QRectF(view()->geometry()), host);
        m_backgroundView->setBackgroundColor(Qt::black);
        m_blackMask = new ui::View(QRectF(QPointF(0, 0), QSizeF(view()->size())), m_backgroundView);
        m_blackMask->setBackgroundColor(Qt::black);
    }
    // Realigned at x 0 and put under the stack view each time, because the slide moves the stack
    // view itself.
    m_backgroundView->setGeometry(QRect(QPoint(0, view()->y()), view()->size()));
    m_backgroundView->stackUnder(view());
    m_backgroundView->show();
}

void DTNavigationController::addLastScreenShotView()
{
    if (!m_backgroundView || m_screenShotsList.isEmpty())
        return;
    // The snapshot view is rebuilt from the latest snapshot each time, and the mask is raised over
    // it.
    delete m_lastScreenShotView;
    m_lastScreenShotView = new ScreenShotView(m_screenShotsList.last(), m_backgroundView);
    m_lastScreenShotView->setGeometry(m_backgroundView->rect());
    m_lastScreenShotView->show();
    m_blackMask->raise();
}

void DTNavigationController::moveViewWithX(qreal x)
{
    const qreal width = view()->width();
    x = std::clamp(x, qreal(0), width);
    view()->move(int(std::lround(x)), view()->y());
    if (m_lastScreenShotView)
        m_lastScreenShotView->setScale(x / 6400 + 0.95);
    if (m_blackMask)
        ui::setAlpha(m_blackMask, 0.4 - x / 800);
}

void DTNavigationController::slide(qreal to, std::function<void()> done)
{
    const qreal from = view()->x();
    // Stays set until the animation ends; handlePanGesture ignores drags meanwhile.
    m_sliding = true;
    QPointer<DTNavigationController> self(this);
    ui::Animation::start(
        view(), kSlide, SlideMs, ui::Animation::EaseInOut,
        [self, from, to](qreal t) {
            if (self)
                self->moveViewWithX(from + (to - from) * t);
        },
        [self, done = std::move(done)](bool) {
            // Neither the move nor done runs once the controller is gone.
            if (!self)
                return;
            self->m_sliding = false;
            done();
        });
}

void DTNavigationController::pushViewController(ui::ViewController *vc, bool animated)
{
    if (!vc)
        return;
    if (!animated || viewControllers().isEmpty() || !isViewLoaded()) {
        ui::NavigationController::pushViewController(vc, false);
        return;
    }
    // A snapshot of the outgoing screen, shown under the new one when that one is later popped.
    m_screenShotsList.append(ViewRenderImage());
    checkBackgroudViewExist();
    addLastScreenShotView();
    if (m_blackMask)
        ui::setAlpha(m_blackMask, 0);

    QWidget *incoming = vc->view();
    const int screenHeight = ui::Screen::height();
    // A view of exactly one of these two heights keeps its size and is placed 20 down; any other
    // view fills contentFrame().
    if (incoming->height() == screenHeight - 20 || incoming->height() == screenHeight + 68) {
        qInfo().noquote() << QStringLiteral("%1,,,%2")
                                 .arg(double(incoming->height()), 0, 'f', 6)
                                 .arg(double(screenHeight), 0, 'f', 6);
        incoming->move(incoming->x(), 20);
    } else {
        incoming->setGeometry(contentFrame());
    }
    // The incoming view rides on the stack view, which starts one width to the right and slides to
    // 0.
    incoming->setParent(view());
    incoming->show();
    incoming->raise();
    view()->move(view()->width(), view()->y());
    QPointer<ui::ViewController> pushed(vc);
    // The real push happens only after the slide, and is skipped when the pushed screen was
    // destroyed meanwhile.
    slide(0, [this, pushed] {
        if (pushed)
            ui::NavigationController::pushViewController(pushed, false);
    });
}

ui::ViewController *DTNavigationController::popViewController(bool animated)
{
    ui::ViewController *top = topViewController();
    if (!animated || viewControllers().size() < 2 || !isViewLoaded()) {
        if (!m_screenShotsList.isEmpty() && animated)
            m_screenShotsList.removeLast();
        return ui::NavigationController::popViewController(false);
    }
    checkBackgroudViewExist();
    addLastScreenShotView();
    // Starts the snapshot at the covered size so it grows to full size as the view slides out.
    if (m_lastScreenShotView)
        m_lastScreenShotView->setScale(0.95);
    slide(view()->width(), [this] {
        ui::NavigationController::popViewController(false);
        view()->move(0, view()->y());
        if (m_backgroundView)
            m_backgroundView->hide();
        if (!m_screenShotsList.isEmpty())
            m_screenShotsList.removeLast();
    });
    // Returned at once, though the stack changes only when the slide ends.
    return top;
}

ui::ViewController *DTNavigationController::gesturePopViewControllerAnimated(bool animated)
{
    if (!m_screenShotsList.isEmpty())
        m_screenShotsList.removeLast();
    return ui::NavigationController::popViewController(animated);
}

void DTNavigationController::handlePanGesture(PanState state, const QPointF &windowPoint)
{
    // A drag needs a screen to return to and no slide in progress.
    if (viewControllers().size() < 2 || m_sliding)
        return;
    switch (state) {
    case PanState::Began:
        m_startTouch = windowPoint;
        m_isMoving = true;
        checkBackgroudViewExist();
        addLastScreenShotView();
        break;
    case PanState::Ended:
        m_isMoving = false;
        // Only a rightward drag beyond PopDistance pops; anything shorter springs back to 0.
        if (windowPoint.x() - m_startTouch.x() > PopDistance) {
            slide(view()->width(), [this] {
                gesturePopViewControllerAnimated(false);
                view()->move(0, view()->y());
                if (m_backgroundView)
                    m_backgroundView->hide();
            });
        } else {
            slide(0, [this] {
                if (m_backgroundView)
                    m_backgroundView->hide();
            });
        }
        break;
    case PanState::Changed:
        if (m_isMoving)
            moveViewWithX(windowPoint.x() - m_startTouch.x());
        break;
    }
}

bool DTNavigationController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !isViewLoaded() || (widget != view() && !view()->isAncestorOf(widget)))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    QWidget *window = view()->window();
    // Window coordinates, so the drag keeps its origin while the stack view itself moves.
    const QPointF at = window->mapFromGlobal(mouse->globalPosition());
    switch (type) {
    case QEvent::MouseButtonPress:
        m_pressed = true;
        m_pressPoint = at;
        break;
    case QEvent::MouseMove:
        if (!m_pressed)
            break;
        if (!m_isMoving) {
            // The drag begins once the pointer has moved DragThreshold in Manhattan distance from
            // the press.
            if ((at - m_pressPoint).manhattanLength() >= DragThreshold)
                handlePanGesture(PanState::Began, at);
        } else {
            handlePanGesture(PanState::Changed, at);
        }
        break;
    default:
        if (m_isMoving)
            handlePanGesture(PanState::Ended, at);
        m_pressed = false;
        break;
    }
    // The event is never consumed, so the widgets under the pointer still get their presses and
    // releases.
    return false;
}
