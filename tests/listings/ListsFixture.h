#pragma once

// The listing-list tests: the local service on a free loopback port with the "demo" dealer
// signed in, a fresh data folder with its own outbox database, and a shown phone window whose
// navigation stack holds the state pager.

#include "tests/core/OutboxSimFixture.h"
#include "tests/support/PhoneFixture.h"

#include "core/CarDBControl.h"
#include "core/OutboxStore.h"
#include "listings/KXTabBarController.h"
#include "listings/KXTableViewController.h"
#include "listings/ListingEntries.h"
#include "platform/UserDefaults.h"
#include "sim/SimDealerHooks.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace liststest {

using outboxtest::SimOutbox;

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

// The listing state of each pager tab.
constexpr int kStateOfTab[] = {1, 3, 5, 2, 6, 4};

// The listing ids the service holds for page `page` of a state, in its order.
inline QStringList servedIds(SimOutbox &s, int state, int page)
{
    QStringList ids;
    const QList<QJsonObject> all = s.hooks().listings(s.dvaId, state);
    for (int i = (page - 1) * 20; i < qMin(int(all.size()), page * 20); ++i)
        ids.append(all.at(i).value(QStringLiteral("DadiID")).toString());
    return ids;
}

// The shown button with that tag on a row of the table; nullptr when there is none.
inline ui::Button *rowButton(ui::TableView *table, int row, int tag)
{
    ui::TableViewCell *cell = table->cellForRow(ui::IndexPath(0, row));
    if (!cell)
        return nullptr;
    for (auto *b : cell->findChildren<ui::Button *>()) {
        if (b->tag() == tag && b->isVisibleTo(cell))
            return b;
    }
    return nullptr;
}

// The same on a row of the list.
inline ui::Button *rowButton(KXTableViewController *list, int row, int tag)
{
    return rowButton(list->ListTableView(), row, tag);
}

// Stores an outbox row of a state; returns its id (empty when the store refused it).
inline QString storeOutboxRow(const QString &title, int state, const QString &submitType,
                              const QString &dadiId)
{
    auto l = outboxtest::makeListing(title, QString::number(state), submitType);
    l->setDadiId(dadiId);
    return CarDBControl::SaveCarBeanToDb(l) ? l->id() : QString();
}

// The rows of a state that wait in the store now, read on the outbox's database thread for the
// dealer signed in now, as a list's load reads them for the sender (OutboxSender::offer).
inline QList<OutboxRow> storedWaitingRows(ListingState statusType)
{
    auto rows = std::make_shared<std::optional<QList<OutboxRow>>>();
    OutboxStore::waitingRows(statusType, {}, [rows](const Result<QList<OutboxRow>> &waiting) {
        *rows = waiting ? waiting.value() : QList<OutboxRow>();
    });
    if (!QTest::qWaitFor([&] { return rows->has_value(); }, LongWaitMs))
        return {};
    return rows->value_or(QList<OutboxRow>());
}

// The service's state of a listing; 0 when it is gone.
inline int stateOnService(SimOutbox &s, const QString &dadiId)
{
    const auto listing = s.hooks().listing(s.dvaId, dadiId);
    return listing ? listing->value(QStringLiteral("DadiStatus")).toInt() : 0;
}

class ListsFixture
{
public:
    ListsFixture() { ToastRecord::clear(); }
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

    // Pushes a new pager on tab `index` and waits until every load it started has ended; nullptr
    // when they have not ended within the wait.
    KXTabBarController *openPager(int index)
    {
        pager = KXTabBarController::pagerOnTab(index);
        nav->pushViewController(pager, false);
        return settle() ? pager.data() : nullptr;
    }
    KXTableViewController *list(int tab) const
    {
        return pager ? static_cast<KXTableViewController *>(pager->viewControllers().value(tab)) : nullptr;
    }
    // Waits until no list of the pager is loading and no outbox send is left running; false when
    // some still is after the wait. The news a list looks at once the completion that brought it
    // has run (ListReloadVersion::changed) is delivered first, so a load it starts is waited for.
    [[nodiscard]] bool settle(int ms = LongWaitMs)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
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
        return loaded.wait(LongWaitMs) || loaded.count() > 0;
    }

    SimOutbox sim;
    std::unique_ptr<PhoneFixture> phone;
    ui::NavigationController *nav = nullptr;
    QPointer<KXTabBarController> pager;
};

} // namespace liststest
