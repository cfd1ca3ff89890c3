// The loading popup of the listing-state lists against the local service: a row action's popup
// lasts as long as its own answer is awaited, whatever page arrives meanwhile, and a list that
// is not in front shows no popup over the screen that is (and shows it again when it comes
// back while its page is still on the way).

#include "ListsFixture.h"

#include "core/CarDBControl.h"
#include "core/OutboxSender.h"
#include "listings/CarListTypeCell.h"
#include "listings/SearchController.h"
#include "screens/MyLoadingView.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"
#include "ui/Scheduler.h"

using namespace liststest;
using outboxtest::sendableListing;

namespace {

const QString kStateRoute = QStringLiteral("dadibasic/UpdateDadiState.api");
const QString kListRoute = QStringLiteral("dadibasic/getcarlist.api");
const QString kSendRoute = QStringLiteral("dadibasic/AddOrUpdateDadi.api");

bool popupShown(UIBaseViewController *screen)
{
    return screen->loadingView() && screen->loadingView()->isShown();
}

// A touch mask of a loading popup lies in the window.
bool anyMaskShown(QWidget *window)
{
    for (QWidget *mask : window->findChildren<QWidget *>(QStringLiteral("LoadingMask"))) {
        if (mask->isVisible())
            return true;
    }
    return false;
}

// The first row of the list that shows the button; -1 when none does.
int rowWith(KXTableViewController *list, int tag)
{
    for (int row = 0; row < list->carListArray().size(); ++row) {
        if (rowButton(list, row, tag))
            return row;
    }
    return -1;
}

// Lets the screens' timers of the next frames run: a popup due a frame after its request has
// shown by then.
bool framesPassed()
{
    bool passed = false;
    QObject guard;
    ui::Scheduler::instance().after(48, &guard, [&passed] { passed = true; });
    return QTest::qWaitFor([&passed] { return passed; }, LongWaitMs);
}

} // namespace

class tst_ListPopups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ListingEntries::reset(); }

    void actionPopupOutlastsAPageThatArrives();
    void listBehindAnotherScreenShowsNoPopup();
};

// "售出" is confirmed while the service holds its answer; an outbox send of the list's state
// ends meanwhile and the list's page arrives: the action's popup and mask stay (the row cannot
// be pressed again) until the sale is answered.
void tst_ListPopups::actionPopupOutlastsAPageThatArrives()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    const int row = rowWith(list, CarListTypeCell::Sell);
    QVERIFY(row >= 0);
    const QString sold = list->carListArray().at(row)->DadiID();

    f.sim.sim().failNext(kStateRoute, sim::SimFault::holdThenAnswer());
    QVERIFY(PhoneFixture::tap(rowButton(list, row, CarListTypeCell::Sell)));
    QVERIFY(answerAlert(1));
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
    QVERIFY(popupShown(list));
    MyLoadingView *popup = list->loadingView();

    // A listing of the on-sale outbox is sent meanwhile; its end reloads the list's page.
    QSignalSpy sent(OutboxSender::forState(ListingState::OnSale), &OutboxSender::sendFinished);
    QSignalSpy loaded(list, &KXTableViewController::pageLoaded);
    QVERIFY(CarDBControl::SaveCarBeanToDb(
        sendableListing(QStringLiteral("sent meanwhile"), QStringLiteral("1"), CarDBControl::Waiting)));
    QVERIFY(OutboxSender::forState(ListingState::OnSale)->offer(storedWaitingRows(ListingState::OnSale)));
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.size() >= 1 && list->loadsInFlight() == 0, LongWaitMs);

    // The page is shown; the sale still waits: its popup stays as it was, not fading.
    QVERIFY(popupShown(list));
    QVERIFY(!ui::Animation::running(popup, "alpha"));
    QCOMPARE(popup->getLoadingText(), QStringLiteral("请稍等..."));
    QVERIFY(anyMaskShown(f.phone->window));
    // The dealer's finger on a sell button finds the mask, not the button.
    const int again = rowWith(list, CarListTypeCell::Sell);
    QVERIFY(again >= 0);
    ui::Button *button = rowButton(list, again, CarListTypeCell::Sell);
    PhoneFixture::tapAt(f.phone->window, button->mapTo(f.phone->window, button->rect().center()));
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
    QCOMPARE(f.sim.sim().heldCount(), 1);

    // The sale's answer ends its wait.
    f.sim.sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("请在已售列表查看已售车辆信息")),
                             LongWaitMs);
    QVERIFY(f.settle());
    QTRY_VERIFY_WITH_TIMEOUT(!popupShown(list) && !anyMaskShown(f.phone->window), LongWaitMs);
    QCOMPARE(stateOnService(f.sim, sold), 4);
}

// "重新发布", then the search is pushed over the pager. The send ends and the list behind
// reloads while its page is held: the search shows no popup and takes the dealer's taps. Back
// on the list, the page is still on its way: the list's popup shows until it arrives.
void tst_ListPopups::listBehindAnotherScreenShowsNoPopup()
{
    ListsFixture f;
    QVERIFY(f.start());
    ListingEntries::instance().search = [] { return new SearchController; };
    QVERIFY(CarDBControl::SaveCarBeanToDb(
        sendableListing(QStringLiteral("sent again"), QStringLiteral("1"), CarDBControl::Failed)));
    QVERIFY(f.openPager(0));
    KXTableViewController *list = f.list(0);
    QVERIFY(rowButton(list, 0, CarListTypeCell::SendAgain));

    f.sim.sim().failNext(kSendRoute, sim::SimFault::holdThenAnswer());
    QVERIFY(PhoneFixture::tap(rowButton(list, 0, CarListTypeCell::SendAgain)));
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
    QVERIFY(f.settle());
    QTRY_VERIFY_WITH_TIMEOUT(!popupShown(list), LongWaitMs);

    // The search goes over the pager.
    const QList<ui::BarButtonItem *> items = f.pager->navigationItem()->rightBarButtonItems();
    QCOMPARE(items.size(), 2);
    QVERIFY(PhoneFixture::tap(items.at(1)->customView()));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SearchController *>(f.nav->topViewController()), LongWaitMs);
    auto *search = static_cast<SearchController *>(f.nav->topViewController());
    QTRY_COMPARE_WITH_TIMEOUT(search->appearance(), ui::ViewController::Appearance::Appeared, LongWaitMs);

    // The send ends; the list behind reloads and its page is held.
    QSignalSpy sent(OutboxSender::forState(ListingState::OnSale), &OutboxSender::sendFinished);
    f.sim.sim().failNext(kListRoute, sim::SimFault::holdThenAnswer());
    f.sim.sim().releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, LongWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, LongWaitMs);
    QVERIFY(list->loadsInFlight() > 0);
    QVERIFY(framesPassed());
    QVERIFY(!popupShown(list));
    QVERIFY(!anyMaskShown(f.phone->window));
    // The search takes the dealer's tap: its back button leads back to the list.
    ui::BarButtonItem *back = search->navigationItem()->leftBarButtonItem();
    QVERIFY(back && back->customView());
    QVERIFY(PhoneFixture::tap(back->customView()));
    QTRY_COMPARE_WITH_TIMEOUT(f.nav->topViewController(), f.pager.data(), LongWaitMs);

    // In front again with its page still on the way: the list's popup shows.
    QTRY_VERIFY_WITH_TIMEOUT(popupShown(list), LongWaitMs);
    QCOMPARE(list->loadingView()->getLoadingText(), QStringLiteral("获取车源信息中"));
    f.sim.sim().releaseHeld();
    QVERIFY(f.settle());
    QTRY_VERIFY_WITH_TIMEOUT(!popupShown(list) && !anyMaskShown(f.phone->window), LongWaitMs);
    QVERIFY(!list->carListArray().isEmpty());
}

QTEST_MAIN(tst_ListPopups)
#include "tst_ListPopups.moc"
