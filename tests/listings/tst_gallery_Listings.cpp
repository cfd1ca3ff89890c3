// Pictures of the listing lists as the dealer sees them, against the local service:
// build/gallery/listings_*.png.

#include "ListsFixture.h"

#include "core/CarDBControl.h"
#include "core/ListingOperations.h"
#include "core/OutboxSender.h"
#include "core/SubmitJindu.h"
#include "listings/KXTableViewCell.h"
#include "screens/MyLoadingView.h"
#include "screens/Toast.h"
#include "tests/support/HitTargets.h"
#include "tests/support/Waits.h"
#include "ui/Snapshot.h"

using namespace liststest;

// Each test builds its own ListsFixture, starts it and opens the pager on a tab, then hands the
// window to save, which waits for the rows to settle before writing the picture.
class tst_gallery_Listings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachList_data();
    void eachList();
    void outboxRows();
    void emptyAndFailed();
    void dropDownOpen();

private:
    // Waits until the shown rows have their photos (the service's and the outbox's) and the loading popup has
    // faded (a picture without them is still taken), then saves the window.
    static void save(ListsFixture &f, const QString &name)
    {
        // True when there is no pager, since there is nothing to wait for; otherwise false while
        // the selected list's loading view shows, while any loading popup over the window is
        // visible, or while a visible row with a car still loads its photo.
        const auto settled = [&f] {
            if (!f.pager)
                return true;
            // The selected controller is taken to be a list controller; the cast is not checked.
            auto *list = static_cast<KXTableViewController *>(f.pager->selectedViewController());
            if (list->loadingView() && list->loadingView()->isVisible())
                return false;
            // Another list's popup too (the pager's first list), while it fades.
            for (MyLoadingView *popup : f.phone->window->overlaysOf<MyLoadingView>())
                if (popup->isVisible())
                    return false;
            // findChildren also returns rows that are not shown, so only visible rows holding a
            // car count.
            for (auto *cell : list->ListTableView()->findChildren<KXTableViewCell *>()) {
                if (cell->isVisible() && cell->carInfo() && cell->isLoadingPhoto())
                    return false;
            }
            return true;
        };
        // A timeout only warns, so a slow photo never fails the test.
        if (!QTest::qWaitFor(settled, LongWaitMs))
            qWarning("%s: photos or the popup still on their way", qPrintable(name));
        // An empty result from Snapshot::save means no picture was written and fails the test.
        QVERIFY(!ui::Snapshot::save(f.phone->window, name).isEmpty());
        QVERIFY_NOTHING_COVERED(f.phone->window);
    }
};

void tst_gallery_Listings::eachList_data()
{
    // One row per pager tab: the tab index 0 to 5, with its name as the data tag.
    QTest::addColumn<int>("tab");
    const char *names[] = {"onsale", "draft", "problem", "offshelf", "pending", "sold"};
    // The bound of 6 must match the six names; the tag ends up in the file name, e.g. tab 2 gives
    // listings_list_problem.
    for (int tab = 0; tab < 6; ++tab)
        QTest::newRow(names[tab]) << tab;
}

void tst_gallery_Listings::eachList()
{
    QFETCH(int, tab);
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(tab));
    // The list counts as loaded either when it has no loading view at all or when that view is
    // hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!f.list(tab)->loadingView() || !f.list(tab)->loadingView()->isVisible(),
                             LongWaitMs);
    save(f, QStringLiteral("listings_list_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

void tst_gallery_Listings::outboxRows()
{
    ListsFixture f;
    QVERIFY(f.start());
    // A draft being sent with its progress, one waiting, one never sent, one failed and one whose
    // send may have reached the service.
    for (const auto &[name, type] : {std::pair{QStringLiteral("正在发布的草稿"), CarDBControl::Waiting},
                                     std::pair{QStringLiteral("等待发布的草稿"), CarDBControl::Waiting},
                                     std::pair{QStringLiteral("未提交的草稿"), CarDBControl::NotSubmitted},
                                     std::pair{QStringLiteral("发布失败的草稿"), CarDBControl::Failed},
                                     std::pair{QStringLiteral("结果未知的草稿"), CarDBControl::Failed}}) {
        auto l = outboxtest::sendableListing(name, QStringLiteral("3"), type);
        // Both the failed row and the unknown-result row are Failed; only this flag tells them
        // apart.
        if (name == QStringLiteral("结果未知的草稿"))
            l->setMayHaveBeenSent(QStringLiteral("1"));
        l->setCarTitle(name);
        l->setSalePrice(QStringLiteral("9.8"));
        l->setDrivingMileage(QStringLiteral("2.35"));
        l->setLicensedTime(QStringLiteral("2018-06"));
        // The rows are stored before the pager opens, so the draft list reads all five when it
        // first shows.
        QVERIFY(CarDBControl::SaveCarBeanToDb(l));
    }
    // The next AddOrUpdateDadi request is held by the local service, which keeps the draft sender
    // in its sending state while the first picture is taken.
    f.sim.sim().failNext(QStringLiteral("dadibasic/AddOrUpdateDadi.api"), sim::SimFault::hold());
    QVERIFY(f.openPager(1));
    QTRY_VERIFY_WITH_TIMEOUT(OutboxSender::forState(ListingState::Draft)->isSending(), LongWaitMs);
    // A progress of 0.42 shows a part-filled bar on the row being sent.
    SubmitJindu::sharedSubmitJindu()->setCaogaoJindu(0.42);
    save(f, QStringLiteral("listings_outbox_sending"));
    // The send reaches the service after its photos are encoded: release it once it is held there.
    QTRY_VERIFY_WITH_TIMEOUT(f.sim.sim().heldCount() == 1, LongWaitMs);
    f.sim.sim().releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!OutboxSender::forState(ListingState::Draft)->isSending(), LongWaitMs);
    QVERIFY(f.settle());
    // Waiting for the send to end, the fixture to settle and every toast to go keeps the second
    // picture free of anything passing over the rows.
    QTRY_VERIFY_WITH_TIMEOUT(Toast::visibleToasts().isEmpty(), LongWaitMs);
    save(f, QStringLiteral("listings_outbox_failed"));
}

void tst_gallery_Listings::emptyAndFailed()
{
    ListsFixture f;
    QVERIFY(f.start());
    // Each listing the service holds for this dealer under state 6 is moved to state 5 one at a
    // time, and each move is waited on before the next begins, all before the pager is opened.
    for (const QJsonObject &l : f.sim.hooks().listings(f.sim.dvaId, 6)) {
        bool done = false;
        ListingOperations::UpdateDadiStateWithDadiId(l.value(QStringLiteral("DadiID")).toString(), 5,
                                                     [&](const Result<void> &) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    }
    QVERIFY(f.openPager(4));
    save(f, QStringLiteral("listings_empty"));
    // The next getcarlist request gets an HTML page with status 500, so the reload of page 1 on
    // tab 4 fails.
    f.sim.sim().failNext(QStringLiteral("dadibasic/getcarlist.api"), sim::SimFault::html500());
    QVERIFY(f.load(f.list(4), 1));
    QTRY_VERIFY_WITH_TIMEOUT(!f.list(4)->loadingView() || !f.list(4)->loadingView()->isVisible(), LongWaitMs);
    save(f, QStringLiteral("listings_failed_load"));
}

void tst_gallery_Listings::dropDownOpen()
{
    ListsFixture f;
    QVERIFY(f.start());
    QVERIFY(f.openPager(0));
    QTRY_VERIFY_WITH_TIMEOUT(!f.list(0)->loadingView() || !f.list(0)->loadingView()->isVisible(), LongWaitMs);
    // The title button is pressed straight after the list has loaded, and the window is saved with
    // the drop-down open.
    f.pager->titleButtonPressed();
    save(f, QStringLiteral("listings_dropdown"));
}

QTEST_MAIN(tst_gallery_Listings)
#include "tst_gallery_Listings.moc"
