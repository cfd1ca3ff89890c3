#include "ScreenWiring.h"

#include "editor/CarInfoEditViewController.h"
#include "editor/ImageHelperController.h"
#include "leads/LeadEntries.h"
#include "listings/CarInfoViewController.h"
#include "listings/KXTabBarController.h"
#include "listings/ListingEntries.h"
#include "listings/SearchController.h"
#include "screens/WebPage.h"
#include "shell/AppDelegate.h"
#include "shell/HomeEntries.h"
#include "shell/account/AccountInfoViewController.h"
#include "shell/account/SetViewController.h"
#include "shell/account/WeidianViewController.h"
#include "shell/scan/SaoMiaoZhuShouViewController.h"

#include <QPointer>

namespace ScreenWiring {

void connectAll(AppDelegate *app)
{
    // The home screen's entries.
    HomeEntries &entries = HomeEntries::instance();
    entries.newListingEditor = [] {
        ListingEntries::EditorRequest request;
        request.isNewCar = true;
        return ListingEntries::instance().editor(request);
    };
    entries.photoAssistant = [] { return new ImageHelperController; };
    entries.scan = [] { return new SaoMiaoZhuShouViewController; };
    entries.statePager = [](int index) -> ui::ViewController * {
        return KXTabBarController::pagerOnTab(index);
    };
    entries.leadList = &LeadEntries::leadList;
    QPointer<AppDelegate> guard(app);
    entries.accountInfo = [guard]() -> ui::ViewController * {
        auto *screen = new AccountInfoViewController;
        if (guard)
            QObject::connect(screen, &AccountInfoViewController::signedOut, guard.data(),
                             &AppDelegate::didSignOut);
        return screen;
    };
    entries.settings = []() -> ui::ViewController * { return new SetViewController; };
    entries.microShop = [](const QString &storeUrl, const QString &companyName) -> ui::ViewController * {
        auto *page = new WeidianViewController;
        page->setWebUrl(storeUrl);
        page->setCompanyName(companyName);
        return page;
    };

    // What the listing lists open.
    ListingEntries &listings = ListingEntries::instance();
    listings.detail = [](const CarListBeanPtr &row, const QImage &shareImage, ListingState statusType) {
        auto *detail = new CarInfoViewController(row, shareImage);
        detail->setStatusType(statusType);
        return detail;
    };
    listings.search = [] { return new SearchController; };
    listings.editor = [](const ListingEntries::EditorRequest &request) -> ui::ViewController * {
        auto *editor = new CarInfoEditViewController(request.listing, request.carInfoListType);
        editor->setIsNewCar(request.isNewCar);
        editor->setUpDataWhenLoadFinish(request.setUpDataWhenLoadFinish);
        return editor;
    };

    // Every web page's call asks the dealer first.
    WebPage::askBeforeCalling();
}

} // namespace ScreenWiring
