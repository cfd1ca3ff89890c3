#include "HomeEntries.h"

#include "editor/ImageHelperController.h"
#include "listings/KXTabBarController.h"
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
    entries.photoAssistant = [] { return new ImageHelperController; };
    entries.scan = [] { return new SaoMiaoZhuShouViewController; };
    entries.statePager = [](int index) -> ui::ViewController * {
        return KXTabBarController::pagerOnTab(index);
    };
}
