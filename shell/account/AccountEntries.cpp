#include "AccountEntries.h"

#include "AccountInfoViewController.h"
#include "SetViewController.h"
#include "WeidianViewController.h"

#include "shell/AppDelegate.h"
#include "shell/HomeEntries.h"

#include <QPointer>

namespace AccountEntries {

void install(AppDelegate *app)
{
    HomeEntries &entries = HomeEntries::instance();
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
}

} // namespace AccountEntries
