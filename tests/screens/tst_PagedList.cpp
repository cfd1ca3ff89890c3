// The paged-list base: which replies are out of date under each rule, what it does with a reply
// that came (failed, emptied or with rows) and which page hooks it runs, the footer's page turned
// through the window, the pull back to page 1, and the placeholder over the table letting
// touches through to it.
#include "tests/support/PhoneFixture.h"

#include "screens/PagedListController.h"
#include "screens/UIBaseViewController.h"
#include "tests/support/Waits.h"
#include "ui/NavigationController.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"

#include <QtTest>

namespace {

class FakePagedList : public PagedListController
{
public:
    using PagedListController::dropRepliesOnTheWay;
    using PagedListController::setStaleReplies;
    using PagedListController::showPageReply;

    QList<int> loads; // the pages asked for, in order
    QList<quint64> requests; // their numbers
    QStringList heard; // the page hooks, in order

    // The reply to request `serial`: a page of three with rows, or a failure.
    void reply(quint64 serial, int page, bool succeeded = true, bool empty = false, int pageCount = 3)
    {
        PageReply r;
        r.succeeded = succeeded;
        r.serviceRowsEmpty = empty;
        r.rowsEmpty = empty;
        r.pageCount = pageCount;
        r.keepRows = [this] { heard << QStringLiteral("kept"); };
        showPageReply(serial, page, r);
    }
    void pageReplyDropped(quint64) override { heard << QStringLiteral("dropped"); }
    void pageFailed() override { heard << QStringLiteral("failed"); }
    void pageShown(int page, bool succ) override
    {
        heard << QStringLiteral("shown %1 %2")
                     .arg(page)
                     .arg(succ ? QStringLiteral("ok") : QStringLiteral("failed"));
    }

    void viewDidLoad() override
    {
        PagedListController::viewDidLoad();
        addPullToRefresh();
    }

protected:
    void loadPage(int page) override
    {
        loads << page;
        requests << pageRequestStarted(QStringLiteral("加载中"));
    }
};

class PlainScreen : public UIBaseViewController
{ };

} // namespace

class tst_PagedList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void staleReplies_data();
    void staleReplies();
    void repliesOnTheWayDroppedWithoutARequest();
    void pageReplySequence();
    void footerTurnsThePage();
    void placeholderOverTheTableLeavesThePull();

private:
    FakePagedList *pushList();
    PhoneFixture *m_phone = nullptr;
};

void tst_PagedList::init()
{
    m_phone = new PhoneFixture;
    QVERIFY(m_phone->exposed);
}

void tst_PagedList::cleanup()
{
    delete m_phone;
    m_phone = nullptr;
}

FakePagedList *tst_PagedList::pushList()
{
    auto *nav = new ui::NavigationController(new PlainScreen);
    m_phone->window->setRootViewController(nav);
    auto *list = new FakePagedList;
    nav->pushViewController(list, false);
    QCoreApplication::processEvents();
    return list;
}

void tst_PagedList::staleReplies_data()
{
    QTest::addColumn<int>("rule"); // PagedListController::StaleReplies
    QTest::addColumn<int>("requests");
    QTest::addColumn<QList<int>>("arrivals"); // request numbers, in the order their replies come
    QTest::addColumn<QList<bool>>("shown"); // per arrival
    const int latest = int(PagedListController::StaleReplies::AllButLatest);
    const int newer = int(PagedListController::StaleReplies::OlderThanShown);
    QTest::newRow("latest only, in order") << latest << 2 << QList<int>{1, 2} << QList<bool>{false, true};
    QTest::newRow("latest only, late") << latest << 2 << QList<int>{2, 1} << QList<bool>{true, false};
    QTest::newRow("newer than shown, in order") << newer << 2 << QList<int>{1, 2} << QList<bool>{true, true};
    QTest::newRow("newer than shown, late") << newer << 2 << QList<int>{2, 1} << QList<bool>{true, false};
    QTest::newRow("newer than shown, three")
        << newer << 3 << QList<int>{2, 1, 3} << QList<bool>{true, false, true};
}

void tst_PagedList::staleReplies()
{
    QFETCH(int, rule);
    QFETCH(int, requests);
    QFETCH(QList<int>, arrivals);
    QFETCH(QList<bool>, shown);
    FakePagedList *list = pushList();
    list->setStaleReplies(PagedListController::StaleReplies(rule));
    for (int i = 0; i < requests; ++i)
        list->pageChangeTo(i + 1);
    QCOMPARE(list->loads.size(), requests);
    QCOMPARE(list->pageRequestsInFlight(), requests);
    for (int i = 0; i < arrivals.size(); ++i) {
        list->heard.clear();
        list->reply(list->requests.at(arrivals.at(i) - 1), arrivals.at(i));
        QCOMPARE(list->heard.value(0) == QStringLiteral("kept"), shown.at(i));
        QCOMPARE(list->heard.value(0) == QStringLiteral("dropped"), !shown.at(i));
    }
    QCOMPARE(list->pageRequestsInFlight(), 0);
}

void tst_PagedList::repliesOnTheWayDroppedWithoutARequest()
{
    FakePagedList *list = pushList();
    list->pageChangeTo(1);
    list->dropRepliesOnTheWay(); // nothing to ask for now
    list->reply(list->requests.last(), 1);
    QCOMPARE(list->heard, QStringList{QStringLiteral("dropped")});
}

// What the base does with a reply: a failure lets the rows go before its placeholder shows, an
// emptied last page loads the last page left and shows nothing, a page that came keeps its rows
// before its footer shows.
void tst_PagedList::pageReplySequence()
{
    FakePagedList *list = pushList();
    list->pageChangeTo(3);
    list->reply(list->requests.last(), 3, false);
    QCOMPARE(list->heard, QStringList({QStringLiteral("failed"), QStringLiteral("shown 3 failed")}));
    QVERIFY(list->noInfoView() && list->noInfoView()->isVisible());

    list->heard.clear();
    list->pageChangeTo(3);
    list->reply(list->requests.last(), 3, true, true, 2); // the last rows of page 3 went
    QVERIFY(list->heard.isEmpty());
    QCOMPARE(list->loads, QList<int>({3, 3, 2}));
    QCOMPARE(list->pageIndex(), 2);

    list->reply(list->requests.last(), 2, true, false, 2);
    QCOMPARE(list->heard, QStringList({QStringLiteral("kept"), QStringLiteral("shown 2 ok")}));
    QVERIFY(list->footerPageView());
    QCOMPARE(list->footerPageView()->pageNumber(), 2);
    QCOMPARE(list->footerPageView()->allPageCount(), 2);
    QVERIFY(!list->noInfoView() || !list->noInfoView()->isVisible());
    QCOMPARE(list->pageRequestsInFlight(), 0);
}

void tst_PagedList::footerTurnsThePage()
{
    FakePagedList *list = pushList();
    list->pageChangeTo(1);
    list->reply(list->requests.last(), 1);
    list->loads.clear();
    FooterPageView *footer = list->footerPageView();
    QVERIFY(footer);
    QCOMPARE(footer->pageNumber(), 1);
    QCOMPARE(footer->allPageCount(), 3);
    PhoneFixture::scrollIntoSight(footer->rightPageButton());
    QVERIFY(PhoneFixture::tap(footer->rightPageButton()));
    QCOMPARE(list->loads, QList<int>({2}));
    QCOMPARE(list->pageIndex(), 2);
    // The page that came gets a footer of its own, at its number.
    list->reply(list->requests.last(), 2);
    QVERIFY(list->footerPageView() != footer);
    QCOMPARE(list->footerPageView()->pageNumber(), 2);
}

void tst_PagedList::placeholderOverTheTableLeavesThePull()
{
    FakePagedList *list = pushList();
    list->setPlaceholderPlacement(MTableViewController::PlaceholderPlacement::OverTable);
    list->pageChangeTo(2);
    list->reply(list->requests.last(), 2, false);
    list->loads.clear();
    ui::TableView *table = list->ListTableView();
    ui::View *placeholder = list->noInfoView();
    QVERIFY(placeholder && placeholder->isVisible());
    QVERIFY(table->isVisible());
    // What a finger on the placeholder reaches is the table beneath it.
    QWidget *window = m_phone->window;
    QWidget *hit = window->childAt(placeholder->mapTo(window, placeholder->rect().center()));
    QVERIFY(hit && (hit == table || table->isAncestorOf(hit)));
    // The pull loads page 1 again, and its spinner stops (the list's own popup stands for the wait).
    QVERIFY(list->refreshControl());
    table->beginDrag(QPointF(160, 100));
    table->dragBy(QPointF(0, 150));
    QCOMPARE(list->refreshControl()->shownTitle(), QStringLiteral("释放立即刷新"));
    table->endDrag();
    QTRY_COMPARE_WITH_TIMEOUT(list->loads, QList<int>({1}), LongWaitMs);
    QCOMPARE(list->pageIndex(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(list->refreshControl()->state() != ui::RefreshControl::Loading, LongWaitMs);
}

QTEST_MAIN(tst_PagedList)
#include "tst_PagedList.moc"
