/*
 * Tests for UserDefaults, a key-value store of JSON values kept in one file. They cover values
 * that survive a save and a reload, the typed readers' conversions, removal, the file's
 * permissions, the write that happens later on its own, an atomic replace that survives a crash, a
 * broken file that is moved aside, and a failed write that keeps values in memory. Every test uses
 * the one shared standardUserDefaults object. After synchronize, reload drops the in-memory state
 * and reads the file again, as a restart would.
 */
#include "platform/SafeFile.h"
#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

class tst_UserDefaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a new TempHome, which is deleted again in cleanup.
    void init() { m_home = new TempHome; }
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
    }
    void roundTrip_data();
    void roundTrip();
    void typedReaders_data();
    void typedReaders();
    void removeAndNull();
    void fileIsPrivate();
    void changesAreWrittenOnALaterTurn();
    void crashBeforeRenameKeepsOldFile();
    void unreadableFileIsKeptAside();
    void failedWriteKeepsValues();

private:
    TempHome *m_home = nullptr;
};

void tst_UserDefaults::roundTrip_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("text") << QJsonValue(QStringLiteral("车商 demo"));
    // An empty string is a real value here, not the same as a null or an absent key.
    QTest::newRow("empty text") << QJsonValue(QString(QLatin1String("")));
    QTest::newRow("double") << QJsonValue(-3600.25);
    // This value is above 2^53, so a double cannot hold it exactly. The row checks that it comes
    // back as the same 64-bit integer.
    QTest::newRow("large integer") << QJsonValue(qint64(20141201123456789LL));
    QTest::newRow("flag") << QJsonValue(true);
    QTest::newRow("list") << QJsonValue(QJsonArray{1, QStringLiteral("a"), QJsonObject{{"k", "v"}}});
    QTest::newRow("dictionary") << QJsonValue(QJsonObject{{"UserId", "42"}, {"Nested", QJsonArray{1, 2}}});
}

void tst_UserDefaults::roundTrip()
{
    QFETCH(QJsonValue, value);
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(value, QStringLiteral("key"));
    QCOMPARE(defaults.objectForKey(QStringLiteral("key")), value);
    QVERIFY(defaults.synchronize());
    // The second compare only passes if the value reached the file and was parsed back to an equal
    // QJsonValue.
    defaults.reload(); // as after a restart
    QCOMPARE(defaults.objectForKey(QStringLiteral("key")), value);
}

void tst_UserDefaults::typedReaders_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<bool>("flag");
    // With no value, every reader gives its zero default, and stringForKey gives a null QString
    // (checked below), not an empty one.
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString() << 0.0 << qint64(0) << false;
    QTest::newRow("integer") << QJsonValue(12) << "12" << 12.0 << qint64(12) << true;
    // integerForKey truncates toward zero, so -30.5 gives -30, not -31.
    QTest::newRow("fraction") << QJsonValue(-30.5) << "-30.5" << -30.5 << qint64(-30) << true;
    QTest::newRow("numeric text") << QJsonValue(QStringLiteral("7")) << "7" << 7.0 << qint64(7) << true;
    // Text is read as a number first, so "0" gives false from boolForKey.
    QTest::newRow("zero text") << QJsonValue(QStringLiteral("0")) << "0" << 0.0 << qint64(0) << false;
    QTest::newRow("true") << QJsonValue(true) << QString() << 1.0 << qint64(1) << true;
    // A list has no scalar form, so every reader falls back to its default.
    QTest::newRow("list") << QJsonValue(QJsonArray{1}) << QString() << 0.0 << qint64(0) << false;
}

void tst_UserDefaults::typedReaders()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(qint64, integer);
    QFETCH(bool, flag);
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(value, QStringLiteral("k"));
    QCOMPARE(defaults.stringForKey(QStringLiteral("k")), text);
    QCOMPARE(defaults.stringForKey(QStringLiteral("k")).isNull(), text.isNull());
    QCOMPARE(defaults.doubleForKey(QStringLiteral("k")), number);
    QCOMPARE(defaults.integerForKey(QStringLiteral("k")), integer);
    QCOMPARE(defaults.boolForKey(QStringLiteral("k")), flag);
}

void tst_UserDefaults::removeAndNull()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setString(QStringLiteral("a"), QStringLiteral("Token"));
    // Storing Null removes the key rather than keeping a null entry.
    defaults.setObject(QJsonValue(QJsonValue::Null), QStringLiteral("Token"));
    QVERIFY(!defaults.contains(QStringLiteral("Token")));
    defaults.setString(QStringLiteral("b"), QStringLiteral("Token"));
    defaults.removeObjectForKey(QStringLiteral("Token"));
    QVERIFY(defaults.objectForKey(QStringLiteral("Token")).isUndefined());
    QVERIFY(defaults.synchronize());
    defaults.reload();
    QVERIFY(!defaults.contains(QStringLiteral("Token")));
}

void tst_UserDefaults::fileIsPrivate()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setString(QStringLiteral("x"), QStringLiteral("Token"));
    QVERIFY(defaults.synchronize());
    const QFileInfo info(defaults.filePath());
    QVERIFY(info.exists());
    // No group or other read or write bits may be set on the file.
    QCOMPARE(info.permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    // The folder that holds the file must not be listable by others.
    QCOMPARE(QFileInfo(info.absolutePath()).permissions() &
                 (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
             QFile::Permissions());
}

void tst_UserDefaults::changesAreWrittenOnALaterTurn()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setString(QStringLiteral("later"), QStringLiteral("cityArray"));
    const QString path = defaults.filePath();
    // No synchronize is called, so the write happens on a later event-loop turn. QTRY polls while
    // running the loop, up to LongWaitMs.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path) && QFile(path).size() > 0, LongWaitMs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cityArray")).toString(),
             QStringLiteral("later"));
}

void tst_UserDefaults::crashBeforeRenameKeepsOldFile()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setString(QStringLiteral("old"), QStringLiteral("Token"));
    QVERIFY(defaults.synchronize());
    const QString path = defaults.filePath();
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = before.readAll();
    before.close();

    // A child process writes new values and dies after writing, before the rename.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        SafeFile::setBeforeCommitHook([](const QString &) { _exit(3); });
        UserDefaults::standardUserDefaults().setString(QStringLiteral("new"), QStringLiteral("Token"));
        // The 100000-character value makes the new content much larger than the old, so any partly
        // replaced file would show up in the byte compare.
        UserDefaults::standardUserDefaults().setString(QString(100000, QLatin1Char('x')),
                                                       QStringLiteral("Big"));
        UserDefaults::standardUserDefaults().synchronize();
        _exit(0); // not reached when the hook ran
    }
    int status = 0;
    // Exit status 3 proves the hook ran. A normal end would give 0.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 3);

    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The file on disk must be byte-for-byte what it was before the child ran.
    QCOMPARE(after.readAll(), oldBytes);
    defaults.reload();
    QCOMPARE(defaults.stringForKey(QStringLiteral("Token")), QStringLiteral("old"));
    QVERIFY(!defaults.contains(QStringLiteral("Big")));
    // And the store keeps working afterwards.
    defaults.setString(QStringLiteral("newer"), QStringLiteral("Token"));
    QVERIFY(defaults.synchronize());
    defaults.reload();
    QCOMPARE(defaults.stringForKey(QStringLiteral("Token")), QStringLiteral("newer"));
}

void tst_UserDefaults::unreadableFileIsKeptAside()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString path = defaults.filePath();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // This writes truncated JSON, which cannot be parsed as an object.
    file.write("{\"Token\": \"abc\", trunc");
    file.close();
    // ignoreMessage also makes the test fail if the warning is never logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a JSON object")));
    defaults.reload();
    QVERIFY(!defaults.contains(QStringLiteral("Token")));
    // After the reload the store is empty, and the bad file is kept beside it under the
    // ".unreadable" suffix.
    QVERIFY(QFile::exists(path + QStringLiteral(".unreadable")));
}

void tst_UserDefaults::failedWriteKeepsValues()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString path = defaults.filePath();
    // A folder where the file should be: the rename fails whatever the process's rights.
    QFile::remove(path);
    // mkpath makes path a folder with a child folder inside it, so no file can be renamed onto it.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/blocker")));
    defaults.setString(QStringLiteral("kept"), QStringLiteral("Token"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be written")));
    // The failure shows up as a false result and a non-empty lastError, while the value stays
    // readable in memory.
    QVERIFY(!defaults.synchronize());
    QVERIFY(!defaults.lastError().isEmpty());
    QCOMPARE(defaults.stringForKey(QStringLiteral("Token")), QStringLiteral("kept"));
    // Once the folder is gone, the kept value is written on the next synchronize.
    QVERIFY(QDir(path).removeRecursively());
    QVERIFY(defaults.synchronize());
    defaults.reload();
    QCOMPARE(defaults.stringForKey(QStringLiteral("Token")), QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(tst_UserDefaults)
#include "tst_UserDefaults.moc"
