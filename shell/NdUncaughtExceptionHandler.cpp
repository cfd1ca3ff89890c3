/*
 * Writes a crash report when the process dies from an uncaught C++ exception or one of five fatal
 * signals. setDefaultHandler copies the report and temporary paths into fixed buffers, warms up
 * backtrace, and installs onTerminate as the terminate handler and onFatalSignal on an alternate
 * stack. The signal path writes with raw write calls and stack buffers, while the terminate path
 * builds its text through reportText. Both write the temporary file and rename it over the report.
 * g_reportWritten lets only the first report be written, so the abort that follows onTerminate's
 * report leaves it in place.
 */
#include "NdUncaughtExceptionHandler.h"

#include "platform/Folders.h"

#include <QByteArray>
#include <QDir>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <typeinfo>
#include <unistd.h>

namespace {

constexpr char kTitle[] = "=============异常崩溃报告=============\n";
constexpr int kMaxFrames = 128;
constexpr int kPathMax = 4096;

// Fixed buffers let the signal handler read the paths without allocating; an empty first character
// means no report is written.
char g_reportPath[kPathMax];
char g_tempPath[kPathMax];
std::atomic<bool> g_installed{false};
// Shared by both paths: the first one to set it owns the report.
volatile std::sig_atomic_t g_reportWritten = 0;
std::terminate_handler g_previousTerminate = nullptr;

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "SIGNAL";
    }
}

const char *signalReason(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "segmentation fault";
    case SIGBUS:
        return "bus error";
    case SIGILL:
        return "illegal instruction";
    case SIGFPE:
        return "floating-point exception";
    case SIGABRT:
        return "abort";
    default:
        return "fatal signal";
    }
}

// --- async-signal-safe helpers -------------------------------------------------------------

void writeAll(int fd, const char *data, size_t length)
{
    // Loops because write may write only part of the buffer; any error or zero-length write ends
    // the loop, leaving the file short.
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n <= 0)
            return;
        data += n;
        length -= size_t(n);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

// Writes value in hexadecimal ("0x...") without allocating.
void writeHex(int fd, uintptr_t value)
{
    // Two characters for "0x", two hex digits per byte and one spare: 19 bytes on a 64-bit target.
    // Digits fill the buffer from the end backwards.
    char buffer[2 + sizeof(uintptr_t) * 2 + 1];
    char *end = buffer + sizeof(buffer);
    char *p = end;
    // do-while so zero still prints one digit, as "0x0"; 0x1f gives 'f', then '1', read forwards
    // as "0x1f".
    do {
        const int digit = int(value & 0xF);
        *--p = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value >>= 4;
    } while (value != 0);
    *--p = 'x';
    *--p = '0';
    writeAll(fd, p, size_t(end - p));
}

void writeDecimal(int fd, int value)
{
    char buffer[16];
    char *end = buffer + sizeof(buffer);
    char *p = end;
    // Digits come from the magnitude and the sign is prepended: -42 yields "42", then "-42".
    // Sixteen bytes hold any int's eleven characters.
    unsigned v = value < 0 ? unsigned(-value) : unsigned(value);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        *--p = '-';
    writeAll(fd, p, size_t(end - p));
}

void onFatalSignal(int sig, siginfo_t *info, void *)
{
    // Only the first fatal signal writes a report, and only after setDefaultHandler has set a
    // path.
    if (!g_reportWritten && g_reportPath[0] != '\0') {
        g_reportWritten = 1;
        const int fd = ::open(g_tempPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeText(fd, kTitle);
            writeText(fd, "name:\n");
            writeText(fd, signalName(sig));
            writeText(fd, "\nreason:\n");
            writeText(fd, signalReason(sig));
            writeText(fd, " (signal ");
            writeDecimal(fd, sig);
            // The address is written only for the four fault signals; SIGABRT carries no fault
            // address.
            if (info && (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE)) {
                writeText(fd, ", address ");
                writeHex(fd, reinterpret_cast<uintptr_t>(info->si_addr));
            }
            writeText(fd, ")\ncallStackSymbols:\n");
            void *frames[kMaxFrames];
            // backtrace_symbols_fd writes straight to the file instead of returning allocated
            // strings.
            const int count = ::backtrace(frames, kMaxFrames);
            ::backtrace_symbols_fd(frames, count, fd);
            ::fsync(fd);
            ::close(fd);
            ::rename(g_tempPath, g_reportPath);
        }
    }
    // SA_RESETHAND restored the default action: raise again to end the process as the signal would.
    ::raise(sig);
}

// --- the terminate handler (ordinary context) ------------------------------------------------

std::string demangle(const char *name)
{
    int status = 0;
    // On failure __cxa_demangle returns null, which std::free accepts, and the mangled name is
    // kept.
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && readable) ? readable : name;
    std::free(readable);
    return result;
}

void writeReport(const QString &text)
{
    // No path set: the report is skipped.
    if (g_reportPath[0] == '\0')
        return;
    const QByteArray bytes = text.toUtf8();
    const int fd = ::open(g_tempPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAll(fd, bytes.constData(), size_t(bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(g_tempPath, g_reportPath);
}

[[noreturn]] void onTerminate()
{
    std::string name;
    std::string reason;
    // A current exception exists when terminate was reached because an exception went uncaught.
    if (std::exception_ptr current = std::current_exception()) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        name = type ? demangle(type->name()) : std::string("unknown exception");
        // Rethrowing inside try is the only way to reach what() through an exception_ptr.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            reason = e.what();
        } catch (...) {
            reason = "an exception that is not a std::exception";
        }
    } else {
        name = "std::terminate";
        reason = "terminate called without an active exception";
    }

    void *frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    QStringList symbols;
    // backtrace_symbols returns one allocated block holding every line, so a single free releases
    // it.
    if (char **lines = ::backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            symbols.append(QString::fromLocal8Bit(lines[i]));
        std::free(lines);
    }
    g_reportWritten = 1; // the abort below must not replace this report
    writeReport(NdUncaughtExceptionHandler::reportText(QString::fromStdString(name),
                                                       QString::fromStdString(reason), symbols));
    // abort raises SIGABRT; onFatalSignal then finds the report already written and only raises
    // the signal again.
    std::abort();
}

void copyPath(char *target, const QByteArray &path)
{
    // A path too long for the buffer leaves it empty, which turns reporting off for both paths.
    if (path.size() >= kPathMax) {
        target[0] = '\0';
        return;
    }
    std::memcpy(target, path.constData(), size_t(path.size()));
    target[path.size()] = '\0';
}

} // namespace

void NdUncaughtExceptionHandler::setDefaultHandler()
{
    const QString folder = applicationDocumentsDirectory();
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(reportFilePath());
    copyPath(g_reportPath, path);
    copyPath(g_tempPath, path + ".tmp");
    // The paths above are refreshed on every call, but the handlers are installed only once.
    if (g_installed.exchange(true))
        return;

    // backtrace() loads its unwinder on first use; do that now, not inside a signal handler.
    void *warm[4];
    ::backtrace(warm, 4);

    g_previousTerminate = std::set_terminate(onTerminate);

    // A separate 64 KiB stack lets the handler run even when the SIGSEGV comes from exhausting the
    // main stack.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action
    { };
    action.sa_sigaction = onFatalSignal;
    // SA_RESETHAND restores the default action before the handler runs, so its raise ends the
    // process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
}

std::terminate_handler NdUncaughtExceptionHandler::getHandler()
{
    // Returns whatever terminate handler is installed now.
    return std::get_terminate();
}

QString NdUncaughtExceptionHandler::applicationDocumentsDirectory()
{
    return Folders::documentsPath();
}

QString NdUncaughtExceptionHandler::reportFilePath()
{
    return applicationDocumentsDirectory() + QLatin1Char('/') + QLatin1String(ReportFileName);
}

QString NdUncaughtExceptionHandler::reportText(const QString &name, const QString &reason,
                                               const QStringList &callStackSymbols)
{
    return QStringLiteral(
               "=============异常崩溃报告=============\nname:\n%1\nreason:\n%2\ncallStackSymbols:\n%3")
        .arg(name, reason, callStackSymbols.join(QLatin1Char('\n')));
}
