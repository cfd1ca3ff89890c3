#include "HomeEntries.h"

#include "editor/CarInfoEditViewController.h"
#include "editor/ImageHelperController.h"
#include "listings/CarInfoViewController.h"
#include "listings/KXTabBarController.h"
#include "listings/ListingEntries.h"
#include "listings/SearchController.h"
#include "shell/scan/SaoMiaoZhuShouViewController.h"

HomeEntries &HomeEntries::instance()
{
    static HomeEntries entries;
    return entries;
}

void HomeEntries::reset()
{
    instance() = HomeEntries();
}

void HomeEntries::registerAreas()
{
    HomeEntries &entries = instance();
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

    // What the listing lists open.
    ListingEntries &listings = ListingEntries::instance();
    listings.detail = [](const CarListBeanPtr &row, const QImage &shareImage, int statusType) {
        auto *detail = new CarInfoViewController(row, shareImage);
        detail->setStatusType(statusType);
        return detail;
    };
    listings.search = [] { return new SearchController; };
    listings.editor = [](const ListingEntries::EditorRequest &request) -> ui::ViewController * {
        auto *editor =
            new CarInfoEditViewController(request.carId, request.submitType, request.carInfoListType);
        editor->setIsNewCar(request.isNewCar);
        editor->setUpDataWhenLoadFinish(request.setUpDataWhenLoadFinish);
        return editor;
    };
}
