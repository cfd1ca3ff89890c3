#include "HomeEntries.h"

#include "editor/CarInfoEditViewController.h"
#include "editor/ImageHelperController.h"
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
        auto *editor = new CarInfoEditViewController(QString(), QString(), 0);
        editor->setIsNewCar(true);
        return editor;
    };
    entries.photoAssistant = [] { return new ImageHelperController; };
    entries.scan = [] { return new SaoMiaoZhuShouViewController; };
}
