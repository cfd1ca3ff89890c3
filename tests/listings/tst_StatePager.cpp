// The state pager: which list comes to the front from the home screen's buttons and from the
// title drop-down, what the title and the bar show, the list a listing's change selects, and a
// list whose rows an action of the pager changed loading again when it is shown.

#include "ListsFixture.h"

#include "core/ListReloadVersion.h"
#include "core/ListingState.h"
#include "listings/CarListTypeCell.h"

#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ViewTree.h"

#include <QLoggingCategory>

using namespace liststest;

namespace {

// The dealer opens the title's drop-down and picks the tab's row; waits for the lists' loads.
bool chooseTab(ListsFixture &f, int tab)
{
    if (!PhoneFixture::tap(f.pager->titleButton()))
        return false;
    ui::TableView *rows = f.pager->tableview()->tableview();
    if (!PhoneFixture::tap(rows->cellForRow(ui::IndexPath(0, tab))))
        return false;
    return f.pager->selectedIndex() == tab && f.settle();
}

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
    void listsAppearWithThePager();
    void listChangedByAnActionLoadsWhenShown_data();
    void listChangedByAnActionLoadsWhenShown();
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
    QCOMPARE(f.list(3)->carStatus(), ListingState(ListingState::Expired));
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
    // A screen pushed over the pager changed a listing now off shelf (which tells the lists) and
    // reports it: the pager shows that list, which loads again.
    auto *detail = new UIBaseViewController;
    f.nav->pushViewController(detail, false);
    KXTableViewController *offShelf = f.list(3);
    QSignalSpy loaded(offShelf, &KXTableViewController::pageLoaded);
    ListReloadVersion::bump(ListingState::Expired);
    detail->refreshCheYuanList(ListingState::Expired);
    QCOMPARE(f.pager->selectedIndex(), 3);
    QVERIFY(loaded.wait(LongWaitMs));
    QCOMPARE(offShelf->pageIndex(), 1);
}

// Only the list of the tab in front is visible and in front, and only while the pager is:
// switching tabs, a screen pushed over the pager and its pop move the lists' appearance.
void tst_StatePager::listsAppearWithThePager()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(2));
    // The tabs whose list is visible, each checked to have appeared and to be in front.
    const auto visibleTabs = [&f] {
        QList<int> tabs;
        for (int i = 0; i < 6; ++i) {
            KXTableViewController *list = f.list(i);
            if (!list->isVisible())
                continue;
            tabs << i;
            if (list->appearance() != ui::ViewController::Appearance::Appeared || !list->isInFront())
                tabs << -1;
        }
        return tabs;
    };
    QCOMPARE(visibleTabs(), QList<int>{2});
    QVERIFY(chooseTab(f, 4));
    QCOMPARE(visibleTabs(), QList<int>{4});

    auto *over = new UIBaseViewController;
    f.nav->pushViewController(over, false);
    QCOMPARE(visibleTabs(), QList<int>{});
    QVERIFY(!f.list(4)->isInFront());
    // Switched behind the screen over it, the pager shows the new tab when it comes back.
    f.pager->setSelectedIndex(1);
    QCOMPARE(visibleTabs(), QList<int>{});
    f.nav->popViewController(false);
    QCOMPARE(visibleTabs(), QList<int>{1});
    QVERIFY(f.settle());
}

void tst_StatePager::listChangedByAnActionLoadsWhenShown_data()
{
    QTest::addColumn<int>("fromTab");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("toTab");
    QTest::newRow("sold from on sale")
        << 0 << int(CarListTypeCell::Sell) << QStringLiteral("请在已售列表查看已售车辆信息") << 5;
    QTest::newRow("relisted from off shelf")
        << 3 << int(CarListTypeCell::Relist) << QStringLiteral("上架成功") << 0;
}

// The dealer looks at the list the listing will go to, goes back, acts on a row and opens that
// list again: it shows the listing, not the rows it showed before.
void tst_StatePager::listChangedByAnActionLoadsWhenShown()
{
    QFETCH(int, fromTab);
    QFETCH(int, tag);
    QFETCH(QString, toast);
    QFETCH(int, toTab);
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(fromTab));
    QVERIFY(chooseTab(f, toTab));
    QVERIFY(chooseTab(f, fromTab));
    KXTableViewController *from = f.list(fromTab);
    int row = -1;
    for (int i = 0; i < from->carListArray().size() && row < 0; ++i) {
        if (rowButton(from, i, tag))
            row = i;
    }
    QVERIFY(row >= 0);
    const QString moved = from->carListArray().at(row)->DadiID();
    QVERIFY(PhoneFixture::tap(rowButton(from, row, tag)));
    QVERIFY(answerAlert(1));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(toast), LongWaitMs);
    QVERIFY(f.settle());
    QCOMPARE(stateOnService(f.sim, moved), kStateOfTab[toTab]);

    QVERIFY(chooseTab(f, toTab));
    KXTableViewController *to = f.list(toTab);
    QCOMPARE(to->pageIndex(), 1);
    QCOMPARE(dadiIds(to->carListArray()), servedIds(f.sim, kStateOfTab[toTab], 1));
    QVERIFY(dadiIds(to->carListArray()).contains(moved));
    // Shown once more with nothing changed, it loads nothing.
    const int loads = f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api"));
    QVERIFY(chooseTab(f, fromTab));
    QVERIFY(chooseTab(f, toTab));
    QCOMPARE(f.sim.sim().requestCount(QStringLiteral("dadibasic/getcarlist.api")), loads);
}

QTEST_MAIN(tst_StatePager)
#include "tst_StatePager.moc"
