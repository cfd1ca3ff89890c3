// Work put after the next paint: on a shown window it runs only once the window has painted a
// frame; on a view not shown it runs from the event loop; never for a guard that is gone.
#include "tests/support/Waits.h"
#include "ui/AfterPaint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

class CountingView : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

} // namespace

class tst_AfterPaint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsAfterThePaint_data();
    void runsAfterThePaint();
};

void tst_AfterPaint::runsAfterThePaint_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("guardGone");
    QTest::newRow("shown window") << true << false;
    QTest::newRow("view not shown") << false << false;
    QTest::newRow("shown window, guard gone") << true << true;
    QTest::newRow("view not shown, guard gone") << false << true;
}

void tst_AfterPaint::runsAfterThePaint()
{
    QFETCH(bool, shown);
    QFETCH(bool, guardGone);
    QWidget window;
    window.resize(200, 200);
    auto *view = new CountingView(&window);
    view->setGeometry(10, 10, 50, 50);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(view->paints > 0, LongWaitMs);
    }
    auto guard = std::make_unique<QObject>();
    const int paintsBefore = view->paints;
    int paintsAtRun = -1;
    ui::afterNextPaint(view, guard.get(), [&] { paintsAtRun = view->paints; });
    // Never from within the call.
    QCOMPARE(paintsAtRun, -1);
    if (guardGone)
        guard.reset();
    // A later one with a guard that stays shows the event loop got past the first one's turn.
    QObject laterGuard;
    bool laterRan = false;
    ui::afterNextPaint(view, &laterGuard, [&] { laterRan = true; });
    QTRY_VERIFY_WITH_TIMEOUT(laterRan, LongWaitMs);
    if (guardGone) {
        QCOMPARE(paintsAtRun, -1);
        return;
    }
    QVERIFY(paintsAtRun >= 0);
    if (shown)
        QVERIFY(paintsAtRun > paintsBefore); // the view was painted before the work ran
    else
        QCOMPARE(paintsAtRun, paintsBefore); // no frame came, nor was waited for
}

QTEST_MAIN(tst_AfterPaint)
#include "tst_AfterPaint.moc"
