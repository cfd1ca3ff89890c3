#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>

// A typed key-value store of preferences (text, number, flag, list, dictionary), kept as a
// 0600 JSON file in the preferences folder. Changes are written out by synchronize(), and also
// on a later turn of the event loop after each change and when the application quits.
// Values are QJsonValue: an absent key reads as QJsonValue::Undefined.
class UserDefaults
{
    Q_DISABLE_COPY_MOVE(UserDefaults)

public:
    static UserDefaults &standardUserDefaults();

    QJsonValue objectForKey(const QString &key) const;
    bool contains(const QString &key) const;
    QString stringForKey(const QString &key) const; // numbers as decimal text; else null text
    double doubleForKey(const QString &key) const; // texts read as numbers; else 0
    qint64 integerForKey(const QString &key) const;
    bool boolForKey(const QString &key) const; // true, non-zero numbers, "1"/"true"/"yes"
    QJsonArray arrayForKey(const QString &key) const; // empty when not a list
    QJsonObject dictionaryForKey(const QString &key) const; // empty when not a dictionary
    QStringList allKeys() const;
    // Grows with every change of the values (a set, a removal, a reload): a reader that keeps
    // values it read knows when to read them again.
    quint64 generation() const { return m_generation.load(std::memory_order_acquire); }

    // Setting Undefined or Null removes the key.
    void setObject(const QJsonValue &value, const QString &key);
    void setString(const QString &value, const QString &key) { setObject(QJsonValue(value), key); }
    void setDouble(double value, const QString &key) { setObject(QJsonValue(value), key); }
    void setInteger(qint64 value, const QString &key) { setObject(QJsonValue(value), key); }
    void setBool(bool value, const QString &key) { setObject(QJsonValue(value), key); }
    void removeObjectForKey(const QString &key);

    // Writes the store out (safe against a torn write). False when it could not be written;
    // the values stay in memory and the next synchronize tries again.
    bool synchronize();
    QString lastError() const;

    // The file behind the store.
    QString filePath() const;
    // Tests: drop the in-memory state and read the file again.
    void reload();

private:
    UserDefaults();
    void ensureLoaded() const;
    void scheduleSave();

    mutable QMutex m_mutex;
    mutable bool m_loaded = false;
    mutable QJsonObject m_values;
    mutable QString m_path;
    bool m_dirty = false;
    mutable std::atomic<quint64> m_generation{0};
    bool m_saveScheduled = false;
    QString m_lastError;
};
