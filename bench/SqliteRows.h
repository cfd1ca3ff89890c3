#pragma once

// The bare side of the outbox figures: a prepared SELECT's rows read straight into texts with
// SQLite's C API, as plainly as a caller without the outbox's own code would.
#include <QList>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace bench {

// One row's columns as texts (a NULL reads as an empty text).
inline QStringList rowTexts(sqlite3_stmt *statement)
{
    QStringList row;
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i)
        row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                                     sqlite3_column_bytes(statement, i)));
    return row;
}

// Every row the statement, bound and reset by the caller, gives.
inline QList<QStringList> allRowTexts(sqlite3_stmt *statement)
{
    QList<QStringList> rows;
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows.append(rowTexts(statement));
    return rows;
}

} // namespace bench
