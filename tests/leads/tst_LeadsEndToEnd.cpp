// The lead lists end to end: a dealer signed in against the local service presses the home
// screen's "我的商机", narrows the list with the filter bar's handling drop-down, calls a pending
// lead's customer (the call goes to the outside-address opener as a "tel:" address) and sees
// the lead handled; back on the home screen the lead button's dot has gone once every lead type
// was looked at. "公共商机" opens the public list the same way.
#include "LeadsFixture.h"
#include "tests/support/WiredService.h"

#include "core/Session.h"
#include "leads/SJOptionView.h"
#include "shell/HPNavigationController.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "tests/support/AppFixture.h"
#include "tests/support/HomeTip.h"
#include "tests/support/Stillness.h"
#include "tests/support/Waits.h"
#include "ui/PhoneWindow.h"
#include "ui/ViewTree.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

class tst_LeadsEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString())); // as main() does
    }
    void cleanupTestCase()
    {
        UrlOpener::setHandler({});
        m_harness.stop();
    }

    void aDealerFiltersAndCallsALead()
    {
        FreshHome home;
        QVERIFY(m_harness->signIn());
        LeadsFixture::acceptCalls();
        UrlOpener::clearOpenedUrls();
        ui::PhoneWindow window;
        auto *homePage = new HomePageViewController;
        auto *nav = new HPNavigationController(homePage);
        // Watched from before the screen appears: the counts may come while the window shows.
        QSignalSpy applied(homePage, &HomePageViewController::statisticsApplied);
        window.setRootViewController(nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, LongWaitMs));

        // Every lead type but the first was looked at since its newest lead: the dot stands for
        // the first alone.
        QVERIFY(!applied.isEmpty() || applied.wait(LongWaitMs));
        applied.clear();
        const QJsonArray types = Session::businessTypes().toArray();
        QVERIFY(types.size() >= 2);
        for (int i = 1; i < types.size(); ++i) {
            const QJsonObject type = types.at(i).toObject();
            Session::setLeadSeenTime(type.value(QStringLiteral("BId")).toInt(),
                                     type.value(QStringLiteral("BTime")).toString());
        }
        HomePageButton *entry = homePage->buttonWithTag(HomePageViewController::MyLeadsTag);
        QVERIFY(entry);
        homePage->refreshButtonPressed();
        QVERIFY(applied.wait(LongWaitMs));
        QVERIFY(entry->isRemindPointShown());

        // The home screen's lead entry opens the personal list on the first lead type.
        QVERIFY(tapAwayFirstVisitTip(homePage));
        QVERIFY(PhoneFixture::tap(entry));
        SJTableViewController *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = qobject_cast<SJPersonalTVController *>(nav->topViewController())),
                                 LongWaitMs);
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->title(), QStringLiteral("我的商机"));
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        QTRY_VERIFY_WITH_TIMEOUT(list->ListTableView()->isVisible(), LongWaitMs);

        // The handling drop-down, as a finger uses it: "全部".
        SJOptionView *bar = list->optionView();
        QVERIFY(PhoneFixture::tap(bar->chuliButton()));
        QVERIFY(waitUntilStill(&window)); // the drop-down has ended its slide
        ui::TableViewCell *all = bar->tableview()->cellForRow(ui::IndexPath(0, 0));
        QVERIFY(all);
        QCOMPARE(all->textLabel()->text(), QStringLiteral("全部"));
        QVERIFY(PhoneFixture::tap(all, all->rect().center()));
        QTRY_COMPARE_WITH_TIMEOUT(bar->repBean().state(), QStringLiteral("0"), LongWaitMs);
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->leads().size(), 20);
        QCOMPARE(bar->chuliButton()->currentTitle(), QStringLiteral("全部"));

        // Call the first pending lead's customer.
        int row = -1;
        for (int i = 0; i < list->leads().size() && row < 0; ++i) {
            if (list->leads().at(i)->DealStatus() == QLatin1String("1"))
                row = i;
        }
        QVERIFY(row >= 0);
        const BusinessShowBeanPtr lead = list->leads().at(row);
        list->ListTableView()->scrollToRow(ui::IndexPath(0, row), ui::TableView::PositionTop, false);
        SJTableViewCell *cell = list->cellAt(row);
        QVERIFY(cell);
        QCOMPARE(cell->Btn_Phone()->nameLabel()->btnText(), lead->LinkName());
        QSignalSpy changed(list, &SJTableViewController::leadChangeFinished);
        PhoneFixture::tapAt(&window, cell->Btn_Phone()->mapTo(&window, cell->Btn_Phone()->rect().center()));
        QCOMPARE(UrlOpener::openedUrls(), QList<QUrl>{QUrl(QStringLiteral("tel:") + lead->Phone())});
        QVERIFY(changed.wait(LongWaitMs));
        QCOMPARE(changed.first().first().toBool(), true);
        QVERIFY(LeadsFixture::waitIdle(list));
        sim::SimDealerHooks hooks(m_harness->sim().store());
        QCOMPARE(
            hooks.lead(LeadsFixture::dvaId(), lead->Bid())->value(QStringLiteral("DealStatus")).toString(),
            QStringLiteral("2"));
        bool shownHandled = false;
        for (const BusinessShowBeanPtr &shown : list->leads())
            shownHandled |= shown->Bid() == lead->Bid() && shown->DealStatus() == QLatin1String("2");
        QVERIFY(shownHandled);

        // Back home: the counts come again and the lead button's dot has gone.
        nav->popViewController(false);
        QVERIFY(applied.wait(LongWaitMs));
        QVERIFY(!entry->isRemindPointShown());

        // "公共商机" opens the public list on the second lead type.
        HomePageButton *publicEntry = homePage->buttonWithTag(HomePageViewController::PublicLeadsTag);
        QVERIFY(PhoneFixture::tap(publicEntry));
        SJTableViewController *publicList = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (publicList = qobject_cast<SJPublicTVController *>(nav->topViewController())), LongWaitMs);
        QVERIFY(LeadsFixture::waitIdle(publicList));
        QCOMPARE(publicList->title(), QStringLiteral("公共商机"));
        QCOMPARE(publicList->optionView()->repBean().type(),
                 QString::number(types.at(1).toObject().value(QStringLiteral("BId")).toInt()));
        QVERIFY(ui::isHidden(publicList->optionView()->chuliButton()));
    }

private:
    WiredService m_harness;
};

QTEST_MAIN(tst_LeadsEndToEnd)
#include "tst_LeadsEndToEnd.moc"
