#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct sqlite3;

namespace sim {

// The service's own SQLite file: one row per area (its JSON text), per id sequence and per
// photo. Every value is bound; names never become part of a statement's text.
// Not thread-safe by itself: the store calls it under its lock.
class SimDatabase
{
public:
    SimDatabase() = default;
    ~SimDatabase();
    SimDatabase(const SimDatabase &) = delete;
    SimDatabase &operator=(const SimDatabase &) = delete;

    // Opens or creates the file and its tables; false with a message when the file is not a
    // database of this service (or cannot be opened).
    bool open(const QString &fileName, QString *error);
    bool isOpen() const { return m_db != nullptr; }

    QList<QPair<QString, QByteArray>> areas(QString *error) const; // name, JSON text
    QList<QPair<QString, qint64>> sequences(QString *error) const;
    QList<QPair<QString, QByteArray>> photos(QString *error) const; // name, bytes

    bool putArea(const QString &name, const QByteArray &json, QString *error);
    bool putSequence(const QString &name, qint64 value, QString *error);
    bool putPhoto(const QString &name, const QByteArray &bytes, QString *error);

    bool begin(QString *error);
    bool commit(QString *error);

private:
    bool exec(const char *sql, QString *error);
    bool put(const char *sql, const QString &name, const QByteArray *blob, const QByteArray *text,
             const qint64 *number, QString *error);
    QString lastError() const;

    sqlite3 *m_db = nullptr;
};

} // namespace sim
