#pragma once

class AppDelegate;

// Registers the account-side screens as the home screen's entries: the account page (header),
// the settings (bar button) and the micro shop (tool bar). A sign-out on the account page is
// reported to the application (AppDelegate::didSignOut).
namespace AccountEntries {
void install(AppDelegate *app);
}
