#pragma once

#include <QString>
#include <QStringList>

#include <exception>

// The crash-report writer. Once installed, an uncaught C++ exception (through the terminate
// handler) and a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) leave the file
// "Exception.txt" in the documents folder, replacing any earlier report:
//
//   =============异常崩溃报告=============
//   name:
//   <exception type, or the signal's name>
//   reason:
//   <what(), or the signal's description>
//   callStackSymbols:
//   <one frame a line>
//
// The file is written to a temporary name and renamed, so a report is whole or absent. The
// signal path only uses async-signal-safe calls (the path is prepared at installation).
class NdUncaughtExceptionHandler
{
public:
    static constexpr const char *ReportFileName = "Exception.txt";

    // Installs the terminate handler and the fatal-signal handlers.
    static void setDefaultHandler();
    // The terminate handler installed by setDefaultHandler (or the one in place before it).
    static std::terminate_handler getHandler();
    static QString applicationDocumentsDirectory();
    static QString reportFilePath();

    // The report's text for the given name, reason and call-stack symbols.
    static QString reportText(const QString &name, const QString &reason,
                              const QStringList &callStackSymbols);
};
