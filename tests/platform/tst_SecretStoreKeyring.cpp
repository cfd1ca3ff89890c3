// The stored credentials through a real Secret Service: the test runs itself inside a private
// D-Bus session (dbus-run-session) with its own gnome-keyring, in a home folder of its own, and
// checks storing, reading, replacing and deleting through the keyring, the one-time move out of
// the user defaults (and out of a secret file an earlier version fell back to) into it, and what
// happens when no keyring answers (no D-Bus session, a bus nobody serves, a locked keyring): the
// secrets last for the run and are written nowhere, so the next start asks again -- the secret is
// nowhere in the clear unless the file backend was chosen.

#include "platform/Folders.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"
#include "tests/support/Waits.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kSessionMarker[] = "MORVALINE_KEYRING_SESSION";
const QByteArray kKeyringPassword = QByteArrayLiteral("keyring-test-password");

// How long the keyring, its tools and the secret store may take to answer one call: a keyring
// that answers does so well within a second, on a busy machine within a few.
constexpr int kAnswerMs = 10000;

// What of the keyring did not answer first, once something did not: every later call fails at
// once naming it, so a keyring that stopped answering fails the test within seconds rather than
// one wait per call.
QString &firstSilence()
{
    static QString what;
    return what;
}

// Waits until `done` is set; when it is not within kAnswerMs, or something did not answer
// before, warns naming `what` and gives false.
bool answered(const bool &done, const QString &what)
{
    if (!firstSilence().isEmpty()) {
        qWarning("%s: not waited for, %s did not answer before", qPrintable(what),
                 qPrintable(firstSilence()));
        return false;
    }
    if (QTest::qWaitFor([&done] { return done; }, kAnswerMs))
        return true;
    firstSilence() = what;
    qWarning("%s did not answer within %d s", qPrintable(what), kAnswerMs / 1000);
    return false;
}

QString storeCall(const char *call, const QString &key)
{
    return QStringLiteral("the secret store's %1 of %2 (the keyring on the D-Bus session)")
        .arg(QLatin1String(call), key);
}

struct ReadResult
{
    bool done = false;
    bool ok = false;
    QString value;
};

// The helpers' callbacks are dropped with their context when no answer came in time.
ReadResult readNow(const QString &key)
{
    ReadResult r;
    QObject context;
    SecretStore::instance()->readSecret(key, &context, [&r](bool ok, const QString &value, const QString &) {
        r.done = true;
        r.ok = ok;
        r.value = value;
    });
    if (!answered(r.done, storeCall("read", key)))
        r.value = QStringLiteral("<no answer>");
    return r;
}

bool writeNow(const QString &key, const QString &value)
{
    bool done = false, result = false;
    QObject context;
    SecretStore::instance()->writeSecret(key, value, &context, [&](bool ok, const QString &) {
        done = true;
        result = ok;
    });
    return answered(done, storeCall("write", key)) && result;
}

bool deleteNow(const QString &key)
{
    bool done = false, result = false;
    QObject context;
    SecretStore::instance()->deleteSecret(key, &context, [&](bool ok, const QString &) {
        done = true;
        result = ok;
    });
    return answered(done, storeCall("delete", key)) && result;
}

// Runs a tool of the session and gives its standard output: null when it ended with an error,
// "<tool ... did not answer>" when it did not start or end within kAnswerMs (it is killed).
QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray())
{
    const QString what = program + QLatin1Char(' ') + arguments.value(0);
    const QByteArray silent = QByteArrayLiteral("<") + what.toUtf8() + QByteArrayLiteral(" did not answer>");
    if (!firstSilence().isEmpty()) {
        qWarning("%s: not run, %s did not answer before", qPrintable(what), qPrintable(firstSilence()));
        return silent;
    }
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(kAnswerMs)) {
        qWarning("%s did not start: %s", qPrintable(what), qPrintable(p.errorString()));
        return silent;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(kAnswerMs)) {
        firstSilence() = what;
        qWarning("%s did not answer within %d s", qPrintable(what), kAnswerMs / 1000);
        p.kill();
        p.waitForFinished(kAnswerMs);
        return silent;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    const QByteArray out = p.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// The files below `folder` that hold `needle` as plain bytes (UTF-8 or UTF-16).
QStringList filesHolding(const QString &folder, const QString &needle)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        const QByteArray utf16(reinterpret_cast<const char *>(needle.utf16()), needle.size() * 2);
        if (bytes.contains(needle.toUtf8()) || bytes.contains(utf16))
            out << path;
    }
    return out;
}

bool isPrivateFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && (info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                   QFile::WriteOther)) == QFile::Permissions();
}

} // namespace

class tst_SecretStoreKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void keyringIsChosen();
    void storeReadReplaceDelete_data();
    void storeReadReplaceDelete();
    void oneTimeMoveOutOfUserDefaults();
    void leftoverSecretFileMovesIntoTheKeyring();
    void noKeyringKeepsTheSecretForThisRunOnly_data();
    void noKeyringKeepsTheSecretForThisRunOnly();
    void lockedKeyringKeepsTheSecretForThisRunOnly(); // last: the keyring stays locked

private:
    // What the keyring itself holds for a key, read by another client of the service.
    static QByteArray keyringValue(const QString &key)
    {
        return run(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("user"), key,
                                                   QStringLiteral("server"), QStringLiteral("Morvaline")});
    }
    // The user defaults as written to disk hold none of the credentials' names or values.
    static void verifyDefaultsClean(const QString &secret)
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        QVERIFY(defaults.synchronize());
        QVERIFY(!defaults.contains(SecretStore::LoginUserName));
        QVERIFY(!defaults.contains(SecretStore::LoginPassword));
        QFile file(defaults.filePath());
        if (file.open(QIODevice::ReadOnly))
            QVERIFY(!file.readAll().contains(secret.toUtf8()));
    }

    TempHome *m_home = nullptr;
    QString m_keyrings;
};

void tst_SecretStoreKeyring::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet(kSessionMarker), "runs only inside its own D-Bus session");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty(),
             "gnome-keyring-daemon is missing (Debian package gnome-keyring)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty(),
             "secret-tool is missing (Debian package libsecret-tools)");
    // A fresh login keyring, unlocked with the password given on standard input.
    const QByteArray started =
        run(QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")}, kKeyringPassword);
    QVERIFY2(!started.isNull() && !started.startsWith('<'), "gnome-keyring-daemon did not start");
    m_keyrings = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/keyrings");
    // The Secret Service answers a search (it may still be coming up at the first ones).
    QByteArray searched;
    (void)QTest::qWaitFor(
        [&searched] {
            searched = run(QStringLiteral("secret-tool"),
                           {QStringLiteral("search"), QStringLiteral("server"), QStringLiteral("none")});
            return !searched.isNull();
        },
        2 * kAnswerMs);
    QVERIFY2(!searched.isNull() && !searched.startsWith('<'),
             "the Secret Service (org.freedesktop.secrets: gnome-keyring-daemon on the test's own D-Bus "
             "session) did not answer secret-tool");
}

void tst_SecretStoreKeyring::init()
{
    m_home = new TempHome;
    SecretStore::instance()->resetBackend(); // MORVALINE_SECRET_BACKEND is unset: auto
    QVERIFY(deleteNow(SecretStore::LoginUserName));
    QVERIFY(deleteNow(SecretStore::LoginPassword));
}

void tst_SecretStoreKeyring::cleanup()
{
    delete m_home;
    m_home = nullptr;
}

void tst_SecretStoreKeyring::keyringIsChosen()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    QCOMPARE(SecretStore::instance()->backend(), SecretStore::Keyring);
    // Asked, the keyring answers: a missing item reads as ok and null, without a fall-back.
    QSignalSpy changed(SecretStore::instance(), &SecretStore::backendChanged);
    const ReadResult missing = readNow(SecretStore::LoginPassword);
    QVERIFY(missing.done && missing.ok);
    QVERIFY(missing.value.isNull());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(SecretStore::instance()->backend(), SecretStore::Keyring);
}

void tst_SecretStoreKeyring::storeReadReplaceDelete_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("password") << SecretStore::LoginPassword << QStringLiteral("demo1234")
                              << QStringLiteral("n3w-Passw0rd");
    QTest::newRow("Chinese user name with spaces")
        << SecretStore::LoginUserName << QStringLiteral("车商 小王") << QStringLiteral("车商 老李");
    QTest::newRow("long password with quotes and escapes")
        << SecretStore::LoginPassword << QString(300, QLatin1Char('p')) + QStringLiteral("\"\\'%&")
        << QStringLiteral("=&?#");
}

void tst_SecretStoreKeyring::storeReadReplaceDelete()
{
    QFETCH(QString, key);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QSignalSpy changed(SecretStore::instance(), &SecretStore::backendChanged);

    QVERIFY(writeNow(key, first));
    QCOMPARE(readNow(key).value, first);
    QCOMPARE(QString::fromUtf8(keyringValue(key)), first); // in the keyring itself

    QVERIFY(writeNow(key, second));
    const ReadResult replaced = readNow(key);
    QVERIFY(replaced.ok);
    QCOMPARE(replaced.value, second);
    QCOMPARE(QString::fromUtf8(keyringValue(key)), second);

    // Nothing on disk in the clear: no secret file, nothing in the defaults, and the keyring's
    // own file holds the values encrypted.
    QVERIFY(!QFileInfo::exists(SecretStore::instance()->filePath()));
    verifyDefaultsClean(second);
    QCOMPARE(filesHolding(Folders::dataRoot(), second), QStringList());
    QCOMPARE(filesHolding(m_keyrings, second), QStringList());
    QCOMPARE(filesHolding(m_keyrings, first), QStringList());

    QVERIFY(deleteNow(key));
    const ReadResult gone = readNow(key);
    QVERIFY(gone.ok);
    QVERIFY(gone.value.isNull());
    QVERIFY(keyringValue(key).isNull()); // not found
    QVERIFY(deleteNow(key)); // deleting a missing item is fine
    QCOMPARE(changed.size(), 0);
    QCOMPARE(SecretStore::instance()->backend(), SecretStore::Keyring);
}

void tst_SecretStoreKeyring::oneTimeMoveOutOfUserDefaults()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setString(QStringLiteral("dealer-old"), SecretStore::LoginUserName);
    defaults.setString(QStringLiteral("old-secret-42"), SecretStore::LoginPassword);
    QVERIFY(defaults.synchronize());

    bool done = false, moved = false;
    SecretStore::instance()->moveLegacyCredentials(nullptr, [&](bool m) {
        done = true;
        moved = m;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QVERIFY(moved);
    QCOMPARE(QString::fromUtf8(keyringValue(SecretStore::LoginUserName)), QStringLiteral("dealer-old"));
    QCOMPARE(QString::fromUtf8(keyringValue(SecretStore::LoginPassword)), QStringLiteral("old-secret-42"));
    defaults.reload();
    verifyDefaultsClean(QStringLiteral("old-secret-42"));
    QVERIFY(!QFileInfo::exists(SecretStore::instance()->filePath()));
    QCOMPARE(filesHolding(Folders::dataRoot(), QStringLiteral("old-secret-42")), QStringList());

    // Once: nothing is left to move, and what the keyring holds stays.
    done = false;
    SecretStore::instance()->moveLegacyCredentials(nullptr, [&](bool m) {
        done = true;
        moved = m;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QVERIFY(!moved);
    QCOMPARE(readNow(SecretStore::LoginPassword).value, QStringLiteral("old-secret-42"));
    QCOMPARE(SecretStore::instance()->backend(), SecretStore::Keyring);
}

// A secret file that an earlier version wrote when no keyring answered: its credentials move
// into the keyring at the next start, and the copies in the clear go.
void tst_SecretStoreKeyring::leftoverSecretFileMovesIntoTheKeyring()
{
    SecretStore::instance()->forceBackend(SecretStore::File);
    QVERIFY(writeNow(SecretStore::LoginUserName, QStringLiteral("dealer-file")));
    QVERIFY(writeNow(SecretStore::LoginPassword, QStringLiteral("file-secret-9")));
    QCOMPARE(filesHolding(Folders::dataRoot(), QStringLiteral("file-secret-9")),
             QStringList{SecretStore::instance()->filePath()});

    SecretStore::instance()->resetBackend(); // auto, with a keyring that answers
    bool done = false, moved = false;
    SecretStore::instance()->moveLegacyCredentials(nullptr, [&](bool m) {
        done = true;
        moved = m;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, LongWaitMs);
    QVERIFY(moved);
    QCOMPARE(SecretStore::instance()->backend(), SecretStore::Keyring);
    QCOMPARE(QString::fromUtf8(keyringValue(SecretStore::LoginUserName)), QStringLiteral("dealer-file"));
    QCOMPARE(QString::fromUtf8(keyringValue(SecretStore::LoginPassword)), QStringLiteral("file-secret-9"));
    QVERIFY(!QFileInfo::exists(SecretStore::instance()->filePath()));
    QCOMPARE(filesHolding(Folders::dataRoot(), QStringLiteral("file-secret-9")), QStringList());
}

void tst_SecretStoreKeyring::noKeyringKeepsTheSecretForThisRunOnly_data()
{
    QTest::addColumn<QByteArray>("address"); // empty: no session bus at all
    QTest::addColumn<QByteArray>("backend"); // MORVALINE_SECRET_BACKEND; empty: unset (auto)
    QTest::addColumn<QByteArray>("report"); // what the first run says
    QTest::addColumn<bool>("remembered"); // the next run reads it back
    QTest::newRow("no D-Bus session")
        << QByteArray() << QByteArray() << QByteArray("first=Memory written=1 read=1 now=Memory changed=0")
        << false;
    QTest::newRow("a bus nobody serves")
        << QByteArray("unix:path=/nonexistent/morvaline-test-bus") << QByteArray()
        << QByteArray("first=Keyring written=1 read=1 now=Memory changed=1") << false;
    QTest::newRow("the file chosen, no D-Bus session")
        << QByteArray() << QByteArray("file") << QByteArray("first=File written=1 read=1 now=File changed=0")
        << true;
}

void tst_SecretStoreKeyring::noKeyringKeepsTheSecretForThisRunOnly()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, backend);
    QFETCH(QByteArray, report);
    QFETCH(bool, remembered);
    // Processes of their own: the session bus connection of this one is already made. The first
    // signs in (stores the secret and reads it back), the second is the next start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (address.isEmpty())
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    else
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address));
    if (!backend.isEmpty())
        env.insert(QStringLiteral("MORVALINE_SECRET_BACKEND"), QString::fromLatin1(backend));
    env.insert(QStringLiteral("MORVALINE_HOME"), Folders::dataRoot());
    const auto runChild = [&env](const QStringList &arguments) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        // A child waits for each of its two calls at most kAnswerMs.
        if (!child.waitForFinished(3 * kAnswerMs)) {
            child.kill();
            child.waitForFinished(kAnswerMs);
            return QByteArray("<the child run ") + arguments.value(0).toUtf8() + QByteArray(" did not end>");
        }
        return child.readAllStandardOutput().trimmed();
    };
    QCOMPARE(runChild({QStringLiteral("--write-secret"), SecretStore::LoginPassword,
                       QStringLiteral("fallback-pw-7")}),
             report);
    QCOMPARE(runChild({QStringLiteral("--read-secret"), SecretStore::LoginPassword}),
             QByteArray(remembered ? "value=fallback-pw-7" : "value=<none>"));

    // Never the defaults, never the keyring; on disk only in the file that was chosen.
    verifyDefaultsClean(QStringLiteral("fallback-pw-7"));
    QVERIFY(keyringValue(SecretStore::LoginPassword).isNull());
    if (remembered) {
        QVERIFY(isPrivateFile(SecretStore::instance()->filePath()));
        QCOMPARE(filesHolding(Folders::dataRoot(), QStringLiteral("fallback-pw-7")),
                 QStringList{SecretStore::instance()->filePath()});
    } else {
        QVERIFY(!QFileInfo::exists(SecretStore::instance()->filePath()));
        QCOMPARE(filesHolding(Folders::dataRoot(), QStringLiteral("fallback-pw-7")), QStringList());
    }
}

namespace {
const char *backendName(SecretStore::Backend b)
{
    return b == SecretStore::File ? "File" : b == SecretStore::Keyring ? "Keyring" : "Memory";
}
} // namespace

// The children of noKeyringKeepsTheSecretForThisRunOnly: one writes a secret with the backend
// the environment gives, reads it back and reports what happened; the other reads it at a later
// start.
int writeSecretAndReport(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SecretStore *store = SecretStore::instance();
    store->resetBackend();
    const char *first = backendName(store->backend());
    int changed = 0;
    QObject::connect(store, &SecretStore::backendChanged, [&changed] { ++changed; });
    const QString key = QString::fromLocal8Bit(argv[2]);
    const QString value = QString::fromLocal8Bit(argv[3]);
    const bool written = writeNow(key, value);
    const ReadResult read = readNow(key);
    std::printf("first=%s written=%d read=%d now=%s changed=%d\n", first, written ? 1 : 0,
                read.ok && read.value == value ? 1 : 0, backendName(store->backend()), changed);
    return 0;
}

int readSecretAndReport(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SecretStore::instance()->resetBackend();
    const ReadResult read = readNow(QString::fromLocal8Bit(argv[2]));
    std::printf("value=%s\n", !read.ok              ? "<failed>"
                              : read.value.isNull() ? "<none>"
                                                    : qPrintable(read.value));
    return 0;
}

void tst_SecretStoreKeyring::lockedKeyringKeepsTheSecretForThisRunOnly()
{
    QVERIFY(writeNow(SecretStore::LoginUserName, QStringLiteral("dealer-in-keyring")));
    const QByteArray locked =
        run(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"),
             QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
             QStringLiteral("org.freedesktop.Secret.Service.Lock"),
             QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")});
    QVERIFY2(!locked.isNull() && !locked.startsWith('<'), "the keyring could not be locked");

    // No one can unlock it here (no display for a prompt): the store keeps the secret for this
    // run, and writes it nowhere.
    SecretStore::instance()->resetBackend();
    QCOMPARE(SecretStore::instance()->backend(), SecretStore::Keyring);
    QSignalSpy changed(SecretStore::instance(), &SecretStore::backendChanged);
    QVERIFY(writeNow(SecretStore::LoginPassword, QStringLiteral("locked-out-pw")));
    QCOMPARE(SecretStore::instance()->backend(), SecretStore::Memory);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(readNow(SecretStore::LoginPassword).value, QStringLiteral("locked-out-pw"));
    QVERIFY(!QFileInfo::exists(SecretStore::instance()->filePath()));
    QCOMPARE(filesHolding(Folders::dataRoot(), QStringLiteral("locked-out-pw")), QStringList());
    verifyDefaultsClean(QStringLiteral("locked-out-pw"));
    QCOMPARE(filesHolding(m_keyrings, QStringLiteral("locked-out-pw")), QStringList());
}

namespace {

// The longest the test may take inside its own session: each call it waits for has its own
// limit, this one catches the session itself not ending.
constexpr int kSessionLimitS = 240;

pid_t s_session = 0;

void endSessionToo(int signal)
{
    if (s_session > 0)
        kill(s_session, signal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Runs the test again inside a private D-Bus session (dbus-run-session), in a home and runtime
// folder of its own made fresh under the system's temporary folder and removed afterwards (the
// desktop's own keyring is never touched; a socket path there stays short), without a display
// (no unlock prompt can show). Gives the test's exit code.
int runInOwnSession(int argc, char **argv)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/morvaline-keyring-XXXXXX"));
    if (!folder.isValid()) {
        std::fprintf(stderr, "tst_SecretStoreKeyring: cannot make a folder in %s: %s\n",
                     qPrintable(QDir::tempPath()), qPrintable(folder.errorString()));
        return 1;
    }
    const QString home = folder.path() + QStringLiteral("/home");
    const QString runtime = folder.path() + QStringLiteral("/run");
    // The keyring's control socket is the longest path the session binds.
    const QByteArray control = (runtime + QStringLiteral("/keyring/control")).toLocal8Bit();
    if (control.size() >= int(sizeof(sockaddr_un::sun_path))) {
        std::fprintf(stderr,
                     "tst_SecretStoreKeyring: the keyring's socket %s would be %d bytes, past the %d a "
                     "socket path may have: set TMPDIR to a shorter folder\n",
                     control.constData(), int(control.size()), int(sizeof(sockaddr_un::sun_path)) - 1);
        return 1;
    }
    if (!QDir().mkpath(home) || !QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        std::fprintf(stderr, "tst_SecretStoreKeyring: cannot make %s\n", qPrintable(runtime));
        return 1;
    }
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                             "MORVALINE_SECRET_BACKEND", "GNOME_KEYRING_CONTROL", "SSH_AUTH_SOCK"})
        qunsetenv(name);
    qputenv(kSessionMarker, "1");

    std::vector<char *> args;
    args.push_back(const_cast<char *>("dbus-run-session"));
    args.push_back(const_cast<char *>("--"));
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    s_session = fork();
    if (s_session < 0) {
        std::fprintf(stderr, "tst_SecretStoreKeyring: cannot start dbus-run-session: %s\n",
                     std::strerror(errno));
        return 1;
    }
    if (s_session == 0) {
        execvp("dbus-run-session", args.data());
        std::fprintf(stderr,
                     "tst_SecretStoreKeyring: dbus-run-session cannot run (Debian package dbus): %s\n",
                     std::strerror(errno));
        _exit(127);
    }
    // Stopped from outside (CTest's time limit), the session goes too.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, endSessionToo);
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(s_session, &status, WNOHANG);
        if (ended == s_session)
            break;
        if (ended < 0 && errno != EINTR) {
            std::fprintf(stderr, "tst_SecretStoreKeyring: lost dbus-run-session: %s\n", std::strerror(errno));
            return 1;
        }
        if (waited.elapsed() > kSessionLimitS * 1000) {
            std::fprintf(
                stderr,
                "tst_SecretStoreKeyring: the test in its own D-Bus session (dbus-run-session) did not "
                "end within %d s: stopped\n",
                kSessionLimitS);
            kill(s_session, SIGTERM);
            for (int i = 0; i < 50 && waitpid(s_session, &status, WNOHANG) == 0; ++i)
                QThread::msleep(100);
            kill(s_session, SIGKILL);
            waitpid(s_session, &status, WNOHANG);
            return 1;
        }
        QThread::msleep(100);
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    std::fprintf(stderr, "tst_SecretStoreKeyring: dbus-run-session ended by signal %d\n", WTERMSIG(status));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write-secret") == 0)
        return writeSecretAndReport(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--read-secret") == 0)
        return readSecretAndReport(argc, argv);
    if (!qEnvironmentVariableIsSet(kSessionMarker))
        return runInOwnSession(argc, argv);
    QCoreApplication app(argc, argv);
    tst_SecretStoreKeyring test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SecretStoreKeyring.moc"
