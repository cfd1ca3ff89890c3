// The table view: sections, heights, headers and footer, cells made only for rows in sight and
// reused by identifier, scrolling to a row, the section index, selection by tap, swipe to reveal
// the delete-style button, and pull-to-refresh with its three titled states.
#include "tests/support/PhoneFixture.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ManualScheduler.h"
#include "ui/PhoneWindow.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewTree.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A tap where a finger would land: on whatever widget lies at that point of the window.
void tapAt(QWidget *window, const QPoint &p)
{
    // The tests drive a ui::TableView on a plain screen, with Rows as both its data source and its
    // delegate. Section 0 has 3 rows and section 1 has 40, each row 44 points high under a
    // 22-point header unless Rows gives another height; every expected rectangle and offset below
    // is built from these numbers. Rows logs each cell request, selection, deletion and edit start
    // and end, and counts the cells it had to construct, so new cells can be told from ones
    // returned by dequeueReusableCell. Tests with swipes, drags or pulls install a
    // ManualScheduler, so animations finish only when the test advances time.
    QWidget *w = window->childAt(p);
    // A null widget fails the calling test. QVERIFY returns from tapAt only, so the caller goes on
    // running.
    QVERIFY(w);
    // mouseClick takes a position local to its target, so the window point is mapped into the
    // widget's own coordinates.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(window, p));
}

// A data source and delegate with a few sections of numbered rows.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate
{
public:
    // Row counts per section. Assigning new counts and calling reloadData changes the table's
    // shape.
    QList<int> counts{3, 40};
    // Header titles per section, also returned as the section index titles.
    QStringList headers{QStringLiteral("A"), QStringLiteral("B")};
    // Row heights by index path. A row not listed gets -1 from heightForRow and, as the layout
    // test shows, is laid out at 44 points.
    QHash<ui::IndexPath, qreal> heights;
    // Only these index paths pass canEditRow; every other row refuses the swipe.
    QSet<ui::IndexPath> editable;
    QStringList log;
    // Cells constructed because the reuse queue had none free.
    int made = 0;

    int numberOfSections(ui::TableView *) override { return int(counts.size()); }
    int numberOfRows(ui::TableView *, int s) override { return counts.value(s); }
    ui::TableViewCell *cellForRow(ui::TableView *t, const ui::IndexPath &ip) override
    {
        log << QStringLiteral("cell %1.%2").arg(ip.section).arg(ip.row);
        // A queued cell with the identifier "row" is taken first, and a new one is built only when
        // none is free.
        auto *cell = t->dequeueReusableCell(QStringLiteral("row"));
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Subtitle, QStringLiteral("row"));
            ++made;
        }
        cell->textLabel()->setText(QStringLiteral("%1-%2").arg(ip.section).arg(ip.row));
        return cell;
    }
    QString titleForHeader(ui::TableView *, int s) override { return headers.value(s); }
    QStringList sectionIndexTitles(ui::TableView *) override { return headers; }
    bool canEditRow(ui::TableView *, const ui::IndexPath &ip) override { return editable.contains(ip); }
    void commitDelete(ui::TableView *, const ui::IndexPath &ip) override
    {
        log << QStringLiteral("delete %1.%2").arg(ip.section).arg(ip.row);
    }
    qreal heightForRow(ui::TableView *, const ui::IndexPath &ip) override { return heights.value(ip, -1); }
    void didSelectRow(ui::TableView *, const ui::IndexPath &ip) override
    {
        log << QStringLiteral("select %1.%2").arg(ip.section).arg(ip.row);
    }
    QString titleForDeleteConfirmation(ui::TableView *, const ui::IndexPath &) override
    {
        return QStringLiteral("忽略");
    }
    void willBeginEditingRow(ui::TableView *, const ui::IndexPath &) override
    {
        log << QStringLiteral("begin edit");
    }
    void didEndEditingRow(ui::TableView *, const ui::IndexPath &) override
    {
        log << QStringLiteral("end edit");
    }
};

} // namespace

class tst_TableView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void layoutFollowsSectionsHeadersAndHeights();
    void onlyRowsInSightGetCellsAndCellsAreReused();
    void reloadAsksAgainForEveryRowInSight();
    void footerViewSitsBelowTheLastRow();
    void scrollToRowPositions_data();
    void scrollToRowPositions();
    void sectionIndexScrollsToSection();
    void tapSelectsRowButNotWhenDragged();
    void swipeRevealsDeleteButtonOnEditableRowsOnly();
    void swipeByMouseAndTapElsewhereHides();
    void pullToRefreshGoesThroughItsStates();

private:
    std::unique_ptr<PhoneFixture> m_phone;
    ui::PhoneWindow *m_window = nullptr;
    ui::View *m_root = nullptr;
    ui::TableView *m_table = nullptr;
    Rows *m_rows = nullptr;
};

void tst_TableView::init()
{
    m_phone = std::make_unique<PhoneFixture>();
    m_window = m_phone->window;
    m_root = m_phone->plainScreen();
    QVERIFY(m_phone->exposed);
    m_rows = new Rows;
    // The table starts 64 points down and is 504 points high, the height the visible-row counts
    // and scroll offsets below rely on.
    m_table = new ui::TableView(QRectF(0, 64, 320, 504), ui::TableView::Plain, m_root);
    m_table->setDataSource(m_rows);
    m_table->setDelegate(m_rows);
}

void tst_TableView::cleanup()
{
    m_phone.reset();
    m_window = nullptr;
    // Rows is deleted after the fixture, which holds the table's screen, so the table that points
    // to Rows goes first.
    delete m_rows;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_TableView::layoutFollowsSectionsHeadersAndHeights()
{
    // Row 0.1 gets 100 points; every other row keeps the default.
    m_rows->heights[ui::IndexPath(0, 1)] = 100;
    m_table->reloadData();
    QCOMPARE(m_table->numberOfSections(), 2);
    QCOMPARE(m_table->numberOfRows(1), 40);
    QCOMPARE(m_table->rectForHeader(0), QRectF(0, 0, 320, 22));
    // Row 0.0 starts after the 22-point header and is 44 high, so row 0.1 starts at 66.
    QCOMPARE(m_table->rectForRow(ui::IndexPath(0, 0)), QRectF(0, 22, 320, 44));
    QCOMPARE(m_table->rectForRow(ui::IndexPath(0, 1)), QRectF(0, 66, 320, 100));
    // Section 1's header follows rows of 44, 100 and 44, so it starts at 22 + 188 = 210.
    QCOMPARE(m_table->rectForHeader(1).top(), 22 + 44 + 100 + 44.0);
    // Section 0 ends at 210; header 1 adds 22 and forty rows add 1760, for 1992 in all.
    QCOMPARE(m_table->contentSize().height(), 22 + 44 + 100 + 44 + 22 + 40 * 44.0);
    QCOMPARE(qobject_cast<ui::Label *>(m_table->headerView(1))->text().trimmed(), QStringLiteral("B"));
    // y 70 falls inside row 0.1, which spans 66 to 166.
    QCOMPARE(m_table->indexPathForRowAt(QPointF(10, 70)), ui::IndexPath(0, 1));
    QVERIFY(!m_table->indexPathForRowAt(QPointF(10, 5)).isValid()); // a header
}

void tst_TableView::onlyRowsInSightGetCellsAndCellsAreReused()
{
    m_table->reloadData();
    const int inSight = int(m_table->visibleCells().size());
    QVERIFY(inSight >= 10 && inSight <= 13); // 504 points of 44-point rows
    // There is one request per visible cell, and every cell is new because the queue starts empty.
    QCOMPARE(m_rows->log.size(), inSight);
    QCOMPARE(m_rows->made, inSight);
    // Section 0 ends at 154, so at offset 1200 its cells are out of sight and back in the queue.
    m_table->setContentOffset(QPointF(0, 1200));
    QVERIFY(m_table->cellForRow(ui::IndexPath(0, 0)) == nullptr);
    QVERIFY(m_rows->made <= inSight + 2); // rows that left were handed out again
    for (ui::TableViewCell *c : m_table->visibleCells()) {
        const ui::IndexPath ip = m_table->indexPathForCell(c);
        QCOMPARE(c->textLabel()->text(), QStringLiteral("%1-%2").arg(ip.section).arg(ip.row));
        // Each visible cell sits in the content view at its row's rectangle, so a reused cell was
        // moved to its new row.
        QCOMPARE(ui::frameIn(c, m_table->contentView()), ui::frameRect(m_table->rectForRow(ip)));
    }
}

void tst_TableView::reloadAsksAgainForEveryRowInSight()
{
    m_table->reloadData();
    const int first = int(m_rows->log.size());
    m_rows->counts = {1};
    m_table->reloadData();
    // With one row left, the reload asks just once more, for row 0.0.
    QCOMPARE(m_rows->log.size(), first + 1);
    QCOMPARE(m_table->visibleCells().size(), 1);
    // made keeps its first count: the cell for the single row is one that reload put back in the
    // queue.
    QCOMPARE(m_rows->made, first); // the one row came from the queue
}

void tst_TableView::footerViewSitsBelowTheLastRow()
{
    m_rows->counts = {2};
    auto *footer = new ui::View(QRectF(0, 0, 320, 50));
    m_table->setTableFooterView(footer);
    m_table->reloadData();
    QCOMPARE(footer->parentWidget(), m_table->contentView());
    // Two 44-point rows under a 22-point header end at 110, where the footer starts.
    QCOMPARE(footer->geometry(), QRect(0, 22 + 88, 320, 50));
    auto *replacement = new ui::View(QRectF(0, 0, 320, 50));
    QPointer<ui::View> old = footer;
    m_table->setTableFooterView(replacement);
    // The replaced footer goes by deferred delete, so the flush is needed before the QPointer can
    // show it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull()); // the table owned it
}

void tst_TableView::scrollToRowPositions_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("row");
    QTest::addColumn<qreal>("offset");
    // Section 1's header starts at 154: section 0's header plus three rows.
    const qreal sectionB = 22 + 3 * 44;
    QTest::newRow("top, under the section's header")
        << int(ui::TableView::PositionTop) << 10 << sectionB + 22 + 440 - 22;
    // Row 20's centre is 154 + 22 + 880 + 22 = 1078; less half of 504, that gives 826.
    QTest::newRow("middle") << int(ui::TableView::PositionMiddle) << 20 << sectionB + 22 + 880 + 22 - 252;
    // Row 20's bottom is 1100; less 504, that gives 596.
    QTest::newRow("bottom") << int(ui::TableView::PositionBottom) << 20 << sectionB + 22 + 880 + 44 - 504;
    // Bottom-aligning row 0 of section 1 would need 220 - 504 = -284, which is clamped to 0.
    QTest::newRow("first row cannot go above the top") << int(ui::TableView::PositionBottom) << 0 << 0.0;
}

void tst_TableView::scrollToRowPositions()
{
    QFETCH(int, position);
    QFETCH(int, row);
    QFETCH(qreal, offset);
    m_table->reloadData();
    m_table->scrollToRow(ui::IndexPath(1, row), ui::TableView::ScrollPosition(position), false);
    QCOMPARE(m_table->contentOffset().y(), offset);
    // After the scroll the row is in sight and has a cell.
    QVERIFY(m_table->cellForRow(ui::IndexPath(1, row)));
}

void tst_TableView::sectionIndexScrollsToSection()
{
    m_table->reloadData();
    QCOMPARE(m_table->sectionIndexTitles(), QStringList({"A", "B"}));
    m_table->tapSectionIndex(1);
    // Tapping index 1 brings section 1's header to the top.
    QCOMPARE(m_table->contentOffset().y(), m_table->rectForHeader(1).top());
    m_table->tapSectionIndex(0);
    QCOMPARE(m_table->contentOffset().y(), 0.0);
}

void tst_TableView::tapSelectsRowButNotWhenDragged()
{
    ui::ManualScheduler clock;
    m_table->reloadData();
    ui::TableViewCell *cell = m_table->cellForRow(ui::IndexPath(0, 2));
    // The tap selects row 0.2 and logs it once.
    QVERIFY(PhoneFixture::tap(cell, QPoint(100, 20)));
    QCOMPARE(m_rows->log.filter(QStringLiteral("select")), QStringList({"select 0.2"}));
    QCOMPARE(m_table->indexPathForSelectedRow(), ui::IndexPath(0, 2));
    QVERIFY(cell->isSelected());
    m_table->deselectRow(ui::IndexPath(0, 2));
    QVERIFY(!cell->isSelected());

    // The finger goes up the screen in a straight line. The pressed cell keeps the moves, as a
    // real mouse's grab does, each at the finger's point seen from where the cell is by then: it
    // scrolls with the content, and may be handed to another row on the way.
    ui::TableViewCell *other = m_table->cellForRow(ui::IndexPath(1, 3));
    const QPoint pressed = other->mapToGlobal(QPoint(100, 20));
    QTest::mousePress(other, Qt::LeftButton, {}, QPoint(100, 20));
    // Fourteen moves of 10 points, 140 up in all. Each is remapped with mapFromGlobal because the
    // cell moves with the scrolling content.
    for (int dy = -10; dy >= -140; dy -= 10)
        QTest::mouseMove(other, other->mapFromGlobal(pressed + QPoint(0, dy)));
    QTest::mouseRelease(other, Qt::LeftButton, {}, other->mapFromGlobal(pressed + QPoint(0, -140)));
    // Only the earlier tap's selection is logged, so the drag selected nothing.
    QCOMPARE(m_rows->log.filter(QStringLiteral("select")).size(), 1);
    // The same drag did scroll the content.
    QVERIFY(m_table->contentOffset().y() > 50);
}

void tst_TableView::swipeRevealsDeleteButtonOnEditableRowsOnly()
{
    m_rows->editable = {ui::IndexPath(0, 1)};
    m_table->reloadData();
    // A row that canEditRow rejects gets no confirmation and logs no edit start.
    QVERIFY(!m_table->showDeleteConfirmation(ui::IndexPath(0, 0)));
    QVERIFY(m_table->showDeleteConfirmation(ui::IndexPath(0, 1)));
    QCOMPARE(m_rows->log.filter(QStringLiteral("edit")), QStringList({"begin edit"}));
    ui::Button *button = m_table->deleteConfirmationButton();
    QVERIFY(button);
    // The title comes from the delegate's titleForDeleteConfirmation.
    QCOMPARE(button->title(), QStringLiteral("忽略"));
    ui::TableViewCell *cell = m_table->cellForRow(ui::IndexPath(0, 1));
    QVERIFY(cell->contentView()->x() < 0); // the content moved aside
    // While the button shows, the cell's content takes no touches.
    QVERIFY(!ui::isUserInteractionEnabled(cell->contentView()));
    QVERIFY(PhoneFixture::tap(button));
    QCOMPARE(m_rows->log.filter(QStringLiteral("delete")), QStringList({"delete 0.1"}));
    // The edit ends after the delete is committed, so end edit is the last log entry.
    QCOMPARE(m_rows->log.last(), QStringLiteral("end edit"));
    QVERIFY(!m_table->isShowingDeleteConfirmation());
    // The content goes back to x 0 and takes touches again.
    QCOMPARE(cell->contentView()->x(), 0);
    QVERIFY(ui::isUserInteractionEnabled(cell->contentView()));
}

void tst_TableView::swipeByMouseAndTapElsewhereHides()
{
    ui::ManualScheduler clock;
    m_rows->editable = {ui::IndexPath(0, 0)};
    m_table->reloadData();
    ui::TableViewCell *cell = m_table->cellForRow(ui::IndexPath(0, 0));
    // A leftward drag of 150 points, from x 300 to 150, on the one editable row.
    QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(300, 20));
    for (int x = 290; x >= 150; x -= 10)
        QTest::mouseMove(cell, QPoint(x, 20));
    QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(150, 20));
    QCOMPARE(m_table->editingIndexPath(), ui::IndexPath(0, 0));
    QVERIFY(m_table->deleteConfirmationButton());
    QCOMPARE(m_table->contentOffset().y(), 0.0); // the table did not scroll
    // A tap on another row only hides the button.
    ui::TableViewCell *other = m_table->cellForRow(ui::IndexPath(1, 2));
    // tapAt hits whatever is topmost at the other row's centre, as a real finger would.
    tapAt(m_window, ui::frameIn(other).center());
    QVERIFY(!m_table->isShowingDeleteConfirmation());
    QVERIFY(m_rows->log.filter(QStringLiteral("select")).isEmpty());
    QVERIFY(m_rows->log.filter(QStringLiteral("delete")).isEmpty());
    // A row that cannot be edited does not swipe.
    ui::TableViewCell *plain = m_table->cellForRow(ui::IndexPath(0, 2));
    QTest::mousePress(plain, Qt::LeftButton, {}, QPoint(300, 20));
    for (int x = 290; x >= 150; x -= 10)
        QTest::mouseMove(plain, QPoint(x, 20));
    QTest::mouseRelease(plain, Qt::LeftButton, {}, QPoint(150, 20));
    // The same drag on row 0.2, which is not editable, shows no button.
    QVERIFY(!m_table->isShowingDeleteConfirmation());
}

void tst_TableView::pullToRefreshGoesThroughItsStates()
{
    ui::ManualScheduler clock;
    m_table->reloadData();
    // The refresh control is built on the table; its first title is the idle one.
    auto *refresh = new ui::RefreshControl(m_table);
    QSignalSpy requested(refresh, &ui::RefreshControl::refreshRequested);
    QCOMPARE(refresh->shownTitle(), QStringLiteral("下拉刷新"));
    ui::TableViewCell *cell = m_table->cellForRow(ui::IndexPath(0, 0));
    QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(160, 10));
    // The finger moves over the table; the cell moves with the content under it.
    const int top = cell->mapTo(m_table, QPoint(0, 10)).y();
    int y = top;
    for (; y <= top + 90; y += 10)
        QTest::mouseMove(m_table, QPoint(160, y));
    QCOMPARE(refresh->state(), ui::RefreshControl::Idle); // pulled less than 60 points
    // Pulling on to top + 200 arms the control and changes its title.
    for (; y <= top + 200; y += 10)
        QTest::mouseMove(m_table, QPoint(160, y));
    QCOMPARE(refresh->state(), ui::RefreshControl::Armed);
    QCOMPARE(refresh->shownTitle(), QStringLiteral("释放立即刷新"));
    // Releasing while armed emits one refresh request and starts loading.
    QTest::mouseRelease(m_table, Qt::LeftButton, {}, QPoint(160, y));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(refresh->state(), ui::RefreshControl::Loading);
    QCOMPARE(refresh->shownTitle(), QStringLiteral("正在加载..."));
    // After 400 ms the table has settled, holding the control in view at -60.
    clock.advance(400);
    QCOMPARE(m_table->contentOffset().y(), -60.0); // rests showing the control
    refresh->setSubtitleForAllStates(QString());
    // Stopping goes back to Idle, and after another 400 ms the table is back at offset 0.
    refresh->stopAnimating();
    clock.advance(400);
    QCOMPARE(refresh->state(), ui::RefreshControl::Idle);
    QCOMPARE(m_table->contentOffset().y(), 0.0);
}

QTEST_MAIN(tst_TableView)
#include "tst_TableView.moc"
