/*
 * Tests SecretStore with the file backend that the test environment selects, and with the Memory
 * backend forced by hand. Each test gets a new TempHome in init, which is deleted in cleanup.
 * readNow and writeNow turn the store's callback calls into blocking ones: they spin the event
 * loop until the callback sets a flag or LongWaitMs runs out. The tests check a write, read and
 * delete cycle, that callbacks arrive on a later event-loop turn, that callbacks are dropped with
 * their context object, the file's permissions, the one-time move of legacy credentials, and that
 * the Memory backend writes nothing to disk.
 */
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "tests/support/MainQueueTurn.h"
#include "tests/support/TempHome.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// done tells whether the callback ran at all. If the wait timed out, ok stays false and value
// stays null.
struct ReadResult
{
    bool done = false;
    bool ok = false;
    QString value;
};

// Passes a null context, so the callback is not tied to any object's lifetime. A missing key and a
// timed-out read both leave value null; only done and ok tell them apart.
ReadResult readNow(const QString &key)
{
    ReadResult r;
    SecretStore::instance()->readSecret(key, nullptr, [&r](bool ok, const QString &value, const QString &) {
        r.done = true;
        r.ok = ok;
        r.value = value;
    });
    (void)QTest::qWaitFor([&r] { return r.done; }, LongWaitMs);
    return r;
}

// Gives true only when the callback ran within LongWaitMs and reported success. A timeout gives
// false even if the write later succeeds.
bool writeNow(const QString &key, const QString &value)
{
    bool done = false, result = false;
    SecretStore::instance()->writeSecret(key, value, nullptr, [&](bool ok, const QString &) {
        done = true;
        result = ok;
    });
    (void)QTest::qWaitFor([&] { return done; }, LongWaitMs);
    return done && result;
}
} // namespace

class tst_SecretStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One TempHome per test function. withoutAKeyringNothingIsWritten scans m_home->path() for
    // every file the run left behind.
    void init() { m_home = new TempHome; }
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
    }
    void testsUseTheFile();
    void roundTrip();
    void callbackComesOnALaterTurn();
    void callbackDroppedWithItsContext();
    void fileIsPrivateAndNotTheDefaults();
    void moveLegacyCredentials_data();
    void moveLegacyCredentials();
    void withoutAKeyringNothingIsWritten();
    void aSecretFileLeftWithoutAKeyringMovesIntoTheRun();

private:
    TempHome *m_home = nullptr;
};

void tst_SecretStore::testsUseTheFile()
{
    // The test environment sets MORVALINE_SECRET_BACKEND=file: no keyring is asked.
    SecretStore::instance()->resetBackend();
    // resetBackend comes first, so the check sees the backend chosen from the environment rather
    // than one an earlier forceBackend left in place.
    QCOMPARE(SecretStore::instance()->backend(), SecretStore::File);
}

void tst_SecretStore::roundTrip()
{
    // A key that was never written reads as success with a null value, so "absent" is not reported
    // as a failure.
    const ReadResult missing = readNow(SecretStore::LoginPassword);
    QVERIFY(missing.ok);
    QVERIFY(missing.value.isNull());

    QVERIFY(writeNow(SecretStore::LoginPassword, QStringLiteral("p@ss 密码")));
    const ReadResult read = readNow(SecretStore::LoginPassword);
    QVERIFY(read.ok);
    QCOMPARE(read.value, QStringLiteral("p@ss 密码"));
    // readSecretNow answers without a callback and must agree with the asynchronous read just
    // made.
    QCOMPARE(SecretStore::instance()->readSecretNow(SecretStore::LoginPassword), QStringLiteral("p@ss 密码"));

    bool deleted = false;
    SecretStore::instance()->deleteSecret(SecretStore::LoginPassword, nullptr,
                                          [&](bool ok, const QString &) { deleted = ok; });
    // deleteSecret has no blocking helper, so QTRY polls the event loop until the callback sets
    // deleted.
    QTRY_VERIFY_WITH_TIMEOUT(deleted, LongWaitMs);
    QVERIFY(readNow(SecretStore::LoginPassword).value.isNull());
}

void tst_SecretStore::callbackComesOnALaterTurn()
{
    bool called = false;
    SecretStore::instance()->readSecret(SecretStore::LoginUserName, nullptr,
                                        [&](bool, const QString &, const QString &) { called = true; });
    // Checked straight after the call returns: a callback run synchronously inside readSecret
    // would already have set called.
    QVERIFY(!called); // never inside the caller's call
    QTRY_VERIFY_WITH_TIMEOUT(called, LongWaitMs);
}

void tst_SecretStore::callbackDroppedWithItsContext()
{
    auto *context = new QObject;
    bool called = false;
    SecretStore::instance()->readSecret(SecretStore::LoginUserName, context,
                                        [&](bool, const QString &, const QString &) { called = true; });
    // The context dies before the event loop runs again, so the queued answer finds its receiver
    // gone. mainQueueTurn then lets that answer's turn pass.
    delete context;
    QVERIFY(mainQueueTurn()); // the answer's turn has come and gone
    QVERIFY(!called);
}

void tst_SecretStore::fileIsPrivateAndNotTheDefaults()
{
    QVERIFY(writeNow(SecretStore::LoginPassword, QStringLiteral("hunter22")));
    // Flushes the user defaults to disk so the scan of their file below sees what is really stored
    // there.
    UserDefaults::standardUserDefaults().synchronize();
    const QFileInfo info(SecretStore::instance()->filePath());
    QVERIFY(info.exists());
    // Only owner bits may remain on the secret file. For example, mode 0644 leaves ReadGroup and
    // ReadOther set and fails.
    QCOMPARE(info.permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    // The containing folder must not be readable or enterable by group or others.
    QCOMPARE(QFileInfo(info.absolutePath()).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
             QFile::Permissions());
    QFile defaults(UserDefaults::standardUserDefaults().filePath());
    // A defaults file that cannot be opened, for example one never written, passes this check.
    if (defaults.open(QIODevice::ReadOnly))
        QVERIFY(!defaults.readAll().contains("hunter22"));
}

// Row "store already holds credentials": the old name and password sit in the defaults and the
// store already has "current", so nothing moves and the name stays "current". The old password is
// not carried over either, yet every row still expects both legacy entries gone from the defaults.
void tst_SecretStore::moveLegacyCredentials_data()
{
    QTest::addColumn<QString>("oldName"); // in user defaults; null = absent
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("storedName"); // already in the store; null = absent
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("expectedPassword");

    QTest::newRow("both moved") << "dealer"
                                << "secret1" << QString() << true << "dealer"
                                << "secret1";
    QTest::newRow("only name") << "dealer" << QString() << QString() << true << "dealer" << QString();
    QTest::newRow("nothing to move") << QString() << QString() << QString() << false << QString()
                                     << QString();
    QTest::newRow("store already holds credentials") << "old"
                                                     << "oldpw"
                                                     << "current" << false << "current" << QString();
}

void tst_SecretStore::moveLegacyCredentials()
{
    QFETCH(QString, oldName);
    QFETCH(QString, oldPassword);
    QFETCH(QString, storedName);
    QFETCH(bool, moved);
    QFETCH(QString, expectedName);
    QFETCH(QString, expectedPassword);

    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // setString takes the value first and the key second.
    if (!oldName.isNull())
        defaults.setString(oldName, SecretStore::LoginUserName);
    if (!oldPassword.isNull())
        defaults.setString(oldPassword, SecretStore::LoginPassword);
    QVERIFY(defaults.synchronize());
    if (!storedName.isNull())
        QVERIFY(writeNow(SecretStore::LoginUserName, storedName));

    // result starts opposite to the expected answer, so a callback that never runs cannot pass the
    // comparison by chance.
    bool done = false, result = !moved;
    SecretStore::instance()->moveLegacyCredentials(nullptr, [&](bool m) {
        done = true;
        result = m;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QCOMPARE(result, moved);

    QCOMPARE(readNow(SecretStore::LoginUserName).value, expectedName);
    QCOMPARE(readNow(SecretStore::LoginPassword).value, expectedPassword);
    // The old entries are gone from user defaults, also on disk.
    defaults.reload();
    QVERIFY(!defaults.contains(SecretStore::LoginUserName));
    QVERIFY(!defaults.contains(SecretStore::LoginPassword));

    // Once only: a second run has nothing left to move.
    done = false;
    // The defaults were emptied by the first run, so this run must report false and leave the
    // moved name in the store.
    SecretStore::instance()->moveLegacyCredentials(nullptr, [&](bool m) {
        done = true;
        result = m;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QVERIFY(!result);
    QCOMPARE(readNow(SecretStore::LoginUserName).value, expectedName);
}

// Without a keyring (the memory backend the automatic choice falls back to) the credentials last
// for the run and land in no file; the next start (a store chosen afresh) has none.
void tst_SecretStore::withoutAKeyringNothingIsWritten()
{
    // From here on the singleton uses Memory until something resets or forces its backend again.
    SecretStore::instance()->forceBackend(SecretStore::Memory);
    QVERIFY(writeNow(SecretStore::LoginUserName, QStringLiteral("dealer")));
    QVERIFY(writeNow(SecretStore::LoginPassword, QStringLiteral("hunter22")));
    QCOMPARE(readNow(SecretStore::LoginPassword).value, QStringLiteral("hunter22"));
    QCOMPARE(SecretStore::instance()->readSecretNow(SecretStore::LoginUserName), QStringLiteral("dealer"));
    UserDefaults::standardUserDefaults().synchronize();
    QVERIFY(!QFileInfo::exists(SecretStore::instance()->filePath()));
    // Walks every file under the temporary home, hidden ones and subfolders included, and fails
    // naming any file that holds the password.
    QDirIterator files(m_home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("hunter22"), qPrintable(file.fileName()));
    }

    // Forcing Memory again stands in for a new start: the test expects the values kept in memory
    // to be gone, so the read is ok and null.
    SecretStore::instance()->forceBackend(SecretStore::Memory); // the next start
    const ReadResult next = readNow(SecretStore::LoginPassword);
    QVERIFY(next.ok);
    QVERIFY(next.value.isNull());
}

// A secret file written by an earlier version when no keyring answered: its credentials serve
// this run once, and the copy in the clear goes.
void tst_SecretStore::aSecretFileLeftWithoutAKeyringMovesIntoTheRun()
{
    // These writes go through the environment's File backend, so the secret file exists before the
    // switch.
    QVERIFY(writeNow(SecretStore::LoginUserName, QStringLiteral("dealer")));
    QVERIFY(writeNow(SecretStore::LoginPassword, QStringLiteral("hunter22")));
    QVERIFY(QFileInfo::exists(SecretStore::instance()->filePath()));

    // After the switch to Memory, the move takes the file's entries into memory and removes the
    // file from disk.
    SecretStore::instance()->forceBackend(SecretStore::Memory);
    bool done = false, moved = false;
    SecretStore::instance()->moveLegacyCredentials(nullptr, [&](bool m) {
        done = true;
        moved = m;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QVERIFY(moved);
    QCOMPARE(readNow(SecretStore::LoginUserName).value, QStringLiteral("dealer"));
    QCOMPARE(readNow(SecretStore::LoginPassword).value, QStringLiteral("hunter22"));
    QVERIFY(!QFileInfo::exists(SecretStore::instance()->filePath()));

    // The file chosen: it is the store itself, nothing moves out of it.
    SecretStore::instance()->forceBackend(SecretStore::File);
    // With File as the backend the file is the store itself, so the move reports false and the
    // written value stays.
    QVERIFY(writeNow(SecretStore::LoginPassword, QStringLiteral("chosen-file")));
    done = false;
    SecretStore::instance()->moveLegacyCredentials(nullptr, [&](bool m) {
        done = true;
        moved = m;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QVERIFY(!moved);
    QCOMPARE(readNow(SecretStore::LoginPassword).value, QStringLiteral("chosen-file"));
}

// Runs with a QCoreApplication and no GUI. The waits above need its event loop to deliver the
// store's callbacks.
QTEST_GUILESS_MAIN(tst_SecretStore)
#include "tst_SecretStore.moc"
