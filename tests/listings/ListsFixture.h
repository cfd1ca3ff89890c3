#pragma once

// The listing-list tests: the local service on a free loopback port with the "demo" dealer
// signed in, a fresh data folder with its own outbox database, and a shown phone window whose
// navigation stack holds the state pager.

#include "tests/core/OutboxSimFixture.h"
#include "tests/support/PhoneFixture.h"

#include "listings/KXTabBarController.h"
#include "listings/KXTableViewController.h"
#include "listings/ListingEntries.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ManualScheduler.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/common/Toast.h"
#include "sim/SimDealerHooks.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace liststest {

using outboxtest::SimOutbox;

inline QStringList toastTexts()
{
    QStringList texts;
    for (ui::View *box : Toast::visibleToasts()) {
        if (auto *label = box->findChild<ui::Label *>(QStringLiteral("ToastMessage")))
            texts.append(label->text());
    }
    return texts;
}

// Takes a right away from (or gives it back to) the signed-in dealer.
inline void setRight(const QString &resourceId, bool granted)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QJsonObject rights = defaults.dictionaryForKey(QStringLiteral("Resource"));
    rights.insert(resourceId, granted);
    defaults.setObject(rights, QStringLiteral("Resource"));
}

// The dealer's answer to the alert now showing: 0 "取消", 1 "确定".
inline bool answerAlert(int index)
{
    const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    if (alerts.isEmpty())
        return false;
    alerts.last()->clickButton(index);
    return true;
}

inline QStringList dadiIds(const QList<CarListBeanPtr> &rows)
{
    QStringList ids;
    for (const CarListBeanPtr &row : rows)
        ids.append(row->IsLocalData() ? QStringLiteral("local:") + row->id() : row->DadiID());
    return ids;
}

class ListsFixture
{
public:
    ListsFixture() = default;
    ~ListsFixture()
    {
        ListingEntries::reset();
        // Alerts and toasts belong to the window; the screens go with it.
        phone.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool start()
    {
        if (!sim.start())
            return false;
        phone = std::make_unique<PhoneFixture>();
        nav = new ui::NavigationController(new ui::ViewController);
        phone->window->setRootViewController(nav);
        return true;
    }

    // Pushes a new pager on tab `index` and waits until every load it started has ended.
    KXTabBarController *openPager(int index)
    {
        pager = KXTabBarController::pagerOnTab(index);
        nav->pushViewController(pager, false);
        settle();
        return pager;
    }
    KXTableViewController *list(int tab) const
    {
        return pager ? static_cast<KXTableViewController *>(pager->viewControllers().value(tab)) : nullptr;
    }
    // Waits until no list of the pager is loading and no outbox send is left running.
    bool settle(int ms = 15000)
    {
        return QTest::qWaitFor(
            [this] {
                if (!pager)
                    return true;
                for (ui::ViewController *vc : pager->viewControllers()) {
                    auto *l = static_cast<KXTableViewController *>(vc);
                    if (l->loadsInFlight() > 0)
                        return false;
                }
                return true;
            },
            ms);
    }
    // Loads a page of a list and waits for it.
    bool load(KXTableViewController *l, int page)
    {
        QSignalSpy loaded(l, &KXTableViewController::pageLoaded);
        l->setPageIndex(page);
        l->LoadDataList(page, true);
        return loaded.wait(15000) || loaded.count() > 0;
    }

    SimOutbox sim;
    std::unique_ptr<PhoneFixture> phone;
    ui::NavigationController *nav = nullptr;
    QPointer<KXTabBarController> pager;
};

} // namespace liststest
