// Two dealers on one phone: the home screen's new-item dots and the lead types' "有更新" are each
// dealer's own. One dealer opening its "我的商机" (every lead type) and its "草稿" leaves the
// other dealer's marks as they were, and a last-seen time stored before the phone kept them per
// dealer still counts for the dealer who was using the phone.
#include "core/BusinessTypeBean.h"
#include "core/DefaultsKeys.h"
#include "core/EntityHelper.h"
#include "core/ListingState.h"
#include "core/Session.h"
#include "core/StateListBean.h"
#include "leads/SJOptionView.h"
#include "leads/SJTableViewController.h"
#include "listings/KXTabBarController.h"
#include "listings/KXTableViewController.h"
#include "platform/UserDefaults.h"
#include "shell/HPNavigationController.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "sim/SimDealerHooks.h"
#include "tests/support/AppFixture.h"
#include "tests/support/HomeTip.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Waits.h"
#include "tests/support/WiredService.h"
#include "ui/PhoneWindow.h"
#include "ui/TableViewCell.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString kDemo = QStringLiteral("demo");
const QString kDemo2 = QStringLiteral("demo2");
const QString kPassword = QStringLiteral("demo1234");

int tileTag(ListingState::Id state)
{
    return HomePageViewController::FirstTileTag + ListingState(state).tabIndex();
}

// The home screen of the signed-in dealer, shown in its own window, with its first statistics.
struct DealerHome
{
    ui::PhoneWindow window;
    HomePageViewController *home = nullptr;
    HPNavigationController *nav = nullptr;

    bool show()
    {
        home = new HomePageViewController;
        nav = new HPNavigationController(home);
        QSignalSpy applied(home, &HomePageViewController::statisticsApplied);
        window.setRootViewController(nav);
        window.show();
        return QTest::qWaitForWindowExposed(&window, LongWaitMs) &&
               (!applied.isEmpty() || applied.wait(LongWaitMs)) && applied.first().at(0).toBool() &&
               tapAwayFirstVisitTip(home);
    }
    // Back on the home screen from a pushed screen, with the statistics it asks for again.
    bool backHome()
    {
        QSignalSpy applied(home, &HomePageViewController::statisticsApplied);
        nav->popToRootViewController(false);
        return applied.wait(LongWaitMs) && applied.last().at(0).toBool();
    }
    bool dot(int tag) const { return home->buttonWithTag(tag)->isRemindPointShown(); }
    bool tap(int tag) const
    {
        HomePageButton *button = home->buttonWithTag(tag);
        PhoneFixture::scrollIntoSight(button);
        return PhoneFixture::tap(button);
    }

    // "我的商机" from the home screen, its first page shown.
    SJTableViewController *openMyLeads()
    {
        if (!tap(HomePageViewController::MyLeadsTag))
            return nullptr;
        SJTableViewController *list = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (list = qobject_cast<SJPersonalTVController *>(nav->topViewController())); },
                LongWaitMs))
            return nullptr;
        return waitIdle(list) ? list : nullptr;
    }
    static bool waitIdle(SJTableViewController *list)
    {
        return QTest::qWaitFor(
            [list] {
                return list->pageState() != SJTableViewController::PageState::Loading &&
                       list->pageState() != SJTableViewController::PageState::NotLoaded;
            },
            LongWaitMs);
    }
};

// The lead types of the signed-in dealer, as its last statistics stored them.
QList<BusinessTypeBeanPtr> storedLeadTypes()
{
    return EntityHelper::getPropDict<BusinessTypeBean>(Session::businessTypes());
}

} // namespace

class tst_DealerMarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString())); // as main() does
    }
    void cleanupTestCase() { m_harness.stop(); }

    void oneDealersLookLeavesTheOthersMarks()
    {
        FreshHome fresh;
        sim::SimDealerHooks hooks(m_harness->sim().store());
        // As an earlier run left it: the problem list looked at after every change, one time
        // for the whole phone.
        UserDefaults::standardUserDefaults().setString(QStringLiteral("2099-01-01 00:00"),
                                                       DefaultsKeys::OldProblemTime);

        // Dealer B, the phone's dealer so far, has looked at no lead and no draft.
        QVERIFY(m_harness->signIn(kDemo2, kPassword));
        QList<int> typesOfB;
        StateListBeanPtr stateOfB; // B's statistics
        {
            DealerHome b;
            QVERIFY(b.show());
            QVERIFY(b.dot(HomePageViewController::MyLeadsTag));
            QVERIFY(b.dot(tileTag(ListingState::Draft)));
            QVERIFY(b.home->state()->ProblemCount() != QLatin1String("0"));
            QVERIFY(!b.dot(tileTag(ListingState::Problem))); // the stored time is B's
            stateOfB = b.home->state();
            for (const BusinessTypeBeanPtr &type : storedLeadTypes())
                typesOfB << type->bidValue();
        }
        QVERIFY(!typesOfB.isEmpty());

        // Dealer A signs in on the same phone. Its newest leads of B's types are newer than any of
        // B's, so A's looks are later than B's newest leads.
        QVERIFY(m_harness->signIn(kDemo, kPassword));
        const QString dvaOfA = Session::accountContentObject().value(QStringLiteral("DVAId")).toString();
        for (int type : typesOfB)
            hooks.addLead(dvaOfA, type, 0, m_harness->sim().store().now().addSecs(120),
                          QStringLiteral("新客户"));
        {
            DealerHome a;
            QVERIFY(a.show());
            // The phone's stored problem time was B's, not A's.
            QVERIFY(a.home->state()->ProblemCount() != QLatin1String("0"));
            QVERIFY(a.dot(tileTag(ListingState::Problem)));
            QVERIFY(a.dot(HomePageViewController::MyLeadsTag));
            QVERIFY(a.dot(tileTag(ListingState::Draft)));

            // "我的商机", every lead type through the type drop-down.
            SJTableViewController *leads = a.openMyLeads();
            QVERIFY(leads);
            QCOMPARE(leads->title(), QStringLiteral("我的商机"));
            SJOptionView *bar = leads->optionView();
            for (int row = 1; row < bar->SJTypeArray().size(); ++row) {
                bar->typeButtonPressed();
                bar->didSelectRow(bar->tableview(), ui::IndexPath(0, row));
                QVERIFY(DealerHome::waitIdle(leads));
                QCOMPARE(leads->pageState(), SJTableViewController::PageState::Shown);
            }
            // Had A's looks been the phone's, B would have no new lead of any type.
            for (const BusinessTypeBeanPtr &typeOfB :
                 EntityHelper::getPropDict<BusinessTypeBean>(stateOfB->BusinessTypes()))
                QVERIFY2(!typeOfB->haveNewBusiness(), qPrintable(QString::number(typeOfB->bidValue())));

            // "草稿" from the home screen's tile.
            QVERIFY(a.backHome());
            QVERIFY(!a.dot(HomePageViewController::MyLeadsTag));
            QVERIFY(a.tap(tileTag(ListingState::Draft)));
            KXTabBarController *pager = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((pager = qobject_cast<KXTabBarController *>(a.nav->topViewController())),
                                     LongWaitMs);
            QCOMPARE(pager->titleButton()->title(), QStringLiteral("草稿"));
            auto *drafts = static_cast<KXTableViewController *>(pager->selectedViewController());
            QTRY_VERIFY_WITH_TIMEOUT(drafts->loadsInFlight() == 0 && drafts->pageCount() > 0, LongWaitMs);
            // Had A's look been the phone's, B would have no new draft.
            QVERIFY(!stateOfB->newDraft());
            QVERIFY(a.backHome());
            QVERIFY(!a.dot(tileTag(ListingState::Draft)));
        }

        // B again: its marks are as B left them.
        QVERIFY(m_harness->signIn(kDemo2, kPassword));
        DealerHome b;
        QVERIFY(b.show());
        QVERIFY(b.dot(HomePageViewController::MyLeadsTag));
        QVERIFY(b.dot(tileTag(ListingState::Draft)));
        QVERIFY(!b.dot(tileTag(ListingState::Problem)));
        // In B's "我的商机" the first type is looked at now; the others still read "有更新".
        SJTableViewController *leads = b.openMyLeads();
        QVERIFY(leads);
        SJOptionView *bar = leads->optionView();
        QVERIFY(PhoneFixture::tap(bar->typeButton()));
        QCOMPARE(bar->SJTypeArray().size(), typesOfB.size());
        for (int row = 1; row < typesOfB.size(); ++row) {
            ui::TableViewCell *cell = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((cell = bar->tableview()->cellForRow(ui::IndexPath(0, row))),
                                     LongWaitMs);
            QCOMPARE(cell->detailTextLabel()->text(), QStringLiteral("有更新"));
        }
    }

private:
    WiredService m_harness;
};

QTEST_MAIN(tst_DealerMarks)
#include "tst_DealerMarks.moc"
