// The shared widgets that no path of the application opens, opened here: the swipe-back stack,
// the alert shortcuts, the error view and the log-line helper.
#include "tests/support/PhoneFixture.h"

#include "screens/DTNavigationController.h"
#include "screens/MessageBox.h"
#include "screens/RWPLog.h"
#include "screens/RemindErrorView.h"

#include "ui/AlertView.h"
#include "ui/ManualScheduler.h"
#include "ui/ViewTree.h"

#include <QApplication>
#include <QtTest>

namespace {
class Page : public ui::ViewController
{
public:
    explicit Page(const QColor &colour) : m_colour(colour) { }

protected:
    void viewDidLoad() override
    {
        ui::ViewController::viewDidLoad();
        view()->setBackgroundColor(m_colour);
    }

private:
    QColor m_colour;
};

QStringList s_log;
QtMessageHandler s_previous = nullptr;
void recordLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_log.append(message);
    if (s_previous)
        s_previous(type, context, message);
}
} // namespace

class tst_UnopenedWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An animated push holds the new screen out of viewControllers() while it slides in over a
    // snapshot of the old one. After 150 ms the test checks the mid-slide state. After 350 ms in
    // all it checks the settled state.
    void theSwipeBackStackSlidesOnPushAndPop()
    {
        // Created before the fixture; nothing moves until clock.advance is called, so the state at
        // exactly 150 ms can be checked.
        ui::ManualScheduler clock;
        PhoneFixture phone;
        auto *nav = new DTNavigationController(new Page(Qt::white));
        phone.window->setRootViewController(nav);
        QVERIFY(nav->isNavigationBarHidden());
        auto *second = new Page(QColor(0x39, 0x68, 0x96));
        nav->pushViewController(second, true);
        // Half way: the new screen slides in over the darkening snapshot.
        clock.advance(150);
        // Mid-slide the navigation view sits strictly between the left edge and the full 320-point
        // width.
        QVERIFY(nav->view()->x() > 0 && nav->view()->x() < 320);
        QVERIFY(nav->backgroundView() && nav->backgroundView()->isVisible());
        QCOMPARE(nav->screenShotsList().size(), 1);
        // Still one controller: the pushed screen joins the stack only when the slide ends.
        QCOMPARE(nav->viewControllers().size(), 1);
        clock.advance(200);
        QCOMPARE(nav->view()->x(), 0);
        QCOMPARE(nav->topViewController(), second);
        // At rest after the push, the mask over the snapshot is at alpha 0.4, the same value
        // moveViewWithX expects at x = 0.
        QCOMPARE(ui::alpha(nav->blackMask()), 0.4);

        // popViewController returns the controller it takes off, here the one just pushed.
        QCOMPARE(nav->popViewController(true), second);
        clock.advance(350);
        QCOMPARE(nav->viewControllers().size(), 1);
        QCOMPARE(nav->view()->x(), 0);
        // After the pop the snapshot is dropped and the background view is hidden, so the next
        // push starts from nothing.
        QVERIFY(nav->screenShotsList().isEmpty());
        QVERIFY(!nav->backgroundView()->isVisible());

        // Without animation: the plain stack, no snapshot.
        nav->pushViewController(new Page(Qt::gray), false);
        // A push without animation adds to the stack at once and takes no snapshot.
        QCOMPARE(nav->viewControllers().size(), 2);
        QVERIFY(nav->screenShotsList().isEmpty());
    }

    // The rows expect placement clamped to 0..320, with the scale and mask moving linearly between
    // their ends. For x = 160: scale 0.95 + 0.05 × 160/320 = 0.975 and mask 0.4 × (1 − 160/320) =
    // 0.2.
    void moveViewWithX_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("placed");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("mask");
        // A negative x is placed at 0 and keeps the resting scale 0.95 and mask 0.4.
        QTest::newRow("left of 0") << qreal(-10) << 0 << 0.95 << 0.4;
        QTest::newRow("middle") << qreal(160) << 160 << 0.975 << 0.2;
        QTest::newRow("full width") << qreal(320) << 320 << 1.0 << 0.0;
        // Past the full width, x stays at 320 and the values stay at their ends.
        QTest::newRow("beyond") << qreal(400) << 320 << 1.0 << 0.0;
    }
    void moveViewWithX()
    {
        QFETCH(qreal, x);
        QFETCH(int, placed);
        QFETCH(qreal, scale);
        QFETCH(qreal, mask);
        ui::ManualScheduler clock;
        PhoneFixture phone;
        auto *nav = new DTNavigationController(new Page(Qt::white));
        phone.window->setRootViewController(nav);
        nav->pushViewController(new Page(Qt::gray), true);
        // 400 ms is more than the 350 ms a slide took in the first test, so the push has finished
        // before the drag begins.
        clock.advance(400);
        // A Began pan is sent first so that the controller is in a drag when moveViewWithX is
        // called.
        nav->handlePanGesture(DTNavigationController::PanState::Began, QPointF(10, 300));
        nav->moveViewWithX(x);
        QCOMPARE(nav->view()->x(), placed);
        // Compared with a tolerance, since the scale is worked out in floating point.
        QVERIFY(qAbs(nav->lastScreenShotScale() - scale) < 1e-9);
        QVERIFY(qAbs(ui::alpha(nav->blackMask()) - mask) < 1e-6);
    }

    // With only the root screen, a drag neither moves nor pops anything. With two screens, a drag
    // of exactly 50 points springs back and 51 points pops.
    void aDragPopsOnlyPastFiftyPoints_data()
    {
        QTest::addColumn<int>("screens");
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("left");
        QTest::newRow("one screen") << 1 << 200 << 1;
        QTest::newRow("50 points") << 2 << 50 << 2;
        QTest::newRow("51 points") << 2 << 51 << 1;
    }
    void aDragPopsOnlyPastFiftyPoints()
    {
        QFETCH(int, screens);
        QFETCH(int, distance);
        QFETCH(int, left);
        ui::ManualScheduler clock;
        PhoneFixture phone;
        auto *nav = new DTNavigationController(new Page(Qt::white));
        phone.window->setRootViewController(nav);
        if (screens == 2) {
            nav->pushViewController(new Page(Qt::gray), true);
            clock.advance(400);
        }
        nav->handlePanGesture(DTNavigationController::PanState::Began, QPointF(20, 300));
        // isMoving turns on at Began only when there is a screen to pop back to.
        QCOMPARE(nav->isMoving(), screens == 2);
        nav->handlePanGesture(DTNavigationController::PanState::Changed, QPointF(20 + distance, 300));
        // While dragging, the view follows the finger one point per point; with a single screen it
        // stays at 0.
        QCOMPARE(nav->view()->x(), screens == 2 ? distance : 0);
        nav->handlePanGesture(DTNavigationController::PanState::Ended, QPointF(20 + distance, 300));
        QVERIFY(!nav->isMoving());
        // Whether the drag pops or springs back, the animation has settled after 400 ms, leaving x
        // at 0 either way.
        clock.advance(400);
        QCOMPARE(nav->viewControllers().size(), left);
        QCOMPARE(nav->view()->x(), 0);
    }

    // Real mouse events on the top screen's view drive the same swipe back. The press is at x = 30
    // and the release at 200, which is 170 points, well past the 50 needed.
    void aFingerDraggedAcrossTheScreenPops()
    {
        ui::ManualScheduler clock;
        PhoneFixture phone;
        auto *nav = new DTNavigationController(new Page(Qt::white));
        phone.window->setRootViewController(nav);
        nav->pushViewController(new Page(Qt::gray), true);
        clock.advance(400);
        QWidget *surface = nav->topViewController()->view();
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(30, 200));
        for (int x = 40; x <= 200; x += 20) {
            // A move event carries button NoButton while buttons still reports LeftButton held,
            // which is how Qt describes a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 200), surface->mapToGlobal(QPointF(x, 200)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &move);
        }
        QVERIFY(nav->isMoving());
        QVERIFY(nav->view()->x() > 100);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(200, 200));
        clock.advance(400);
        QCOMPARE(nav->viewControllers().size(), 1);
    }

    // The variant picks which MessageBox overload is called. The title is empty except in variant
    // 4, and the tag is 0 where no tag is passed.
    void messageBoxShowsItsAlerts_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("tag");
        QTest::newRow("one button") << 0 << QString() << QStringList{QStringLiteral("知道了")} << 0;
        QTest::newRow("one button, tagged") << 1 << QString() << QStringList{QStringLiteral("知道了")} << 7;
        QTest::newRow("two buttons") << 2 << QString()
                                     << QStringList{QStringLiteral("取消"), QStringLiteral("确定")} << 0;
        QTest::newRow("two buttons, tagged")
            << 3 << QString() << QStringList{QStringLiteral("取消"), QStringLiteral("确定")} << 9;
        QTest::newRow("with a title") << 4 << QStringLiteral("提示")
                                      << QStringList{QStringLiteral("取消"), QStringLiteral("确定")} << 0;
    }
    void messageBoxShowsItsAlerts()
    {
        QFETCH(int, variant);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(int, tag);
        ui::ManualScheduler clock;
        PhoneFixture phone;
        phone.plainScreen();
        const QString message = QStringLiteral("确定删除该车源吗？");
        // The −1 values show that the delegate never ran.
        int pressed = -1;
        int pressedTag = -1;
        const MessageBox::Delegate delegate = [&](ui::AlertView *alert, int index) {
            pressed = index;
            // A null alert leaves pressedTag at −1, which no row expects, so it would fail the
            // comparison.
            pressedTag = alert ? ui::tag(alert) : -1;
        };
        switch (variant) {
        case 0:
            MessageBox::showWithMessage(message, buttons.at(0), delegate);
            break;
        case 1:
            MessageBox::showWithMessage(message, buttons.at(0), tag, delegate);
            break;
        case 2:
            MessageBox::showWithMessage(message, buttons.at(0), buttons.at(1), delegate);
            break;
        case 3:
            MessageBox::showWithMessage(message, buttons.at(0), buttons.at(1), tag, delegate);
            break;
        default:
            MessageBox::showWithTitle(title, message, buttons.at(0), buttons.at(1), delegate);
            break;
        }
        // Time for the alert to appear before visibleAlerts is read.
        clock.advance(500);
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        ui::AlertView *alert = alerts.first();
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->message(), message);
        QCOMPARE(alert->numberOfButtons(), int(buttons.size()));
        QCOMPARE(ui::tag(alert), tag);
        // Clicks the last button: index 0 with one button, index 1 with two. The delegate must
        // report that index and the alert's tag.
        alert->clickButton(int(buttons.size()) - 1);
        clock.advance(500);
        QCOMPARE(pressed, int(buttons.size()) - 1);
        QCOMPARE(pressedTag, tag);
    }

    void theErrorViewOnlyHoldsItsType()
    {
        // Geometry is given as a QRectF and read back as the integer QRect.
        RemindErrorView view(QRectF(0, 64, 320, 504), 2);
        QCOMPARE(view.errorType(), 2);
        QCOMPARE(view.geometry(), QRect(0, 64, 320, 504));
        view.setErrorType(1);
        QCOMPARE(view.errorType(), 1);
        // The view builds no child widgets; it only carries its type.
        QVERIFY(view.children().isEmpty());
    }

    void theLogLineSaysWhereItWasWritten()
    {
        s_log.clear();
        // The previous handler is kept so that recordLog can forward to it and so that it can be
        // restored afterwards.
        s_previous = qInstallMessageHandler(recordLog);
        RWPLog::file("/home/build/morvaline/shell/HomePageViewController.cpp", "loadData", 12,
                     QStringLiteral("统计数据已更新"));
        RWPLOG(QStringLiteral("here"));
        qInstallMessageHandler(s_previous);
        QCOMPARE(s_log.size(), 2);
        // Format: the file's base name with its directory stripped, ":" line, a space, the
        // function, "; " and the message.
        QCOMPARE(s_log.at(0), QStringLiteral("HomePageViewController.cpp:12 loadData; 统计数据已更新"));
        // RWPLOG writes this file's own name and line. The line number is not fixed, so only the
        // start and end of the message are checked.
        QVERIFY2(s_log.at(1).startsWith(QStringLiteral("tst_UnopenedWidgets.cpp:")), qPrintable(s_log.at(1)));
        QVERIFY(s_log.at(1).endsWith(QStringLiteral("; here")));
    }
};

QTEST_MAIN(tst_UnopenedWidgets)
#include "tst_UnopenedWidgets.moc"
