#pragma once

#include <QString>

#include <functional>

namespace ui {
class ViewController;
}

// Where the home screen's entries lead. The application's start-up fills every entry, once, with
// the screens of the areas built on the shell (the listing editor and photo assistant, the
// listing lists, the leads) and of the account side (ScreenWiring::connectAll,
// shell/app/ScreenWiring.cpp); an entry that nobody filled does nothing when pressed.
//
// Each factory returns a new screen without a QObject parent (the navigation stack adopts it).
class HomeEntries
{
public:
    // A new listing: the editor made with no id, no submit type and state 0, marked new.
    std::function<ui::ViewController *()> newListingEditor;
    // The photo-assistant album.
    std::function<ui::ViewController *()> photoAssistant;
    // The listing-state pager over the six lists, selecting tab `index` (0..5) now and again at
    // its first appearance.
    std::function<ui::ViewController *(int index)> statePager;
    // The lead lists: type 0 the dealer's own leads, 1 the public leads.
    std::function<ui::ViewController *(int shangjiType)> leadList;
    // The account screen (the header), the scan screen and the settings screen (bar buttons).
    std::function<ui::ViewController *()> accountInfo;
    std::function<ui::ViewController *()> scan;
    std::function<ui::ViewController *()> settings;
    // The micro shop page for a store address and company name.
    std::function<ui::ViewController *(const QString &storeUrl, const QString &companyName)> microShop;

    static HomeEntries &instance();
    // Forgets every entry (tests).
    static void reset();
};
