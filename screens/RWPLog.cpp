/*
 * Formats one located log line and writes it through qInfo.
 */
#include "RWPLog.h"

#include <QDebug>

QString RWPLog::line(const char *file, const char *function, int lineNumber, const QString &message)
{
    // A null file or function becomes empty text.
    QString name = QString::fromUtf8(file ? file : "");
    // Example: "src/screens/A.cpp" becomes "A.cpp"; a name without '/' is kept whole.
    name = name.section(QLatin1Char('/'), -1);
    return QStringLiteral("%1:%2 %3; %4")
        .arg(name)
        .arg(lineNumber)
        .arg(QString::fromUtf8(function ? function : ""), message);
}

void RWPLog::file(const char *file, const char *function, int lineNumber, const QString &message)
{
    // noquote keeps the line from being wrapped in quotes.
    qInfo().noquote() << line(file, function, lineNumber, message);
}
