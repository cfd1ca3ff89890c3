#pragma once

class AppDelegate;

// The one place that connects every area's screens: the home screen's entries (HomeEntries: the
// new-listing editor, the photo assistant, the state pager, the lead lists, the scan, the account,
// the settings and the micro shop) and what the listing lists open (ListingEntries: the editor,
// the detail and the search), and the question before a web page's call
// (WebPage::askBeforeCalling). main() calls it once, before the application starts; the end-to-end
// tests call it as main() does.
namespace ScreenWiring {
// A sign-out on the account page is reported to `app` (AppDelegate::didSignOut); with no
// application it goes unreported.
void connectAll(AppDelegate *app);
} // namespace ScreenWiring
