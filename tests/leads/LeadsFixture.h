#pragma once

// A shown phone window with a navigation stack whose root stands for the home screen, and the
// local service started once per test program and signed in as "demo", with the dealership's
// lead types stored as the home screen's statistics leave them.
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"

#include "core/AccountContentBean.h"
#include "core/AccountOperations.h"
#include "core/StatisticsOperations.h"
#include "leads/SJTableViewController.h"
#include "platform/UrlOpener.h"
#include "screens/UIBaseViewController.h"
#include "sim/SimDealerHooks.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/NavigationController.h"

#include <QtTest>

#include <memory>

class LeadsHome : public UIBaseViewController
{
protected:
    void viewDidLoad() override
    {
        UIBaseViewController::viewDidLoad();
        setTitle(QStringLiteral("首页"));
    }
};

class LeadsFixture
{
public:
    LeadsFixture()
    {
        ToastRecord::clear();
        harness = s_harness.get();
        serviceUp = harness && s_signedIn;
        home = new LeadsHome;
        nav = new ui::NavigationController(home);
        phone.window->setRootViewController(nav);
        UrlOpener::clearOpenedUrls();
    }
    ~LeadsFixture() { UrlOpener::setHandler({}); }

    static bool startService()
    {
        s_harness = std::make_unique<SimHarness>();
        s_signedIn = s_harness->start() && s_harness->signIn() && storeLeadTypes();
        return s_signedIn;
    }
    static void stopService() { s_harness.reset(); }

    // Runs the statistics request, which stores the dealership's lead types.
    static bool storeLeadTypes()
    {
        bool done = false, ok = false;
        QObject guard;
        StatisticsOperations::getstatistics(
            [&](const Result<StateListBeanPtr> &result) {
                ok = result.isSuccess();
                done = true;
            },
            &guard);
        return QTest::qWaitFor([&] { return done; }, LongWaitMs) && ok;
    }

    static SimHarness *sharedHarness() { return s_harness.get(); }

    // Runs the city-list request, which stores the provinces and cities.
    static bool storeCityList()
    {
        bool done = false, ok = false;
        QObject guard;
        AccountOperations::getTall(
            [&](const Result<void> &result) {
                ok = result.isSuccess();
                done = true;
            },
            &guard);
        return QTest::qWaitFor([&] { return done; }, LongWaitMs) && ok;
    }

    static QString dvaId()
    {
        const AccountContentBeanPtr account = AccountContentBean::getDate();
        return account ? account->DVAId() : QString();
    }
    sim::SimDealerHooks hooks() { return sim::SimDealerHooks(harness->sim().store()); }

    // A lead list of the kind, pushed on the stack; waits for its first page.
    SJTableViewController *openList(int kind, bool waitForPage = true)
    {
        SJTableViewController *list = nullptr;
        if (kind == 1)
            list = new SJPublicTVController;
        else
            list = new SJPersonalTVController;
        list->setShangjiType(kind);
        nav->pushViewController(list, false);
        if (waitForPage)
            waitIdle(list);
        return list;
    }

    // Waits until no page request of the list is open and the loading popup's touch mask has
    // gone from the window.
    static bool waitIdle(SJTableViewController *list, int ms = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                if (list->pageState() == SJTableViewController::PageState::Loading ||
                    list->pageState() == SJTableViewController::PageState::NotLoaded)
                    return false;
                QWidget *window = list->view()->window();
                for (QWidget *mask : window->findChildren<QWidget *>(QStringLiteral("LoadingMask"))) {
                    if (mask->isVisible())
                        return false;
                }
                return true;
            },
            ms);
    }

    // Accepts every address handed to the outside-address opener, as a phone's dialler would.
    static void acceptCalls(bool accept = true)
    {
        UrlOpener::setHandler([accept](const QUrl &) { return accept; });
    }

    PhoneFixture phone;
    SimHarness *harness = nullptr;
    bool serviceUp = false;
    LeadsHome *home = nullptr;
    ui::NavigationController *nav = nullptr;

private:
    static inline std::unique_ptr<SimHarness> s_harness;
    static inline bool s_signedIn = false;
};
