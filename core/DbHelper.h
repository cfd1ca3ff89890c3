#pragma once

#include "RecordClass.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// ---------------------------------------------------------------------------------------------
// The outbox database: one SQLite file, "Morvaline.sqlite" in the documents folder, opened on
// first use (WAL journal, synchronous writes) and kept open for the life of the process.
//
// Statements are built from a record class's stored fields (RecordClass::storedFields()): one
// column per storage name, its name upper-cased, ID TEXT PRIMARY KEY first. Every value - ids,
// user ids, state codes, field values - is bound as a parameter; only identifiers that come
// from the record tables (or are checked to be plain identifiers) are written into the text.
//
// Failures: every operation reports a failed statement (false, or no rows) and leaves the reason
// in lastError(); a database that could not be opened fails every statement with that reason.
//
// One thread at a time: whoever uses the connection holds lock() (the outbox's database thread,
// OutboxStore, does for each piece of work; CarDBControl's calls take it themselves).
// ---------------------------------------------------------------------------------------------
class DbHelper
{
public:
    static constexpr const char *FileName = "Morvaline.sqlite";

    static DbHelper &instance();
    // Closes the connection (a later instance() opens the file again). The outbox's shut-down
    // (OutboxStore::shutdown) calls it once the work queued on the database is done and the
    // DAOs are forgotten.
    static void closeInstance();
    static QString databasePath();
    // Held while the connection is used (recursive: a holder may call what takes it again).
    static QRecursiveMutex &lock();

    bool isOpen() const { return m_db != nullptr; }
    QString lastError() const { return m_lastError; }
    void clearLastError() { m_lastError.clear(); }
    // Rows changed by the last INSERT / UPDATE / DELETE.
    int changes() const { return m_changes; }
    sqlite3 *db() const { return m_db; }
    // How long a statement waits for a lock another connection holds (default 5000 ms).
    void setBusyTimeoutMs(int ms);

    // ---- tables ---------------------------------------------------------------------------
    // Creates the class's table when missing, else adds the columns it lacks (in one
    // transaction: all or none). False, with lastError(), when a statement failed.
    bool createOrAlterTable(const RecordClass &cls);
    bool createTableByClass(const RecordClass &cls);
    bool isExistsTable(const QString &tableName);
    // Column names, lower-cased; empty when the table is missing.
    QStringList tableColumns(const QString &tableName);
    bool dropExistsTable(const QString &tableName);

    // ---- records --------------------------------------------------------------------------
    // Inserts the stored fields that have a value.
    bool insert(const BaseBean &record);
    bool insert(const QString &tableName, const QVariantMap &values);
    // Updates every stored field but the id on the row with the record's id (absent values
    // become NULL). False when the statement failed or no row has that id.
    bool update(const BaseBean &record);
    // Sets the columns of the map on the rows that meet the condition; the map's values are
    // bound first, then `params`. True when the statement ran (even when it changed no row).
    bool update(const QString &tableName, const QVariantMap &values, const QString &where,
                const QVariantList &params = {});
    bool deleteTab(const QString &tableName, const QString &where, const QVariantList &params = {});
    bool deleteObj(const BaseBean &record);
    bool execSQL(const QString &sql, const QVariantList &params = {});

    // "SELECT <columns> FROM <table> [WHERE ..] [ORDER BY ..] [LIMIT offset, count]" (the limit
    // only when count > 0). Each row maps the column's name to its value; NULL columns are left
    // out. Values: text QString, integer qlonglong, real double, blob QByteArray.
    QList<QVariantMap> query(const QString &columns, const QString &tableName, const QString &where = {},
                             const QString &order = {}, const QVariantList &params = {}, int offset = 0,
                             int count = 0);
    // The rows as records of the class; list fields are never read back (they stay empty).
    BeanList queryObj(const RecordClass &cls, const QString &where = {}, const QString &order = {},
                      const QVariantList &params = {}, int offset = 0, int count = 0);
    // Reads only the columns of the named stored fields (storage names; names the class does not
    // store are refused) of the matching rows of the class's table: `row` gets each row's values
    // as texts in the order named, the text of the value queryObj would set on the field (a null
    // string when not set). False, with lastError(), when the statement failed.
    bool queryTextColumns(const RecordClass &cls, const QStringList &storageNames, const QString &where,
                          const QString &order, const QVariantList &params,
                          const std::function<void(const QStringList &texts)> &row);
    // The SELECT of named columns checked and written once, for a query run again and again.
    struct TextColumns
    {
        QString select; // "SELECT A, B FROM TABLE"; empty when refused
        QList<FieldKind> kinds;
        QString error;
    };
    static TextColumns textColumns(const RecordClass &cls, const QStringList &storageNames);
    bool queryTextColumns(const TextColumns &columns, const QString &where, const QString &order,
                          const QVariantList &params,
                          const std::function<void(const QStringList &texts)> &row);

    // Runs fn inside BEGIN IMMEDIATE .. COMMIT; rolls back when fn gives false or a statement
    // of the transaction itself fails.
    bool transaction(const std::function<bool()> &fn);

    // ---- schema helpers -------------------------------------------------------------------
    // Storage name -> column type of every stored field of the class and its bases, in order.
    static QList<QPair<QString, QString>> columnsOf(const RecordClass &cls);
    // "TEXT" (text, flags, lists, records), "FLOAT" (numbers).
    static QString getColTypeName(FieldKind kind);
    // A plain SQL identifier: a letter or "_" then letters, digits and "_".
    static bool isPlainIdentifier(const QString &name);

private:
    DbHelper();
    ~DbHelper();
    DbHelper(const DbHelper &) = delete;
    DbHelper &operator=(const DbHelper &) = delete;

    bool open();
    void close();
    bool fail(const QString &message);
    bool run(const QString &sql, const QVariantList &params);
    QList<QVariantMap> select(const QString &sql, const QVariantList &params, bool upperCaseKeys);
    // The rows of a SELECT as records of the class, columns matched to stored fields by name.
    BeanList selectRecords(const RecordClass &cls, const QString &sql, const QVariantList &params);
    // Steps the statement, handing each row to fn; false (with lastError) when it failed.
    bool stepRows(const QString &sql, const QVariantList &params,
                  const std::function<void(sqlite3_stmt *)> &fn);
    // A prepared statement for the text, kept for reuse (reset and unbound when handed out).
    sqlite3_stmt *prepared(const QString &sql);
    void finalizeAll();

    sqlite3 *m_db = nullptr;
    QString m_lastError;
    QString m_openError;
    int m_changes = 0;
    QHash<QString, sqlite3_stmt *> m_statements;
};
