// The loading popup of the listing-state lists against the local service: a row action's popup
// lasts as long as its own answer is awaited, whatever page arrives meanwhile.

#include "ListsFixture.h"

#include "core/CarDBControl.h"
#include "listings/CarListTypeCell.h"
#include "listings/OutboxSender.h"
#include "screens/MyLoadingView.h"
#include "ui/Animation.h"

using namespace liststest;
using outboxtest::sendableListing;

namespace {

const QString kStateRoute = QStringLiteral("dadibasic/UpdateDadiState.api");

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

} // namespace

class tst_ListPopups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ListingEntries::reset(); }

    void actionPopupOutlastsAPageThatArrives();
};

// "售出" is confirmed while the service holds its answer; an outbox send of the list's state
// ends meanwhile and the list's page arrives: the action's popup and mask stay (the row cannot
// be pressed again) until the sale is answered.
void tst_ListPopups::actionPopupOutlastsAPageThatArrives()
{
    ListsFixture f;
    QVERIFY(f.start());
    f.openPager(0);
    KXTableViewController *list = f.list(0);
    const int row = rowWith(list, CarListTypeCell::Sell);
    QVERIFY(row >= 0);
    const QString sold = list->carListArray().at(row)->DadiID();

    f.sim.sim().failNext(kStateRoute, sim::SimFault::holdThenAnswer());
    QVERIFY(PhoneFixture::tap(rowButton(list, row, CarListTypeCell::Sell)));
    QVERIFY(answerAlert(1));
    QTRY_COMPARE_WITH_TIMEOUT(f.sim.sim().heldCount(), 1, 20000);
    QVERIFY(popupShown(list));
    MyLoadingView *popup = list->loadingView();

    // A listing of the on-sale outbox is sent meanwhile; its end reloads the list's page.
    QSignalSpy sent(OutboxSender::forState(1), &OutboxSender::sendFinished);
    QSignalSpy loaded(list, &KXTableViewController::pageLoaded);
    QVERIFY(CarDBControl::SaveCarBeanToDb(
        sendableListing(QStringLiteral("sent meanwhile"), QStringLiteral("1"), CarDBControl::Waiting)));
    QVERIFY(OutboxSender::forState(1)->sendNextStored());
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.size() >= 1 && list->loadsInFlight() == 0, 20000);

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
    QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(QStringLiteral("请在已售列表查看已售车辆信息")), 20000);
    QVERIFY(f.settle());
    QTRY_VERIFY_WITH_TIMEOUT(!popupShown(list) && !anyMaskShown(f.phone->window), 20000);
    QCOMPARE(stateOnService(f.sim, sold), 4);
}

QTEST_MAIN(tst_ListPopups)
#include "tst_ListPopups.moc"
