// The listing search against the local service: the history kept under "searchTextArray" and
// its filter, searching and paging, a new keyword back on page 1, an older search answering
// late dropped, an empty result, a sale from the results (the last page left when it empties
// the last page, and the on-sale list behind loading again when it is back in front), a share
// that carries none of an earlier share's texts, and a tap opening the detail.

#include "ListsFixture.h"

#include "core/HttpRequest.h"
#include "core/ListReloadVersion.h"
#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "listings/CarInfoViewController.h"
#include "listings/CarListTypeCell.h"
#include "listings/SearchBar.h"
#include "listings/SearchController.h"
#include "platform/ShareClient.h"
#include "screens/FooterPageView.h"
#include "screens/ResourceId.h"
#include "sim/SimListingBook.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"

#include <QJsonArray>

using namespace liststest;

namespace {

// Drives SearchController end to end against the simulated listing service through SearchFixture,
// which extends ListsFixture with helpers that push a search, type a keyword and wait on
// searchFinished, or open the search from the on-sale pager's bar. foundIds works out from the
// simulator's own listings what each result page should hold, so results are checked against the
// service and not against fixed ids. Tests that need the search built by the pager install a
// factory in ListingEntries, and init calls ListingEntries::reset and removes the stored history
// before each test. Faults queued with failNext hold, fail or lose one answer, which drives the
// late, failed and lost-answer paths.
const QString kListRoute = QStringLiteral("dadibasic/getcarlist.api");

// Builds n distinct history entries, numbered from 1 in order, so that data rows can say where a
// new keyword lands; numbered(3) gives three entries, with "词1" first and "词3" last.
QStringList numbered(int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list.append(QStringLiteral("词%1").arg(i));
    return list;
}

// The service's on-sale listings a keyword finds, page by page.
QStringList foundIds(SimOutbox &s, const QString &keyword, int page)
{
    QStringList ids;
    QList<QJsonObject> found;
    // Keeps the service's own order, so the slices below line up with the order the search shows.
    for (const QJsonObject &l : s.hooks().listings(s.dvaId, 1)) {
        // An empty keyword keeps every listing, which matches a search with no text finding
        // everything on sale.
        if (keyword.isEmpty() || sim::SimListingBook::matches(l, keyword))
            found.append(l);
    }
    // Pages are 20 long and counted from 1: page 2 covers indices 20 to 39, clipped to the number
    // found. With 21 found, page 2 yields one id; a page past the end starts at or beyond the
    // bound and yields an empty list.
    for (int i = (page - 1) * 20; i < qMin(int(found.size()), page * 20); ++i)
        ids.append(found.at(i).value(QStringLiteral("DadiID")).toString());
    return ids;
}

// Extends the lists fixture with a handle on the search under test. That handle is a QPointer, so
// it turns null once the controller is destroyed, which the refresh test relies on to see the
// search closed.
class SearchFixture : public ListsFixture
{
public:
    SearchController *open()
    {
        // Pushed without animation, so the controller is on the navigation stack as soon as this
        // returns.
        search = new SearchController;
        nav->pushViewController(search, false);
        return search;
    }
    // Types the keyword and presses the search key; waits for the answer.
    bool searchFor(const QString &keyword)
    {
        // The spy is made before the key press, so a searchFinished emitted at once is still
        // counted. The method returns false when no answer comes within LongWaitMs.
        QSignalSpy done(search.data(), &SearchController::searchFinished);
        ui::TextField *field = search->mSearchBar()->textField();
        field->setFocus();
        // Clearing first makes the keyword replace any earlier text; with an empty keyword the
        // return key searches with no text at all.
        field->clear();
        field->insert(keyword); // typed text (key events carry Latin-1 only)
        QTest::keyClick(field, Qt::Key_Return);
        return done.wait(LongWaitMs);
    }
    bool waitIdle()
    {
        // Waits until no search request is outstanding, which includes answers that the controller
        // drops.
        return QTest::qWaitFor([this] { return search->searchesInFlight() == 0; }, LongWaitMs);
    }
    // The on-sale list's pager with the search opened from its bar, every listing found.
    bool openSearchFromTheList()
    {
        // The pager builds its search through this factory, so the controller it creates is kept
        // in the fixture's pointer.
        ListingEntries::instance().search = [this] {
            search = new SearchController;
            return search.data();
        };
        // Item 1 of the pager's right bar items is the one that opens the search. Any step that
        // fails returns false, and the checks short-circuit, so no tap happens on a missing pager.
        if (!openPager(0) ||
            !PhoneFixture::tap(pager->navigationItem()->rightBarButtonItems().at(1)->customView()) || !search)
            return false;
        // Searches only once the controller has appeared, and with an empty keyword, so every
        // on-sale listing is a result.
        return QTest::qWaitFor(
                   [this] { return search->appearance() == ui::ViewController::Appearance::Appeared; },
                   LongWaitMs) &&
               searchFor(QString());
    }
    // The shown button with that tag on a result's row, scrolled into sight.
    ui::Button *resultButton(int row, int tag)
    {
        // Scrolls without animation before looking up the row, so its cell exists and is laid out
        // when rowButton searches it for the tagged button.
        search->ListTableView()->scrollToRow(ui::IndexPath(0, row), ui::TableView::PositionTop, false);
        return rowButton(search->ListTableView(), row, tag);
    }
    QPointer<SearchController> search;
};

} // namespace

class tst_SearchController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Factories installed by earlier tests and the history they stored would otherwise leak
        // into the next test.
        ListingEntries::reset();
        UserDefaults::standardUserDefaults().removeObjectForKey(SearchController::HistoryKey);
    }

    void historyAfter_data();
    void historyAfter();
    void searchingStoresTheKeywordAndShowsItsRows();
    void typedTextFiltersTheHistory();
    void historyTapSearchesWithoutChangingTheHistory();
    void pagingAndANewKeywordBackOnPageOne();
    void anOlderSearchAnsweringLateIsDropped();
    void nothingFoundKeepsTheBarUsable();
    void failedSearchShowsTheNetworkPlaceholder();
    void saleFromTheResultsSearchesAgain();
    void saleFromTheResultsReloadsTheOnSaleListBehind();
    void saleEmptyingTheLastPageShowsTheLastPageLeft();
    void aRefreshAnsweredAfterTheSearchClosedReachesTheOnSaleList_data();
    void aRefreshAnsweredAfterTheSearchClosedReachesTheOnSaleList();
    void theResultsFollowASaleFromTheirDetail_data();
    void theResultsFollowASaleFromTheirDetail();
    void shareCarriesNoTextOfAnEarlierShare();
    void tapOpensTheDetailAsOnSale();
};

void tst_SearchController::historyAfter_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("after");
    // Each row gives the stored history, the keyword searched and the expected result of
    // historyAfter, newest first.
    QTest::newRow("first") << QStringList() << QStringLiteral("奥迪") << QStringList{QStringLiteral("奥迪")};
    QTest::newRow("new in front") << numbered(3) << QStringLiteral("新")
                                  << (QStringList{QStringLiteral("新")} + numbered(3));
    QTest::newRow("grows to ten") << numbered(9) << QStringLiteral("新")
                                  << (QStringList{QStringLiteral("新")} + numbered(9));
    // A full list of 10 plus a new keyword gives the new one followed by the first 8 old entries,
    // 9 in all; the row above lets 9 grow to 10.
    QTest::newRow("eleventh falls back to nine")
        << numbered(10) << QStringLiteral("新") << (QStringList{QStringLiteral("新")} + numbered(8));
    // A keyword already stored is neither added again nor moved to the front, so the list comes
    // back unchanged.
    QTest::newRow("known keyword stays where it is") << numbered(3) << QStringLiteral("词3") << numbered(3);
    QTest::newRow("empty keyword not kept") << numbered(2) << QString() << numbered(2);
    // A keyword of spaces only is treated like an empty one and not stored.
    QTest::newRow("blank keyword not kept") << numbered(2) << QStringLiteral("  ") << numbered(2);
}

void tst_SearchController::historyAfter()
{
    QFETCH(QStringList, history);
    QFETCH(QString, keyword);
    QFETCH(QStringList, after);
    // historyAfter is static and pure, so it is checked without any controller or service.
    QCOMPARE(SearchController::historyAfter(history, keyword), after);
}

void tst_SearchController::searchingStoresTheKeywordAndShowsItsRows()
{
    SearchFixture f;
    QVERIFY(f.start());
    SearchController *search = f.open();
    QCOMPARE(search->title(), QStringLiteral("搜索"));
    // Nothing is searched before a keyword is given.
    QVERIFY(search->results().isEmpty());
    QVERIFY(f.searchFor(QStringLiteral("奥迪")));
    // The keyword reaches both the stored history and the controller's in-memory copy.
    QCOMPARE(SearchController::storedHistory(), QStringList{QStringLiteral("奥迪")});
    QCOMPARE(search->DefaultTextArray(), QStringList{QStringLiteral("奥迪")});
    QCOMPARE(dadiIds(search->results()), foundIds(f.sim, QStringLiteral("奥迪"), 1));
    QVERIFY(!search->results().isEmpty());
    // One table row per result, with no placeholder rows.
    QCOMPARE(search->ListTableView()->numberOfRows(0), search->results().size());
    // A search that found rows has no placeholder view, and the history table is hidden once the
    // search has run.
    QVERIFY(!search->noInfoView());
    QVERIFY(!search->strTableView()->isVisible());
    // The keyword goes to the service as the filter.
    QVERIFY(f.sim.sim().requestCount(kListRoute) > 0);
}

void tst_SearchController::typedTextFiltersTheHistory()
{
    SearchFixture f;
    QVERIFY(f.start());
    // The history is stored before the controller opens, so the controller reads these three
    // entries when it loads.
    UserDefaults::standardUserDefaults().setObject(
        QJsonArray{QStringLiteral("宝马5系"), QStringLiteral("奥迪"), QStringLiteral("宝马3系")},
        SearchController::HistoryKey);
    SearchController *search = f.open();
    ui::TextField *field = search->mSearchBar()->textField();
    field->setFocus();
    // Focusing the field is what brings up the history table, with all stored entries in it.
    QTRY_VERIFY_WITH_TIMEOUT(search->strTableView()->isVisible(), LongWaitMs);
    QVERIFY(search->mSearchBar()->cancelButton()->isVisible());
    QCOMPARE(search->strTableView()->numberOfRows(0), 3);
    field->insert(QStringLiteral("宝"));
    // Only entries containing the typed text are kept, in their stored order; the entry without it
    // drops out.
    QCOMPARE(search->currentTextArray(), (QStringList{QStringLiteral("宝马5系"), QStringLiteral("宝马3系")}));
    QCOMPARE(search->strTableView()->numberOfRows(0), 2);
    field->clear();
    // An empty field shows the whole history again.
    QCOMPARE(search->currentTextArray().size(), 3);
    // "取消" clears the text and closes the history.
    field->insert(QStringLiteral("奥"));
    // The cancel button is only pressed after text has been typed, to show that cancel also
    // empties the bar.
    QVERIFY(PhoneFixture::tap(search->mSearchBar()->cancelButton()));
    QCOMPARE(search->mSearchBar()->text(), QString());
    QVERIFY(!search->strTableView()->isVisible());
}

void tst_SearchController::historyTapSearchesWithoutChangingTheHistory()
{
    const QJsonArray stored{QStringLiteral("宝马"), QStringLiteral("奥迪")};
    SearchFixture f;
    QVERIFY(f.start());
    UserDefaults::standardUserDefaults().setObject(stored, SearchController::HistoryKey);
    SearchController *search = f.open();
    search->mSearchBar()->textField()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(search->strTableView()->isVisible(), LongWaitMs);
    QSignalSpy done(search, &SearchController::searchFinished);
    // Row 1 is the second stored keyword; tapping it searches without any typing.
    search->strTableView()->tapRow(ui::IndexPath(0, 1));
    QVERIFY(done.wait(LongWaitMs));
    QCOMPARE(search->searchText(), QStringLiteral("奥迪"));
    QCOMPARE(search->mSearchBar()->text(), QStringLiteral("奥迪"));
    QCOMPARE(dadiIds(search->results()), foundIds(f.sim, QStringLiteral("奥迪"), 1));
    // The stored array is compared as a whole, so neither the order nor the contents may change on
    // a tap.
    QCOMPARE(UserDefaults::standardUserDefaults().arrayForKey(SearchController::HistoryKey), stored);
}

void tst_SearchController::pagingAndANewKeywordBackOnPageOne()
{
    SearchFixture f;
    QVERIFY(f.start());
    SearchController *search = f.open();
    // An empty keyword finds every listing on sale (three pages); it is not kept.
    QVERIFY(f.searchFor(QString()));
    QVERIFY(SearchController::storedHistory().isEmpty());
    // With pages of 20, three pages means the simulator holds between 41 and 60 on-sale listings.
    QCOMPARE(search->footerPageView()->allPageCount(), 3);
    QSignalSpy done(search, &SearchController::searchFinished);
    // The page button may lie below the visible area, and a tap needs it in sight.
    PhoneFixture::scrollIntoSight(search->footerPageView()->rightPageButton());
    QVERIFY(PhoneFixture::tap(search->footerPageView()->rightPageButton()));
    QVERIFY(done.wait(LongWaitMs));
    QCOMPARE(search->pageIndex(), 2);
    QCOMPARE(dadiIds(search->results()), foundIds(f.sim, QString(), 2));
    // A new keyword from page 2 starts on its own first page.
    QVERIFY(f.searchFor(QStringLiteral("奥迪")));
    // The page index resets, so the new keyword does not inherit page 2.
    QCOMPARE(search->pageIndex(), 1);
    QCOMPARE(dadiIds(search->results()), foundIds(f.sim, QStringLiteral("奥迪"), 1));
}

void tst_SearchController::anOlderSearchAnsweringLateIsDropped()
{
    SearchFixture f;
    QVERIFY(f.start());
    SearchController *search = f.open();
    // The first list request is held by the simulator, so the 宝马 search stays unanswered.
    f.sim.sim().failNext(kListRoute, sim::SimFault::hold());
    search->mSearchBar()->setText(QStringLiteral("宝马"));
    // Called directly, without waiting, so the second search can be started while the first is in
    // flight.
    search->searchBarSearchButtonClicked();
    // A held count of 1 proves the older request is outstanding before the newer one starts.
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
    QVERIFY(f.searchFor(QStringLiteral("奥迪")));
    const QStringList newer = foundIds(f.sim, QStringLiteral("奥迪"), 1);
    QCOMPARE(dadiIds(search->results()), newer);
    QSignalSpy shown(search, &SearchController::searchFinished);
    // Releases the older answer only after the newer one is shown, so it arrives out of order.
    f.sim.sim().releaseHeld();
    QVERIFY(f.waitIdle());
    // A late answer emits no searchFinished and leaves the results and search text of the newer
    // search in place.
    QCOMPARE(shown.count(), 0);
    QCOMPARE(dadiIds(search->results()), newer);
    QCOMPARE(search->searchText(), QStringLiteral("奥迪"));
    // Passes when there is no loading view, when it is not shown, or when it becomes hidden within
    // the wait.
    QVERIFY(!search->loadingView() || !search->loadingView()->isShown() ||
            QTest::qWaitFor([search] { return !search->loadingView()->isVisible(); }, LongWaitMs));
}

void tst_SearchController::nothingFoundKeepsTheBarUsable()
{
    SearchFixture f;
    QVERIFY(f.start());
    SearchController *search = f.open();
    QVERIFY(f.searchFor(QStringLiteral("不存在的车型")));
    QVERIFY(search->results().isEmpty());
    // An empty result shows a placeholder view carrying the text checked next.
    QVERIFY(search->noInfoView());
    QCOMPARE(search->noInfoView()->findChild<ui::Label *>()->text(),
             QStringLiteral("抱歉~没有找到相关的内容哦~"));
    // The table and the bar stay visible, so another keyword can be searched at once.
    QVERIFY(search->ListTableView()->isVisible());
    QVERIFY(search->mSearchBar()->isVisible());
    QVERIFY(f.searchFor(QStringLiteral("奥迪")));
    // A search that finds rows removes the placeholder.
    QVERIFY(!search->noInfoView());
    QVERIFY(!search->results().isEmpty());
}

void tst_SearchController::failedSearchShowsTheNetworkPlaceholder()
{
    SearchFixture f;
    QVERIFY(f.start());
    SearchController *search = f.open();
    // The next list request is answered with an HTML error page and status 500.
    f.sim.sim().failNext(kListRoute, sim::SimFault::html500());
    QSignalSpy done(search, &SearchController::searchFinished);
    search->mSearchBar()->setText(QStringLiteral("奥迪"));
    search->searchBarSearchButtonClicked();
    QVERIFY(done.wait(LongWaitMs));
    // The first argument of searchFinished is false for a failed search.
    QCOMPARE(done.first().first().toBool(), false);
    QVERIFY(search->results().isEmpty());
    QCOMPARE(search->noInfoView()->findChild<ui::Label *>()->text(), QStringLiteral("网络好像有问题哦!~"));
    // The fault covers one request only: the same keyword searched again finds results.
    QVERIFY(f.searchFor(QStringLiteral("奥迪")));
    QVERIFY(!search->results().isEmpty());
}

void tst_SearchController::saleFromTheResultsSearchesAgain()
{
    SearchFixture f;
    QVERIFY(f.start());
    SearchController *search = f.open();
    QVERIFY(f.searchFor(QStringLiteral("奥迪")));
    const QString sold = search->results().first()->DadiID();
    // Returns the visible button with the Sell tag in row 0, or null when there is none, in which
    // case the tap check fails.
    auto sellButton = [search] {
        ui::TableViewCell *cell = search->ListTableView()->cellForRow(ui::IndexPath(0, 0));
        for (auto *b : cell->findChildren<ui::Button *>()) {
            if (b->tag() == CarListTypeCell::Sell && b->isVisibleTo(cell))
                return b;
        }
        return static_cast<ui::Button *>(nullptr);
    };
    // Without the on-sale sell right nothing is asked.
    setRight(ResourceId::SellOnSale, false);
    ToastRecord::clear();
    QVERIFY(PhoneFixture::tap(sellButton()));
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
    QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("您没有相应权限")});
    setRight(ResourceId::SellOnSale, true);
    QVERIFY(PhoneFixture::tap(sellButton()));
    QCOMPARE(ui::AlertView::visibleAlerts().size(), 1);
    QSignalSpy done(search, &SearchController::searchFinished);
    // Alert button 1 confirms the sale, and the confirmed sale makes the search run again.
    QVERIFY(answerAlert(1));
    QVERIFY(done.wait(LongWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("请在已售列表查看已售车辆信息")),
                             LongWaitMs);
    // The service holds the car in state 4 afterwards, the same value that the paging test below
    // writes directly.
    QCOMPARE(stateOnService(f.sim, sold), 4);
    QVERIFY(!dadiIds(search->results()).contains(sold));
    // The new search keeps the keyword it had before the sale.
    QCOMPARE(search->searchText(), QStringLiteral("奥迪"));
}

// The search opened from the on-sale list sells a car: the list behind, the one its pager shows,
// loads again on the news of the sale, once; back on it the dealer sees the car no more.
void tst_SearchController::saleFromTheResultsReloadsTheOnSaleListBehind()
{
    SearchFixture f;
    QVERIFY(f.start());
    // Installs the factory so that the search the pager opens is kept in f.search.
    ListingEntries::instance().search = [&f] {
        f.search = new SearchController;
        return f.search.data();
    };
    QVERIFY(f.openPager(0));
    // List 0 is the pager's on-sale list, which stays loaded behind the search.
    KXTableViewController *onSale = f.list(0);
    QVERIFY(PhoneFixture::tap(f.pager->navigationItem()->rightBarButtonItems().at(1)->customView()));
    QVERIFY(f.search);
    QTRY_COMPARE_WITH_TIMEOUT(f.search->appearance(), ui::ViewController::Appearance::Appeared, LongWaitMs);
    QVERIFY(f.searchFor(QString()));
    const QString sold = f.search->results().first()->DadiID();
    // The car to be sold is on the list behind, so its removal there can be seen.
    QVERIFY(dadiIds(onSale->carListArray()).contains(sold));
    ui::TableViewCell *cell = f.search->ListTableView()->cellForRow(ui::IndexPath(0, 0));
    ui::Button *sell = nullptr;
    for (auto *b : cell->findChildren<ui::Button *>()) {
        if (b->tag() == CarListTypeCell::Sell && b->isVisibleTo(cell))
            sell = b;
    }
    QVERIFY(PhoneFixture::tap(sell));
    QVERIFY(answerAlert(1));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("请在已售列表查看已售车辆信息")),
                             LongWaitMs);
    QVERIFY(f.waitIdle());
    // The on-sale list behind reloads on its own and no longer holds the sold car.
    QTRY_VERIFY_WITH_TIMEOUT(onSale->loadsInFlight() == 0 && !dadiIds(onSale->carListArray()).contains(sold),
                             LongWaitMs);
    // The request count after that reload is the baseline for the check made once the list is back
    // in front.
    const int loads = f.sim.sim().requestCount(kListRoute);

    QVERIFY(PhoneFixture::tap(f.search->navigationItem()->leftBarButtonItem()->customView()));
    QTRY_COMPARE_WITH_TIMEOUT(onSale->appearance(), ui::ViewController::Appearance::Appeared, LongWaitMs);
    QVERIFY(f.settle());
    // An equal count proves that coming back in front started no second load.
    QCOMPARE(f.sim.sim().requestCount(kListRoute), loads);
    QVERIFY(!dadiIds(onSale->carListArray()).contains(sold));
    // The list matches the service's first page of on-sale listings.
    QCOMPARE(dadiIds(onSale->carListArray()), servedIds(f.sim, 1, 1));
}

// 21 results: page 2 holds one. Selling it leaves page 2 empty: the search shows page 1 with
// its 20 results.
void tst_SearchController::saleEmptyingTheLastPageShowsTheLastPageLeft()
{
    SearchFixture f;
    QVERIFY(f.start());
    const QList<QJsonObject> onSale = f.sim.hooks().listings(f.sim.dvaId, 1);
    QVERIFY(onSale.size() > 21);
    // Every on-sale listing from index 21 on is set to state 4, leaving 21: with 45 on sale,
    // indices 21 to 44 change. Each update waits for its callback before the next starts, so they
    // run one after another.
    for (int i = 21; i < onSale.size(); ++i) {
        bool done = false;
        ListingOperations::UpdateDadiStateWithDadiId(onSale.at(i).value(QStringLiteral("DadiID")).toString(),
                                                     4, [&](const Result<void> &) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    }
    SearchController *search = f.open();
    QVERIFY(f.searchFor(QString()));
    // 21 results make two pages, the second holding one.
    QCOMPARE(search->footerPageView()->allPageCount(), 2);
    QSignalSpy done(search, &SearchController::searchFinished);
    PhoneFixture::scrollIntoSight(search->footerPageView()->rightPageButton());
    QVERIFY(PhoneFixture::tap(search->footerPageView()->rightPageButton()));
    QVERIFY(done.wait(LongWaitMs));
    QCOMPARE(search->results().size(), 1);
    const QString sold = search->results().first()->DadiID();

    // Only one row is left on page 2, so its sell button is in row 0.
    ui::TableViewCell *cell = search->ListTableView()->cellForRow(ui::IndexPath(0, 0));
    ui::Button *sell = nullptr;
    for (auto *b : cell->findChildren<ui::Button *>()) {
        if (b->tag() == CarListTypeCell::Sell && b->isVisibleTo(cell))
            sell = b;
    }
    QVERIFY(PhoneFixture::tap(sell));
    QVERIFY(answerAlert(1));
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("请在已售列表查看已售车辆信息")),
                             LongWaitMs);
    QVERIFY(f.waitIdle());
    QCOMPARE(stateOnService(f.sim, sold), 4);
    // With page 2 empty, the search falls back to page 1 instead of showing an empty page.
    QCOMPARE(search->pageIndex(), 1);
    QCOMPARE(dadiIds(search->results()), foundIds(f.sim, QString(), 1));
    QCOMPARE(search->results().size(), 20);
    QVERIFY(!search->noInfoView());
    // The page count drops to 1 together with the page shown.
    QCOMPARE(search->footerPageView()->allPageCount(), 1);
}

// "刷新" on the 20th result while the service holds the answer, then "返回" before it comes:
// the service moves the car to the top, and once its answer comes (or is lost after the
// service acted) the on-sale list shows the car on top when it next appears.
void tst_SearchController::aRefreshAnsweredAfterTheSearchClosedReachesTheOnSaleList_data()
{
    QTest::addColumn<bool>("answerLost");
    QTest::newRow("answered") << false;
    QTest::newRow("answer lost") << true;
}

void tst_SearchController::aRefreshAnsweredAfterTheSearchClosedReachesTheOnSaleList()
{
    QFETCH(bool, answerLost);
    const QString route = QStringLiteral("dadibasic/RefreshCar.api");
    SearchFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openSearchFromTheList());
    KXTableViewController *onSale = f.list(0);
    QVERIFY(f.search->results().size() >= 20);
    // Index 19 is the 20th result. The on-sale list shows the same cars in the same order, so the
    // car sits at 19 there too.
    const QString refreshed = f.search->results().at(19)->DadiID();
    QCOMPARE(dadiIds(onSale->carListArray()).indexOf(refreshed), 19);

    // actThenHold lets the service move the car and then holds the answer, later losing it;
    // holdThenAnswer holds the answer and then delivers it.
    f.sim.sim().failNext(route, answerLost ? sim::SimFault::actThenHold() : sim::SimFault::holdThenAnswer());
    QVERIFY(PhoneFixture::tap(f.resultButton(19, CarListTypeCell::Refresh)));
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
    // The back button is tapped while the refresh answer is still held.
    QVERIFY(PhoneFixture::tap(f.search->navigationItem()->leftBarButtonItem()->customView()));
    // The search is gone before the answer comes.
    QTRY_VERIFY_WITH_TIMEOUT(!f.search, LongWaitMs);
    QVERIFY(f.settle());
    // The version taken before release lets the next check see that the answer, or its loss,
    // marked the on-sale list.
    const quint64 before = ListReloadVersion::current(ListingState::OnSale);
    f.sim.sim().releaseHeld();
    // The answer (or its loss) marks the on-sale list.
    QTRY_VERIFY_WITH_TIMEOUT(ListReloadVersion::current(ListingState::OnSale) != before, LongWaitMs);
    // On the service the refreshed car is now first among the on-sale listings.
    QCOMPARE(f.sim.hooks().listings(f.sim.dvaId, 1).first().value(QStringLiteral("DadiID")).toString(),
             refreshed);

    // "已售", then "在售" again: the list shows the car where the service holds it.
    f.pager->setSelectedIndex(5);
    QVERIFY(f.settle());
    f.pager->setSelectedIndex(0);
    QVERIFY(f.settle());
    QCOMPARE(dadiIds(onSale->carListArray()), servedIds(f.sim, 1, 1));
    QCOMPARE(dadiIds(onSale->carListArray()).indexOf(refreshed), 0);
}

// "售出" in the detail of a result: back in the search, the results no longer show the car,
// both when the sale was done (the detail goes back by itself) and when its answer was lost
// after the service sold the car (the dealer goes back).
void tst_SearchController::theResultsFollowASaleFromTheirDetail_data()
{
    QTest::addColumn<bool>("answerLost");
    QTest::newRow("done") << false;
    QTest::newRow("answer lost") << true;
}

void tst_SearchController::theResultsFollowASaleFromTheirDetail()
{
    QFETCH(bool, answerLost);
    SearchFixture f;
    QVERIFY(f.start());
    // Builds a real detail view with the state it is given, so the sale runs through the detail's
    // own toolbar.
    ListingEntries::instance().detail = [](const CarListBeanPtr &row, const QImage &image,
                                           ListingState state) {
        auto *detail = new CarInfoViewController(row, image);
        detail->setStatusType(state);
        return detail;
    };
    QVERIFY(f.openSearchFromTheList());
    const QString sold = f.search->results().first()->DadiID();
    f.search->ListTableView()->tapRow(ui::IndexPath(0, 0));
    // Tapping a row pushes the detail at once, so it is already the top controller here.
    QPointer<CarInfoViewController> detail =
        qobject_cast<CarInfoViewController *>(f.nav->topViewController());
    QVERIFY(detail);
    QSignalSpy loaded(detail.data(), &CarInfoViewController::carInfoLoaded);
    // isLoaded is checked first because the detail may finish loading before the spy exists.
    QVERIFY(detail->isLoaded() || loaded.wait(LongWaitMs));
    QVERIFY(detail->isLoaded());

    // In the lost case the service sells the car but answers with an HTML 502 page, so the client
    // does not know the outcome.
    if (answerLost)
        f.sim.sim().failNext(QStringLiteral("dadibasic/UpdateDadiState.api"),
                             sim::SimFault::actThenReply(502, QByteArrayLiteral("<html>502</html>"),
                                                         QByteArrayLiteral("text/html")));
    ToastRecord::clear(); // the sale's toast comes first
    QVERIFY(PhoneFixture::tap(detail->toolBarButton(QStringLiteral("售出"))));
    QVERIFY(answerAlert(1));
    QTRY_VERIFY_WITH_TIMEOUT(!ToastRecord::texts().isEmpty(), LongWaitMs);
    // A lost answer shows ResultUnknownText first; a completed sale shows the same toast as a sale
    // from the results.
    QCOMPARE(ToastRecord::texts().first(),
             answerLost ? HttpRequest::ResultUnknownText : QStringLiteral("请在已售列表查看已售车辆信息"));
    QCOMPARE(stateOnService(f.sim, sold), 4);
    // After a lost answer the detail stays open, so the test goes back by hand; after a completed
    // sale it goes back by itself.
    if (answerLost) {
        QCOMPARE(f.nav->topViewController(), detail.data());
        QVERIFY(PhoneFixture::tap(detail->navigationItem()->leftBarButtonItem()->customView()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.nav->topViewController(), f.search.data(), LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!dadiIds(f.search->results()).contains(sold), LongWaitMs);
    QVERIFY(f.waitIdle());
    // The search runs again with the empty keyword it was opened with, so its first page matches
    // the service's.
    QCOMPARE(dadiIds(f.search->results()), foundIds(f.sim, QString(), 1));
}

// Car A is shared from the on-sale list, then car B from the search: B's share hands over B's
// page and title, and no text of A (SMS, Weibo, WeChat titles, link).
void tst_SearchController::shareCarriesNoTextOfAnEarlierShare()
{
    SearchFixture f;
    QVERIFY(f.start());
    ListingEntries::instance().search = [&f] {
        f.search = new SearchController;
        return f.search.data();
    };
    // Clears any requests left from earlier use, so the counts below begin at zero.
    ShareClient::instance()->clearRequests();
    QVERIFY(f.openPager(0));
    KXTableViewController *onSale = f.list(0);
    const CarListBeanPtr a = onSale->carListArray().first();
    QVERIFY(PhoneFixture::tap(rowButton(onSale, 0, CarListTypeCell::Share)));
    QCOMPARE(ShareClient::instance()->requests().size(), 1);
    // The first share carries car A's page in its SMS text; that text is what must not carry over.
    QVERIFY(ShareClient::instance()->requests().first().smsText.contains(a->DadiUrl()));

    QVERIFY(PhoneFixture::tap(f.pager->navigationItem()->rightBarButtonItems().at(1)->customView()));
    QVERIFY(f.search);
    QTRY_COMPARE_WITH_TIMEOUT(f.search->appearance(), ui::ViewController::Appearance::Appeared, LongWaitMs);
    QVERIFY(f.searchFor(QString()));
    int row = -1;
    // Picks the first result whose page and title do not contain A's, so any leftover text of A
    // can be told apart from B's own.
    for (int i = 0; i < f.search->results().size() && row < 0; ++i) {
        const CarListBeanPtr r = f.search->results().at(i);
        if (!r->DadiUrl().contains(a->DadiUrl()) && !r->CarTitle().contains(a->CarTitle()))
            row = i;
    }
    QVERIFY(row >= 0);
    const CarListBeanPtr b = f.search->results().at(row);
    // Scrolled into view first, so the row's cell exists before its share button is looked up.
    f.search->ListTableView()->scrollToRow(ui::IndexPath(0, row), ui::TableView::PositionTop, false);
    ui::TableViewCell *cell = f.search->ListTableView()->cellForRow(ui::IndexPath(0, row));
    ui::Button *share = nullptr;
    for (auto *button : cell->findChildren<ui::Button *>()) {
        if (button->tag() == CarListTypeCell::Share && button->isVisibleTo(cell))
            share = button;
    }
    QVERIFY(PhoneFixture::tap(share));
    QCOMPARE(ShareClient::instance()->requests().size(), 2);
    const ShareRequest sent = ShareClient::instance()->requests().last();
    QCOMPARE(sent.weChatUrl, b->DadiUrl());
    QCOMPARE(sent.weChatSessionUrl, b->DadiUrl());
    QCOMPARE(sent.title, b->CarTitle());
    QVERIFY(sent.shareText.contains(b->DadiUrl()));
    const QStringList texts{sent.smsText,
                            sent.sinaText,
                            sent.weChatSessionTitle,
                            sent.weChatTimelineTitle,
                            sent.weChatUrl,
                            sent.weChatSessionUrl,
                            sent.title,
                            sent.shareText};
    // Each text is checked for A's page and title, and a failure prints the text that still holds
    // them.
    for (const QString &text : texts) {
        QVERIFY2(!text.contains(a->DadiUrl()), qPrintable(text));
        QVERIFY2(!text.contains(a->CarTitle()), qPrintable(text));
    }
}

void tst_SearchController::tapOpensTheDetailAsOnSale()
{
    SearchFixture f;
    QVERIFY(f.start());
    QList<std::pair<QString, ListingState>> opened;
    // Records each detail request with its row and state, and returns a plain controller so
    // nothing else loads.
    ListingEntries::instance().detail = [&](const CarListBeanPtr &row, const QImage &, ListingState state) {
        opened.append({row->DadiID(), state});
        return new ui::ViewController;
    };
    SearchController *search = f.open();
    QVERIFY(f.searchFor(QStringLiteral("奥迪")));
    search->ListTableView()->tapRow(ui::IndexPath(0, 0));
    // A tap opens exactly one detail, that of the tapped row.
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first, search->results().first()->DadiID());
    // The search opens its details in the on-sale state.
    QCOMPARE(opened.first().second, ListingState(ListingState::OnSale));
}

QTEST_MAIN(tst_SearchController)
#include "tst_SearchController.moc"
