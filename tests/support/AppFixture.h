#pragma once

// Shared by the start-up, sign-in, home-screen and end-to-end tests: a fresh data folder per
// test while one local service runs for the whole test program (its settings overrides stay
// in place, which TempHome would clear).

#include "core/OutboxStore.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "tests/support/Waits.h"

#include <QTemporaryDir>
#include <QTest>

class FreshHome
{
public:
    FreshHome()
    {
        OutboxStore::shutdown();
        Folders::setDataRootOverride(m_dir.path() + QStringLiteral("/home"));
        UserDefaults::standardUserDefaults().reload();
        SecretStore::instance()->forceBackend(SecretStore::File);
    }
    ~FreshHome()
    {
        OutboxStore::shutdown();
        Clock::resetInstance();
        Folders::setDataRootOverride(QString());
        UserDefaults::standardUserDefaults().reload();
    }
    QString path() const { return m_dir.path() + QStringLiteral("/home"); }

    // Stores the sign-in credentials as a successful sign-in leaves them.
    static bool storeCredentials(const QString &userName, const QString &password)
    {
        int written = 0;
        bool ok = true;
        QObject context;
        for (const auto &item : {std::make_pair(SecretStore::LoginUserName, userName),
                                 std::make_pair(SecretStore::LoginPassword, password)}) {
            SecretStore::instance()->writeSecret(item.first, item.second, &context,
                                                 [&](bool done, const QString &) {
                                                     ok = ok && done;
                                                     ++written;
                                                 });
        }
        return QTest::qWaitFor([&] { return written == 2; }, LongWaitMs) && ok;
    }

    static QString readSecret(const QString &key)
    {
        QString value;
        bool done = false;
        QObject context;
        SecretStore::instance()->readSecret(key, &context, [&](bool, const QString &v, const QString &) {
            value = v;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, LongWaitMs))
            return QStringLiteral("<no answer>");
        return value;
    }

private:
    QTemporaryDir m_dir;
};
