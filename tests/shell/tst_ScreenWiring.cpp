// The application's start-up connects every area's screens: after ScreenWiring::connectAll each
// home screen entry and each screen the listing lists open makes the screen of its area.
#include "shell/HomeEntries.h"
#include "shell/app/ScreenWiring.h"

#include "editor/CarInfoEditViewController.h"
#include "editor/ImageHelperController.h"
#include "leads/SJTableViewController.h"
#include "listings/CarInfoViewController.h"
#include "listings/KXTabBarController.h"
#include "listings/ListingEntries.h"
#include "listings/SearchController.h"
#include "shell/account/AccountInfoViewController.h"
#include "shell/account/SetViewController.h"
#include "shell/account/WeidianViewController.h"
#include "shell/scan/SaoMiaoZhuShouViewController.h"

#include <QTest>

#include <memory>

namespace {
// Whether `make` gives a screen of class T (the screen is deleted again).
template<typename T>
bool makes(ui::ViewController *screen)
{
    // The screen is deleted on return whatever the cast gives; a null screen gives false.
    const std::unique_ptr<ui::ViewController> owned(screen);
    return qobject_cast<T *>(screen) != nullptr;
}
} // namespace

class tst_ScreenWiring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Both registries are emptied before connectAll, so each entry checked below was filled by
        // connectAll alone.
        HomeEntries::reset();
        ListingEntries::reset();
        ScreenWiring::connectAll(nullptr);
    }
    void cleanup()
    {
        HomeEntries::reset();
        ListingEntries::reset();
    }

    void everyHomeEntryMakesItsAreasScreen()
    {
        const HomeEntries &entries = HomeEntries::instance();
        QVERIFY(entries.newListingEditor && makes<CarInfoEditViewController>(entries.newListingEditor()));
        QVERIFY(entries.photoAssistant && makes<ImageHelperController>(entries.photoAssistant()));
        // The pager is made with argument 2.
        QVERIFY(entries.statePager && makes<KXTabBarController>(entries.statePager(2)));
        // leadList(0) makes the personal lead list; leadList(1), checked on the next line, makes
        // the public one.
        QVERIFY(entries.leadList && makes<SJPersonalTVController>(entries.leadList(0)));
        QVERIFY(makes<SJPublicTVController>(entries.leadList(1)));
        QVERIFY(entries.accountInfo && makes<AccountInfoViewController>(entries.accountInfo()));
        QVERIFY(entries.scan && makes<SaoMiaoZhuShouViewController>(entries.scan()));
        QVERIFY(entries.settings && makes<SetViewController>(entries.settings()));
        // The micro-shop entry takes an address and a company name.
        QVERIFY(entries.microShop && makes<WeidianViewController>(entries.microShop(
                                         QStringLiteral("http://127.0.0.1/shop"), QStringLiteral("车行"))));
    }

    void everyScreenTheListsOpenIsConnected()
    {
        const ListingEntries &listings = ListingEntries::instance();
        QVERIFY(listings.editor && makes<CarInfoEditViewController>(listings.editor({})));
        QVERIFY(listings.search && makes<SearchController>(listings.search()));
        // The detail entry accepts an empty bean, a null image and the on-sale state.
        QVERIFY(listings.detail && makes<CarInfoViewController>(listings.detail(
                                       CarListBeanPtr::create(), QImage(), ListingState::OnSale)));
    }
};

QTEST_MAIN(tst_ScreenWiring)
#include "tst_ScreenWiring.moc"
