// The crash-report writer, checked in child processes of this test: each child installs the
// writer and dies in one way; the parent reads the report it left.
#include "shell/NdUncaughtExceptionHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <stdexcept>

namespace {
// When this variable is set, main runs childMain and dies instead of running the tests.
const char *kModeVariable = "MORVALINE_CRASH_TEST_MODE";

// Declared in the anonymous namespace, so the report names it "(anonymous
// namespace)::DealerError", as crash_data expects.
class DealerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Called with 3 it recurses down to depth 0, so four throwDeep frames sit on the stack when the
// throw happens.
[[noreturn]] void throwDeep(int depth)
{
    if (depth == 0)
        throw DealerError("上传失败: disk full");
    throwDeep(depth - 1);
}

// Installs the writer, then dies in the way the mode names. An unknown mode returns 0 and the
// process exits normally.
int childMain(const QByteArray &mode)
{
    NdUncaughtExceptionHandler::setDefaultHandler();
    if (mode == "exception")
        throwDeep(3);
    if (mode == "int")
        throw 42;
    if (mode == "terminate")
        std::terminate();
    if (mode == "segv") {
        // volatile keeps the compiler from dropping the null write.
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    }
    if (mode == "abort")
        std::abort();
    if (mode == "fpe")
        std::raise(SIGFPE);
    return 0;
}
} // namespace

class tst_NdUncaughtExceptionHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function starts with no report file, so any report read later came from its own
    // children.
    void init() { QFile::remove(NdUncaughtExceptionHandler::reportFilePath()); }

    void reportText()
    {
        // The "%1" in the reason stays literal in the result.
        const QString text = NdUncaughtExceptionHandler::reportText(
            QStringLiteral("N"), QStringLiteral("R %1"), {QStringLiteral("0 a"), QStringLiteral("1 b")});
        // Header, then name, reason and call stack, each on its own line after its label, stack
        // lines joined by newlines and no trailing newline.
        QCOMPARE(text, QStringLiteral("=============异常崩溃报告=============\nname:\nN\nreason:\nR %1\n"
                                      "callStackSymbols:\n0 a\n1 b"));
    }

    void crash_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");

        QTest::newRow("std exception") << QByteArray("exception") << "(anonymous namespace)::DealerError"
                                       << "上传失败: disk full";
        QTest::newRow("not a std exception") << QByteArray("int") << "int"
                                             << "an exception that is not a std::exception";
        QTest::newRow("terminate without exception") << QByteArray("terminate") << "std::terminate"
                                                     << "terminate called without an active exception";
        QTest::newRow("segmentation fault") << QByteArray("segv") << "SIGSEGV"
                                            << "segmentation fault";
        QTest::newRow("abort") << QByteArray("abort") << "SIGABRT"
                               << "abort (signal 6)";
        QTest::newRow("floating-point") << QByteArray("fpe") << "SIGFPE"
                                        << "floating-point exception";
    }
    void crash()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, name);
        QFETCH(QString, reason);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kModeVariable), QString::fromLatin1(mode));
        child.setProcessEnvironment(env);
        // Runs this same executable with the mode in its environment, which sends it to childMain.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        // A normal exit here would mean the child did not crash, for example because the mode was
        // not recognised.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // the writer does not swallow the crash

        QFile file(NdUncaughtExceptionHandler::reportFilePath());
        QVERIFY2(file.open(QIODevice::ReadOnly), "no crash report was written");
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Six fixed lines, indices 0 to 5, plus at least one call stack line.
        QVERIFY(lines.size() >= 7);
        QCOMPARE(lines.at(0), QStringLiteral("=============异常崩溃报告============="));
        QCOMPARE(lines.at(1), QStringLiteral("name:"));
        QCOMPARE(lines.at(2), name);
        QCOMPARE(lines.at(3), QStringLiteral("reason:"));
        // Only a prefix is checked, because the reason line may carry more text after it.
        QVERIFY2(lines.at(4).startsWith(reason), qPrintable(lines.at(4)));
        QCOMPARE(lines.at(5), QStringLiteral("callStackSymbols:"));
        QVERIFY2(!lines.at(6).isEmpty(), "the call stack is missing");
        // No file with a .tmp suffix is left next to the report.
        QVERIFY(!QFile::exists(NdUncaughtExceptionHandler::reportFilePath() + QStringLiteral(".tmp")));
    }

    void secondCrashReplacesTheFirst()
    {
        // segv runs first and exception second, so the file must hold only the later exception
        // report.
        for (const char *mode : {"segv", "exception"}) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kModeVariable), QString::fromLatin1(mode));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForFinished(30000));
        }
        QFile file(NdUncaughtExceptionHandler::reportFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("DealerError")));
        QVERIFY(!text.contains(QStringLiteral("SIGSEGV")));
        // The header appears once: the second report replaced the first rather than being appended
        // to it.
        QCOMPARE(text.count(QStringLiteral("异常崩溃报告")), 1);
    }

    void installsTheTerminateHandler()
    {
        // This runs in the test process itself, so afterwards the writer stays installed there.
        const std::terminate_handler before = std::get_terminate();
        NdUncaughtExceptionHandler::setDefaultHandler();
        QVERIFY(NdUncaughtExceptionHandler::getHandler() != before);
        QVERIFY(NdUncaughtExceptionHandler::reportFilePath().endsWith(QStringLiteral("/Exception.txt")));
        QVERIFY(NdUncaughtExceptionHandler::applicationDocumentsDirectory().startsWith(
            qEnvironmentVariable("MORVALINE_HOME")));
    }
};

int main(int argc, char **argv)
{
    // The mode is read before any QCoreApplication exists, so a child goes straight to childMain.
    const QByteArray mode = qgetenv(kModeVariable);
    if (!mode.isEmpty())
        return childMain(mode);
    QCoreApplication app(argc, argv);
    tst_NdUncaughtExceptionHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_NdUncaughtExceptionHandler.moc"
