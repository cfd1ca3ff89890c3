/*
 * Moves the app's data folder, user defaults and secret store into a temporary directory for one
 * test, and on destruction restores them and resets other process-wide test overrides.
 */
#include "TempHome.h"

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Reachability.h"
#include "platform/SafeFile.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"

TempHome::TempHome()
{
    // The data root is a "home" folder inside the temporary directory; defaults are reloaded after
    // the override so that they read from it.
    Folders::setDataRootOverride(m_dir.path() + QStringLiteral("/home"));
    UserDefaults::standardUserDefaults().reload();
    SecretStore::instance()->forceBackend(SecretStore::File);
}

TempHome::~TempHome()
{
    SafeFile::setBeforeCommitHook(nullptr);
    Settings::clearOverrides();
    Reachability::setOverride(std::nullopt, std::nullopt);
    Clock::resetInstance();
    // The override is cleared before the reload, so the defaults read the usual folder again.
    Folders::setDataRootOverride(QString());
    UserDefaults::standardUserDefaults().reload();
    SecretStore::instance()->resetBackend();
}
