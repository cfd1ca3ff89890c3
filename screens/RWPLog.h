#pragma once

#include <QString>

// One log line that says where it was written: "<file name>:<line> <function>; <message>",
// the file cut to its last path component. RWPLOG(message) fills in the place.
class RWPLog
{
public:
    static void file(const char *file, const char *function, int lineNumber, const QString &message);
    // The line file() writes.
    static QString line(const char *file, const char *function, int lineNumber, const QString &message);

    RWPLog() = delete;
};

#define RWPLOG(message) RWPLog::file(__FILE__, Q_FUNC_INFO, __LINE__, (message))
