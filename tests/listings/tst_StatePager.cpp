// The state pager: which list comes to the front from the home screen's buttons and from the
// title drop-down, what the title and the bar show, and the list a listing's change selects.

#include "ListsFixture.h"

#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ViewTree.h"

#include <QLoggingCategory>

using namespace liststest;

namespace {

QStringList g_displayLines;
QtMessageHandler g_previous = nullptr;

void recordDisplayLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QStringLiteral("Display View."))
        g_displayLines.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

class tst_StatePager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("morvaline.pager.info=true"));
        g_previous = qInstallMessageHandler(recordDisplayLines);
    }

    void opensOnThePressedTab_data();
    void opensOnThePressedTab();
    void dropDownSwitchesLists();
    void backdropClosesWithoutSwitching();
    void sameTabAgainRunsAppearanceWithoutReload();
    void changedListingSelectsItsList();
};

void tst_StatePager::opensOnThePressedTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("on sale") << 0;
    QTest::newRow("problem") << 2;
    QTest::newRow("sold") << 5;
}

void tst_StatePager::opensOnThePressedTab()
{
    QFETCH(int, tab);
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(tab));
    QCOMPARE(f.pager->selectedIndex(), tab);
    QCOMPARE(f.pager->selectedViewController(), f.pager->viewControllers().at(tab));
    QCOMPARE(f.pager->titleButton()->title(), StateDropDown::titleAt(tab));
    QVERIFY(ui::isHidden(f.pager->tabBar()));
    QVERIFY(ui::isHidden(f.pager->tableview()));
    // The chosen list's view is in front in the transition area.
    QWidget *front = f.pager->transitionView()->childAt(160, 200);
    QVERIFY(front && (front == f.list(tab)->view() || f.list(tab)->view()->isAncestorOf(front)));
    // The on-sale list loaded page 1 once, also behind another list.
    QCOMPARE(f.list(0)->carListArray().size(), 20);
    QCOMPARE(f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api")), tab == 0 ? 1 : 2);
    const QList<ui::BarButtonItem *> items = f.pager->navigationItem()->rightBarButtonItems();
    QCOMPARE(items.size(), tab == 0 ? 2 : 0);
    if (tab == 0) {
        QCOMPARE(qobject_cast<ui::Button *>(items.at(0)->customView())->size(), QSize(31, 31));
    }
}

void tst_StatePager::dropDownSwitchesLists()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    QVERIFY(PhoneFixture::tap(f.pager->titleButton()));
    StateDropDown *dropDown = f.pager->tableview();
    QVERIFY(!ui::isHidden(dropDown));
    QCOMPARE(dropDown->tableview()->numberOfRows(0), 6);
    QCOMPARE(dropDown->tableview()->geometry(), QRect(0, 0, 320, 264));
    g_displayLines.clear();
    dropDown->tableview()->tapRow(ui::IndexPath(0, 3)); // "过期"
    QVERIFY(ui::isHidden(dropDown));
    QCOMPARE(f.pager->selectedIndex(), 3);
    QCOMPARE(f.pager->titleButton()->title(), QStringLiteral("过期"));
    QCOMPARE(g_displayLines.size(), 1);
    // Add and search went with the on-sale list.
    QVERIFY(f.pager->navigationItem()->rightBarButtonItems().isEmpty());
    QVERIFY(f.settle());
    QCOMPARE(f.list(3)->carStatus(), 2);
    QCOMPARE(f.list(3)->carListArray().size(), 5);
}

void tst_StatePager::backdropClosesWithoutSwitching()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(2));
    f.pager->titleButtonPressed();
    StateDropDown *dropDown = f.pager->tableview();
    QVERIFY(!ui::isHidden(dropDown));
    QVERIFY(PhoneFixture::tap(dropDown, QPoint(160, 400))); // below the six rows
    QVERIFY(ui::isHidden(dropDown));
    QCOMPARE(f.pager->selectedIndex(), 2);
    // The title button closes it too.
    f.pager->titleButtonPressed();
    f.pager->titleButtonPressed();
    QVERIFY(ui::isHidden(dropDown));
}

void tst_StatePager::sameTabAgainRunsAppearanceWithoutReload()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    const int loads = f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api"));
    g_displayLines.clear();
    f.pager->titleButtonPressed();
    f.pager->tableview()->tableview()->tapRow(ui::IndexPath(0, 0));
    QVERIFY(f.settle());
    QVERIFY(g_displayLines.isEmpty()); // nothing new came to the front
    QCOMPARE(f.pager->navigationItem()->rightBarButtonItems().size(), 2);
    QCOMPARE(f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api")), loads);
}

void tst_StatePager::changedListingSelectsItsList()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(2));
    // A screen pushed over the pager reports a change of a listing now off shelf.
    auto *detail = new UIBaseViewController;
    f.nav->pushViewController(detail, false);
    KXTableViewController *offShelf = f.list(3);
    QSignalSpy loaded(offShelf, &KXTableViewController::pageLoaded);
    detail->refreshCheYuanList(2);
    QCOMPARE(f.pager->selectedIndex(), 3);
    QVERIFY(loaded.wait(20000));
    QCOMPARE(offShelf->pageIndex(), 1);
}

QTEST_MAIN(tst_StatePager)
#include "tst_StatePager.moc"
