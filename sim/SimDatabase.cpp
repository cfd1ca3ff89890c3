/*
 * Keeps the service's state in one SQLite file with three name-keyed tables: areas as JSON text,
 * id sequences as integers and photos as blobs. open() must succeed first, since every other call
 * runs on the handle it sets. Reads prepare a fixed SELECT and copy each row into a list. Writes
 * go through put(), which binds the name as parameter 1 and one value as parameter 2 into an
 * INSERT OR REPLACE, so writing a name again overwrites its row. begin() and commit() let a caller
 * group several writes into one transaction.
 */
#include "SimDatabase.h"

#include <sqlite3.h>

namespace sim {

namespace {
// Finalizes the prepared statement when the scope ends, on every return path; a handle left null
// by a failed prepare goes to sqlite3_finalize, which does nothing for null.
struct Statement
{
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

void bindName(sqlite3_stmt *statement, int index, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because utf8 is destroyed when this function
    // returns.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt *statement, int column)
{
    // The text is fetched before its byte count, the order SQLite recommends so that the count
    // describes the UTF-8 buffer returned; the count, not a terminator, bounds the string.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

QByteArray columnBytes(sqlite3_stmt *statement, int column)
{
    // An empty or NULL blob gives a null pointer and a count of 0, which yields an empty
    // QByteArray.
    const void *data = sqlite3_column_blob(statement, column);
    return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(statement, column));
}
} // namespace

SimDatabase::~SimDatabase()
{
    if (m_db)
        sqlite3_close(m_db);
}

QString SimDatabase::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no database");
}

bool SimDatabase::exec(const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(message ? message : "unknown error");
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SimDatabase::open(const QString &fileName, QString *error)
{
    // sqlite3_open_v2 can leave a handle even when it fails, so the message is read from it before
    // it is closed and cleared.
    if (sqlite3_open_v2(fileName.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        if (error)
            *error = lastError();
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection instead of failing at once with a
    // busy error.
    sqlite3_busy_timeout(m_db, 2000);
    const bool ok =
        exec("CREATE TABLE IF NOT EXISTS sim_area (name TEXT PRIMARY KEY, value TEXT NOT NULL);"
             "CREATE TABLE IF NOT EXISTS sim_sequence (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
             "CREATE TABLE IF NOT EXISTS sim_photo (name TEXT PRIMARY KEY, bytes BLOB NOT NULL);",
             error);
    // A failed table creation, such as on a file that is not a database, leaves the object closed,
    // so isOpen() reports false.
    if (!ok) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    return ok;
}

QList<QPair<QString, QByteArray>> SimDatabase::areas(QString *error) const
{
    QList<QPair<QString, QByteArray>> rows;
    Statement statement;
    // A failed prepare returns the empty list with the message in error; otherwise rows are
    // collected until step stops returning SQLITE_ROW.
    if (sqlite3_prepare_v2(m_db, "SELECT name, value FROM sim_area", -1, &statement.handle, nullptr) !=
        SQLITE_OK) {
        if (error)
            *error = lastError();
        return rows;
    }
    while (sqlite3_step(statement.handle) == SQLITE_ROW)
        rows.append({columnText(statement.handle, 0), columnBytes(statement.handle, 1)});
    return rows;
}

QList<QPair<QString, qint64>> SimDatabase::sequences(QString *error) const
{
    QList<QPair<QString, qint64>> rows;
    Statement statement;
    if (sqlite3_prepare_v2(m_db, "SELECT name, value FROM sim_sequence", -1, &statement.handle, nullptr) !=
        SQLITE_OK) {
        if (error)
            *error = lastError();
        return rows;
    }
    while (sqlite3_step(statement.handle) == SQLITE_ROW)
        rows.append({columnText(statement.handle, 0), sqlite3_column_int64(statement.handle, 1)});
    return rows;
}

QList<QPair<QString, QByteArray>> SimDatabase::photos(QString *error) const
{
    QList<QPair<QString, QByteArray>> rows;
    Statement statement;
    if (sqlite3_prepare_v2(m_db, "SELECT name, bytes FROM sim_photo", -1, &statement.handle, nullptr) !=
        SQLITE_OK) {
        if (error)
            *error = lastError();
        return rows;
    }
    while (sqlite3_step(statement.handle) == SQLITE_ROW)
        rows.append({columnText(statement.handle, 0), columnBytes(statement.handle, 1)});
    return rows;
}

bool SimDatabase::put(const char *sql, const QString &name, const QByteArray *blob, const QByteArray *text,
                      const qint64 *number, QString *error)
{
    Statement statement;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement.handle, nullptr) != SQLITE_OK) {
        if (error)
            *error = lastError();
        return false;
    }
    bindName(statement.handle, 1, name);
    // Each put wrapper passes exactly one of blob, text or number, so parameter 2 is bound once
    // with the right SQLite type.
    if (blob)
        sqlite3_bind_blob(statement.handle, 2, blob->constData(), int(blob->size()), SQLITE_TRANSIENT);
    if (text)
        sqlite3_bind_text(statement.handle, 2, text->constData(), int(text->size()), SQLITE_TRANSIENT);
    if (number)
        sqlite3_bind_int64(statement.handle, 2, *number);
    // A write statement finishes with SQLITE_DONE; any other result is reported through
    // lastError().
    if (sqlite3_step(statement.handle) != SQLITE_DONE) {
        if (error)
            *error = lastError();
        return false;
    }
    return true;
}

bool SimDatabase::putArea(const QString &name, const QByteArray &json, QString *error)
{
    return put("INSERT OR REPLACE INTO sim_area (name, value) VALUES (?1, ?2)", name, nullptr, &json, nullptr,
               error);
}

bool SimDatabase::putSequence(const QString &name, qint64 value, QString *error)
{
    return put("INSERT OR REPLACE INTO sim_sequence (name, value) VALUES (?1, ?2)", name, nullptr, nullptr,
               &value, error);
}

bool SimDatabase::putPhoto(const QString &name, const QByteArray &bytes, QString *error)
{
    return put("INSERT OR REPLACE INTO sim_photo (name, bytes) VALUES (?1, ?2)", name, &bytes, nullptr,
               nullptr, error);
}

bool SimDatabase::begin(QString *error)
{
    return exec("BEGIN", error);
}

bool SimDatabase::commit(QString *error)
{
    return exec("COMMIT", error);
}

} // namespace sim
