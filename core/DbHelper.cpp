/*
 * Wraps one SQLite connection to the outbox database. There is one process-wide instance, made on
 * first use under a recursive mutex, plus a cache of prepared statements keyed by their SQL text.
 * Helpers turn record classes into tables and records into rows and back. Each operation reports
 * success by its return value and keeps the reason in m_lastError: fail sets and logs it, and
 * success clears it. run steps statements whose rows are not needed, select and stepRows walk
 * result rows, and transaction wraps a callback in BEGIN IMMEDIATE and COMMIT. Table and column
 * names must pass isPlainIdentifier before they are pasted into SQL; record and map values are
 * bound as parameters.
 */
#include "DbHelper.h"

#include "BaseBean.h"
#include "platform/Folders.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSet>

#include <sqlite3.h>

// The one category for both SQLite's own log lines and the messages of fail.
Q_LOGGING_CATEGORY(lcDb, "morvaline.db")

namespace {

// Made in instance() and deleted in closeInstance(); both hold lock() while they touch it.
DbHelper *g_instance = nullptr;

void sqliteLog(void *, int code, const char *message)
{
    // The statements carry no values (all bound), so the log never shows a record's content.
    qCWarning(lcDb, "sqlite (%d): %s", code, message);
}

void installSqliteLog()
{
    // A function-local static is set up once per process, even with concurrent first callers, so
    // the log hook is installed at most once.
    static const bool done = [] {
        // Only possible before SQLite initialises; when another part of the process was first,
        // our own error reports (lastError) still say what failed.
        sqlite3_config(SQLITE_CONFIG_LOG, sqliteLog, nullptr);
        return true;
    }();
    Q_UNUSED(done);
}

// A statement borrowed from the connection's cache: reset and unbound when it goes out of scope.
class Statement
{
public:
    // The statement belongs to the cache in m_statements; this wrapper never finalizes it, it only
    // returns it to a reusable state.
    explicit Statement(sqlite3_stmt *stmt) : m_stmt(stmt) { }
    ~Statement()
    {
        if (m_stmt) {
            // Reset rewinds the statement so the next borrower can step it from the start.
            // Clearing the bindings leaves no value from this call on the cached statement.
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool prepared() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }

    int bind(const QVariantList &params)
    {
        // The count must match exactly. Example: "ID = ?" given two values returns SQLITE_RANGE
        // before anything is bound.
        const int expected = sqlite3_bind_parameter_count(m_stmt);
        if (expected != params.size())
            return SQLITE_RANGE;
        for (int i = 0; i < params.size(); ++i) {
            const int rc = bindOne(i + 1, params.at(i));
            if (rc != SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

private:
    int bindOne(int index, const QVariant &v)
    {
        // Both an invalid and a null QVariant are bound as SQL NULL.
        if (!v.isValid() || v.isNull())
            return sqlite3_bind_null(m_stmt, index);
        switch (v.typeId()) {
        case QMetaType::Bool:
            return sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        // Unsigned long types are bound as doubles, as are float and double.
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(m_stmt, index, v.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local
            // QByteArray is gone when this returns.
            return sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_TRANSIENT);
        }
        default: {
            // Any other type, QString included, is bound as the UTF-8 text from toString.
            const QByteArray text = v.toString().toUtf8();
            return sqlite3_bind_text64(m_stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }

    sqlite3_stmt *m_stmt = nullptr;
};

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(stmt, i);
        const int size = sqlite3_column_bytes(stmt, i);
        // An empty blob gives null data with size 0, which becomes an empty QByteArray.
        return QVariant(QByteArray(static_cast<const char *>(data), size));
    }
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        const int size = sqlite3_column_bytes(stmt, i);
        return QVariant(QString::fromUtf8(text, size));
    }
    // SQL NULL gives an invalid QVariant. select and selectRecords skip it, so a NULL column is
    // missing from a row map and leaves a record field unset.
    default:
        return QVariant();
    }
}

// The value a stored field is written as.
QVariant storedValue(const FieldInfo &field, const QVariant &value)
{
    // A null value stays NULL. insert then leaves the column out, while update writes NULL.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.kind) {
    case FieldKind::Text:
        return QVariant(value.toString());
    case FieldKind::Number: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // A Number value that does not convert is stored as NULL. Example: "12.5" stores 12.5,
        // "abc" stores NULL.
        return ok ? QVariant(d) : QVariant();
    }
    default:
        // Flags, lists, dictionaries and record lists: their printed text (never read back).
        return QVariant(BaseBean::variantToText(value));
    }
}

// The value a column gives a field of the kind; invalid when the field is not read back.
QVariant fieldValue(FieldKind kind, const QVariant &column)
{
    switch (kind) {
    case FieldKind::Text:
        return QVariant(column.toString());
    case FieldKind::Number: {
        bool ok = false;
        const double d = column.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case FieldKind::Flag: {
        // Any case and surrounding spaces are accepted. Example: " YES " and "True" read as true;
        // "0", "no" and the empty text read as false.
        const QString t = column.toString().trimmed().toLower();
        return QVariant(t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes"));
    }
    // Lists, dictionaries and record lists are written as text but not read back, so such fields
    // stay at their defaults after a load.
    default:
        return QVariant();
    }
}

QString quoted(const QString &identifier)
{
    // Used only on names that have already passed isPlainIdentifier.
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

} // namespace

// ---------------------------------------------------------------------------------------------

DbHelper &DbHelper::instance()
{
    // The lock is held through both creation and open, so two threads cannot both create an
    // instance. A failed open still leaves the instance in place; later calls then fail with
    // m_openError.
    const QMutexLocker locked(&lock());
    if (!g_instance) {
        g_instance = new DbHelper();
        g_instance->open();
    }
    return *g_instance;
}

QRecursiveMutex &DbHelper::lock()
{
    // Recursive, so a thread that already holds the lock can take it again.
    static QRecursiveMutex mutex;
    return mutex;
}

void DbHelper::closeInstance()
{
    const QMutexLocker locked(&lock());
    // The destructor closes the connection; the next instance() call makes and opens a fresh one.
    delete g_instance;
    g_instance = nullptr;
}

QString DbHelper::databasePath()
{
    return Folders::documentsPath() + QLatin1Char('/') + QLatin1String(FileName);
}

DbHelper::DbHelper() = default;

DbHelper::~DbHelper()
{
    close();
}

bool DbHelper::open()
{
    installSqliteLog();
    const QString path = databasePath();
    const QByteArray file = path.toUtf8();
    sqlite3 *db = nullptr;
    // FULLMUTEX opens the connection in SQLite's serialized mode, so SQLite itself serializes the
    // use of this handle across threads.
    int rc = sqlite3_open_v2(file.constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_openError = QStringLiteral("cannot open the outbox database %1: %2")
                          .arg(path, db ? QString::fromUtf8(sqlite3_errmsg(db))
                                        : QString::fromUtf8(sqlite3_errstr(rc)));
        // A failed open can still hand back a handle that must be closed; closing a null handle
        // does nothing.
        sqlite3_close(db);
        return fail(m_openError);
    }
    // Return codes then carry SQLite's extended detail rather than only the primary code.
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 5 seconds on a locked database before a call fails busy; setBusyTimeoutMs
    // changes this wait.
    sqlite3_busy_timeout(db, 5000);
    m_db = db;

    // WAL keeps a committed transaction whole when the process is killed; FULL syncs every commit.
    const QList<QVariantMap> mode = select(QStringLiteral("PRAGMA journal_mode=WAL"), {}, false);
    const QString journal =
        mode.isEmpty() ? QString() : mode.first().value(QStringLiteral("journal_mode")).toString();
    if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0 ||
        !run(QStringLiteral("PRAGMA synchronous=FULL"), {})) {
        m_openError = QStringLiteral("cannot set up the outbox database %1: %2")
                          .arg(path, m_lastError.isEmpty() ? QStringLiteral("no WAL journal") : m_lastError);
        // close leaves m_db null, so every later call reports m_openError.
        close();
        return fail(m_openError);
    }
    m_openError.clear();
    m_lastError.clear();
    return true;
}

void DbHelper::setBusyTimeoutMs(int ms)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

sqlite3_stmt *DbHelper::prepared(const QString &sql)
{
    if (!m_db)
        return nullptr;
    // The key is the exact SQL text, so texts that differ only in spacing are prepared and cached
    // separately.
    if (sqlite3_stmt *cached = m_statements.value(sql))
        return cached;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // PERSISTENT tells SQLite the statement will be kept and reused.
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // Statements built from record tables repeat; one-off texts (schema changes) are few.
    if (m_statements.size() >= 64)
        finalizeAll();
    m_statements.insert(sql, stmt);
    return stmt;
}

void DbHelper::finalizeAll()
{
    // std::as_const keeps the loop from detaching the hash.
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
}

void DbHelper::close()
{
    finalizeAll();
    if (m_db) {
        // All statements were finalized just before, so close_v2 can release the connection at
        // once.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool DbHelper::fail(const QString &message)
{
    // Always returns false, so callers can write return fail(...).
    m_lastError = message;
    qCWarning(lcDb).noquote() << message;
    return false;
}

bool DbHelper::run(const QString &sql, const QVariantList &params)
{
    // Reset first, so a failed call reports 0 changes.
    m_changes = 0;
    if (!m_db)
        return fail(m_openError.isEmpty() ? QStringLiteral("the outbox database is not open") : m_openError);
    Statement st(prepared(sql));
    if (!st.prepared())
        return fail(
            QStringLiteral("cannot prepare \"%1\": %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
    if (st.bind(params) != SQLITE_OK)
        return fail(QStringLiteral("cannot bind the values of \"%1\": %2")
                        .arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
    int rc;
    do {
        rc = sqlite3_step(st.get());
    } while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE)
        return fail(QStringLiteral("\"%1\" failed: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
    // Counts the rows changed by the last INSERT, UPDATE or DELETE; update(record) uses it to spot
    // an id with no row.
    m_changes = sqlite3_changes(m_db);
    m_lastError.clear();
    return true;
}

QList<QVariantMap> DbHelper::select(const QString &sql, const QVariantList &params, bool upperCaseKeys)
{
    QList<QVariantMap> rows;
    if (!m_db) {
        fail(m_openError.isEmpty() ? QStringLiteral("the outbox database is not open") : m_openError);
        return rows;
    }
    Statement st(prepared(sql));
    if (!st.prepared()) {
        fail(QStringLiteral("cannot prepare \"%1\": %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
        return rows;
    }
    if (st.bind(params) != SQLITE_OK) {
        fail(QStringLiteral("cannot bind the values of \"%1\": %2")
                 .arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
        return rows;
    }
    // The names are read after the first step: a kept statement is prepared again by that step
    // when the table has changed since (a column added).
    int columns = -1;
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        if (columns < 0) {
            columns = sqlite3_column_count(st.get());
            for (int i = 0; i < columns; ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(st.get(), i));
                // With upperCaseKeys, a column "Name" gives the key "NAME".
                names.append(upperCaseKeys ? name.toUpper() : name);
            }
        }
        QVariantMap row;
        for (int i = 0; i < columns; ++i) {
            const QVariant v = columnValue(st.get(), i);
            if (v.isValid())
                row.insert(names.at(i), v);
        }
        rows.append(row);
    }
    if (rc != SQLITE_DONE) {
        fail(QStringLiteral("\"%1\" failed: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
        // When a step fails, rows already read are dropped; the empty list comes with m_lastError
        // set. Callers tell this apart from a real empty result by checking lastError.
        return {};
    }
    m_lastError.clear();
    return rows;
}

bool DbHelper::transaction(const std::function<bool()> &fn)
{
    // IMMEDIATE takes the write lock at the start, so a busy database fails here, after the busy
    // timeout, before fn runs.
    if (!run(QStringLiteral("BEGIN IMMEDIATE"), {}))
        return false;
    if (!fn()) {
        // Running ROLLBACK clears or replaces m_lastError, so the first reason is kept and put
        // back.
        const QString why = m_lastError;
        run(QStringLiteral("ROLLBACK"), {});
        m_lastError = why;
        return false;
    }
    if (!run(QStringLiteral("COMMIT"), {})) {
        const QString why = m_lastError;
        run(QStringLiteral("ROLLBACK"), {});
        m_lastError = why;
        return false;
    }
    return true;
}

// ---- schema ---------------------------------------------------------------------------------

QString DbHelper::getColTypeName(FieldKind kind)
{
    // Only Number gets FLOAT; every other kind is TEXT, which matches storedValue writing text for
    // them.
    switch (kind) {
    case FieldKind::Number:
        return QStringLiteral("FLOAT");
    default:
        return QStringLiteral("TEXT");
    }
}

bool DbHelper::isPlainIdentifier(const QString &name)
{
    // Letters, digits and underscores, not starting with a digit (a trailing line break included:
    // nothing but these characters).
    const auto plain = [](QChar c, bool first) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' ||
               (!first && u >= u'0' && u <= u'9');
    };
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!plain(name.at(i), i == 0))
            return false;
    }
    return true;
}

QList<QPair<QString, QString>> DbHelper::columnsOf(const RecordClass &cls)
{
    QList<QPair<QString, QString>> out;
    for (const FieldInfo &f : cls.storedFields())
        out.append({f.storage, getColTypeName(f.kind)});
    return out;
}

bool DbHelper::isExistsTable(const QString &tableName)
{
    const QList<QVariantMap> rows = select(
        QStringLiteral("select 1 from sqlite_master where type ='table' and name = ?"), {tableName}, false);
    return !rows.isEmpty();
}

QStringList DbHelper::tableColumns(const QString &tableName)
{
    QStringList names;
    if (!isPlainIdentifier(tableName)) {
        fail(QStringLiteral("not a table name: %1").arg(tableName));
        return names;
    }
    if (!m_db) {
        fail(m_openError.isEmpty() ? QStringLiteral("the outbox database is not open") : m_openError);
        return names;
    }
    // Prepared afresh (not kept): the columns are read without stepping.
    const QByteArray sql = QStringLiteral("SELECT * FROM %1 WHERE 1<>1").arg(quoted(tableName)).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("cannot read the columns of %1: %2")
                 .arg(tableName, QString::fromUtf8(sqlite3_errmsg(m_db))));
        sqlite3_finalize(stmt);
        return names;
    }
    const int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < columns; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)).toLower());
    sqlite3_finalize(stmt);
    return names;
}

bool DbHelper::createTableByClass(const RecordClass &cls)
{
    const QString table = BaseBean::tableNameForClass(cls.name());
    if (!isPlainIdentifier(table))
        return fail(QStringLiteral("not a table name: %1").arg(table));
    QString columns;
    for (const auto &[storage, type] : columnsOf(cls)) {
        // The id field is skipped because the fixed ID TEXT PRIMARY KEY column stands for it.
        if (storage == QLatin1String("id"))
            continue;
        if (!isPlainIdentifier(storage))
            return fail(QStringLiteral("not a column name: %1").arg(storage));
        // Example: fields a (Text) and b (Number) give "CREATE TABLE IF NOT EXISTS T (ID TEXT
        // PRIMARY KEY NOT NULL , A TEXT, B FLOAT)".
        columns += QStringLiteral(", %1 %2").arg(storage.toUpper(), type);
    }
    return run(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID TEXT PRIMARY KEY NOT NULL %2)").arg(table, columns),
        {});
}

bool DbHelper::createOrAlterTable(const RecordClass &cls)
{
    const QString table = BaseBean::tableNameForClass(cls.name());
    if (!isPlainIdentifier(table))
        return fail(QStringLiteral("not a table name: %1").arg(table));
    if (!m_db)
        return fail(m_openError.isEmpty() ? QStringLiteral("the outbox database is not open") : m_openError);
    const bool exists = isExistsTable(table);
    // Tells a table that does not exist apart from a lookup that failed.
    if (!m_lastError.isEmpty())
        return false;
    if (!exists)
        return createTableByClass(cls);

    const QStringList present = tableColumns(table);
    // An existing table has at least its ID column, so an empty list means reading the columns
    // failed.
    if (present.isEmpty())
        return false;
    const QSet<QString> have(present.cbegin(), present.cend());
    QList<QPair<QString, QString>> missing;
    for (const auto &column : columnsOf(cls)) {
        // The comparison is in lower case, so the id field matches the ID column and is never
        // added.
        if (!have.contains(column.first.toLower()))
            missing.append(column);
    }
    if (missing.isEmpty())
        return true;
    // All missing columns are added in one transaction: if one ALTER fails, none of them stays
    // added.
    return transaction([&] {
        for (const auto &[storage, type] : missing) {
            if (!isPlainIdentifier(storage))
                return fail(QStringLiteral("not a column name: %1").arg(storage));
            if (!run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;").arg(table, storage.toUpper(), type),
                     {}))
                return false;
        }
        return true;
    });
}

bool DbHelper::dropExistsTable(const QString &tableName)
{
    if (!isPlainIdentifier(tableName))
        return fail(QStringLiteral("not a table name: %1").arg(tableName));
    if (!isExistsTable(tableName))
        return m_lastError.isEmpty();
    return run(QStringLiteral("drop table %1").arg(tableName), {});
}

// ---- records --------------------------------------------------------------------------------

bool DbHelper::insert(const BaseBean &record)
{
    QVariantMap values;
    QStringList names;
    QVariantList params;
    for (const FieldInfo &f : record.recordClass().storedFields()) {
        const QVariant v = storedValue(f, record.valueAt(f.slot));
        // Unset fields are left out, so their columns take their default (NULL). update, by
        // contrast, writes every field.
        if (!v.isValid())
            continue;
        names.append(f.storage.toUpper());
        params.append(v);
    }
    const QString table = record.tableName();
    if (!isPlainIdentifier(table))
        return fail(QStringLiteral("not a table name: %1").arg(table));
    for (const QString &n : names) {
        // Names are checked before any SQL text is built from them.
        if (!isPlainIdentifier(n))
            return fail(QStringLiteral("not a column name: %1").arg(n));
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    return run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               params);
}

bool DbHelper::insert(const QString &tableName, const QVariantMap &values)
{
    if (!isPlainIdentifier(tableName))
        return fail(QStringLiteral("not a table name: %1").arg(tableName));
    if (values.isEmpty())
        return fail(QStringLiteral("nothing to insert into %1").arg(tableName));
    QStringList names, marks;
    QVariantList params;
    // A QVariantMap iterates in key order, and names, marks and params are appended together, so
    // each column pairs with its own value.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!isPlainIdentifier(it.key()))
            return fail(QStringLiteral("not a column name: %1").arg(it.key()));
        names.append(it.key());
        marks.append(QStringLiteral("?"));
        params.append(it.value());
    }
    return run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(tableName, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               params);
}

bool DbHelper::update(const BaseBean &record)
{
    const QString table = record.tableName();
    if (!isPlainIdentifier(table))
        return fail(QStringLiteral("not a table name: %1").arg(table));
    // Without an id the WHERE ID = ? could match nothing, so such a record is refused up front.
    if (record.id().isEmpty())
        return fail(QStringLiteral("cannot update a record without an id"));
    QStringList sets;
    QVariantList params;
    for (const FieldInfo &f : record.recordClass().storedFields()) {
        if (f.storage == QLatin1String("id"))
            continue;
        const QString column = f.storage.toUpper();
        if (!isPlainIdentifier(column))
            return fail(QStringLiteral("not a column name: %1").arg(column));
        sets.append(column + QStringLiteral(" = ?"));
        // Every field is written, nulls included, so a cleared field becomes NULL in the row.
        params.append(storedValue(f, record.valueAt(f.slot)));
    }
    // The id is bound last, which matches the final "?" in WHERE ID = ?.
    params.append(record.id());
    if (!run(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(table, sets.join(QStringLiteral(", "))),
             params))
        return false;
    // An update that matched no row is a failure, even though the statement itself ran.
    if (m_changes == 0)
        return fail(QStringLiteral("no row of %1 has the id to update").arg(table));
    return true;
}

bool DbHelper::update(const QString &tableName, const QVariantMap &values, const QString &where,
                      const QVariantList &params)
{
    if (!isPlainIdentifier(tableName))
        return fail(QStringLiteral("not a table name: %1").arg(tableName));
    if (values.isEmpty())
        return fail(QStringLiteral("nothing to update in %1").arg(tableName));
    QStringList sets;
    QVariantList all;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!isPlainIdentifier(it.key()))
            return fail(QStringLiteral("not a column name: %1").arg(it.key()));
        sets.append(it.key() + QStringLiteral(" = ?"));
        all.append(it.value());
    }
    // The where clause's values follow the SET values, so its "?" marks must come after them.
    // Example: {A:1}, "ID = ?", {"x"} gives "UPDATE T SET A = ? WHERE ID = ?" bound to 1 and "x".
    all.append(params);
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(tableName, sets.join(QStringLiteral(", ")));
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return run(sql, all);
}

bool DbHelper::deleteTab(const QString &tableName, const QString &where, const QVariantList &params)
{
    if (!isPlainIdentifier(tableName))
        return fail(QStringLiteral("not a table name: %1").arg(tableName));
    QString sql = QStringLiteral("DELETE FROM %1").arg(tableName);
    // An empty where deletes every row of the table.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return run(sql, params);
}

bool DbHelper::deleteObj(const BaseBean &record)
{
    return deleteTab(record.tableName(), QStringLiteral("ID = ?"), {record.id()});
}

bool DbHelper::execSQL(const QString &sql, const QVariantList &params)
{
    return run(sql, params);
}

QList<QVariantMap> DbHelper::query(const QString &columns, const QString &tableName, const QString &where,
                                   const QString &order, const QVariantList &params, int offset, int count)
{
    if (!isPlainIdentifier(tableName)) {
        fail(QStringLiteral("not a table name: %1").arg(tableName));
        return {};
    }
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + tableName;
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!order.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    // A count of 0 means no limit. Example: offset 20 with count 10 gives "LIMIT 20, 10", which is
    // rows 21 to 30.
    if (count != 0)
        sql += QStringLiteral(" LIMIT %1, %2").arg(offset).arg(count);
    return select(sql, params, false);
}

BeanList DbHelper::queryObj(const RecordClass &cls, const QString &where, const QString &order,
                            const QVariantList &params, int offset, int count)
{
    const QString table = BaseBean::tableNameForClass(cls.name());
    if (!isPlainIdentifier(table)) {
        fail(QStringLiteral("not a table name: %1").arg(table));
        return {};
    }
    QString sql = QStringLiteral("SELECT * FROM ") + table;
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!order.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    if (count != 0)
        sql += QStringLiteral(" LIMIT %1, %2").arg(offset).arg(count);
    return selectRecords(cls, sql, params);
}

DbHelper::TextColumns DbHelper::textColumns(const RecordClass &cls, const QStringList &storageNames)
{
    TextColumns columns;
    const QString table = BaseBean::tableNameForClass(cls.name());
    if (!isPlainIdentifier(table)) {
        columns.error = QStringLiteral("not a table name: %1").arg(table);
        return columns;
    }
    QStringList names;
    for (const QString &name : storageNames) {
        const int slot = cls.slotOfStorage(name);
        // An unknown field or a name that is not plain leaves select empty and kinds cleared, so
        // queryTextColumns then fails with this error.
        if (slot < 0 || !isPlainIdentifier(name)) {
            columns.error = QStringLiteral("not a stored field of %1: %2").arg(cls.name(), name);
            columns.kinds.clear();
            return columns;
        }
        names.append(name.toUpper());
        columns.kinds.append(cls.storedFields().at(slot).kind);
    }
    columns.select =
        QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
    return columns;
}

bool DbHelper::queryTextColumns(const RecordClass &cls, const QStringList &storageNames, const QString &where,
                                const QString &order, const QVariantList &params,
                                const std::function<void(const QStringList &texts)> &row)
{
    return queryTextColumns(textColumns(cls, storageNames), where, order, params, row);
}

bool DbHelper::queryTextColumns(const TextColumns &columns, const QString &where, const QString &order,
                                const QVariantList &params,
                                const std::function<void(const QStringList &texts)> &row)
{
    if (columns.select.isEmpty())
        return fail(columns.error);
    QString sql = columns.select;
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!order.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    const QList<FieldKind> &kinds = columns.kinds;
    // One list is reused for every row and each entry is overwritten per row, so the row callback
    // must copy anything it keeps.
    QStringList texts(kinds.size());
    return stepRows(sql, params, [&](sqlite3_stmt *stmt) {
        for (int i = 0; i < kinds.size(); ++i) {
            if (kinds.at(i) == FieldKind::Text && sqlite3_column_type(stmt, i) == SQLITE_TEXT) {
                // A text field stored as text: its text as it is, without the value in between.
                texts[i] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                             sqlite3_column_bytes(stmt, i));
                continue;
            }
            const QVariant column = columnValue(stmt, i);
            // NULL gives a null text. A Number column gives its number as text, e.g. 12.5 gives
            // "12.5". Kinds that are not read back give the empty text.
            texts[i] = column.isValid() ? fieldValue(kinds.at(i), column).toString() : QString();
        }
        row(texts);
    });
}

bool DbHelper::stepRows(const QString &sql, const QVariantList &params,
                        const std::function<void(sqlite3_stmt *)> &fn)
{
    if (!m_db)
        return fail(m_openError.isEmpty() ? QStringLiteral("the outbox database is not open") : m_openError);
    Statement st(prepared(sql));
    if (!st.prepared())
        return fail(
            QStringLiteral("cannot prepare \"%1\": %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
    if (st.bind(params) != SQLITE_OK)
        return fail(QStringLiteral("cannot bind the values of \"%1\": %2")
                        .arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
    int rc;
    // fn sees the statement only while it is on the current row; the statement is reset when this
    // returns.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        fn(st.get());
    if (rc != SQLITE_DONE)
        return fail(QStringLiteral("\"%1\" failed: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
    m_lastError.clear();
    return true;
}

BeanList DbHelper::selectRecords(const RecordClass &cls, const QString &sql, const QVariantList &params)
{
    // Each column's stored fields, found once per statement after its first step (a kept
    // statement is prepared again by that step when the table has changed since). Column names
    // are matched without regard to case, as SQLite matches them.
    struct Target
    {
        int column;
        int slot;
        FieldKind kind;
    };
    QList<Target> targets;
    bool mapped = false;
    BeanList records;
    const bool ok = stepRows(sql, params, [&](sqlite3_stmt *stmt) {
        // With no rows the mapping is never built and the list stays empty.
        if (!mapped) {
            mapped = true;
            QHash<QString, int> columnOfName;
            const int columns = sqlite3_column_count(stmt);
            for (int i = 0; i < columns; ++i)
                columnOfName.insert(QString::fromUtf8(sqlite3_column_name(stmt, i)).toUpper(), i);
            for (const FieldInfo &f : cls.storedFields()) {
                const auto it = columnOfName.constFind(f.storage.toUpper());
                // Columns with no matching field are ignored, and fields with no column keep the
                // values cls.create() gave them.
                if (it != columnOfName.cend())
                    targets.append({*it, f.slot, f.kind});
            }
        }
        BeanPtr record = cls.create();
        for (const Target &t : std::as_const(targets)) {
            const QVariant column = columnValue(stmt, t.column);
            if (!column.isValid())
                continue;
            const QVariant v = fieldValue(t.kind, column);
            // Example: a Number field whose column holds "abc" converts to an invalid value, so
            // the field is left unset.
            if (v.isValid())
                record->setValueAt(t.slot, v);
        }
        records.append(std::move(record));
    });
    // If a step fails, the records read so far are dropped.
    return ok ? records : BeanList();
}
