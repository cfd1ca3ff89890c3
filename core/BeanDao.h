#pragma once

#include "BaseBean.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// ---------------------------------------------------------------------------------------------
// The data-access object of one record class over DbHelper. It gives new records their id and
// owner and limits every read, delete and update-with-values to the signed-in user's rows
// (UserId of the stored UserContent, read anew at every call).
//
// With no signed-in user these match NO row (a query, an update and a delete all see nothing),
// so one dealer never reads or changes another's listings. The one exception is the end of an
// operation started for a user who is no longer signed in (a send whose reply comes after
// another dealer signed in): it acts for that user (ActingFor), on that user's rows only.
//
// Conditions are SQL text with "?" placeholders; their values go in `params` and are bound.
//
//     BeanDao *dao = BeanDao::getDao<CarMoreDeatilBean>();
//     if (!dao) { qWarning() << DbHelper::instance().lastError(); return; }
//     BeanList waiting = dao->find(QStringLiteral("SUBMITTYPE = ?"), {}, {QStringLiteral("2")});
// ---------------------------------------------------------------------------------------------
class BeanDao
{
public:
    // The class's DAO, made on first use (its table created or extended then) and cached for the
    // process. nullptr when the table could not be made: DbHelper::instance().lastError() says
    // why, and the next call tries again.
    static BeanDao *getDao(const RecordClass &cls);
    template<class T>
    static BeanDao *getDao()
    {
        return getDao(T::staticRecordClass());
    }
    // Forgets every DAO (OutboxStore::shutdown, before the database closes).
    static void clearCache();

    const RecordClass &beanClass() const { return *m_class; }
    QString tableName() const { return m_tableName; }

    bool createTable();
    BeanPtr createBean() const;

    // A record with an id updates the row with that id (false when no row has it). A record
    // without one gets a fresh id (32 upper-case hex digits) and, when it has none, the
    // signed-in user as owner, and is inserted; without any owner the save fails. A failed
    // insert leaves the record without an id.
    bool save(BaseBean &record);
    bool save(const BeanPtr &record) { return record && save(*record); }

    bool update(const QVariantMap &values, const QString &where) { return update(values, where, {}); }
    bool update(const QVariantMap &values, const QString &where, const QVariantList &params);

    BeanList find(const QString &where) { return find(where, {}, {}); }
    BeanList find(const QString &where, const QVariantList &params) { return find(where, {}, params); }
    BeanList find(const QString &where, const QString &order, const QVariantList &params, int offset = 0,
                  int count = 0);
    BeanList findAll() { return find(QString()); }
    BeanPtr findUnique(const QString &where) { return findUnique(where, {}); }
    BeanPtr findUnique(const QString &where, const QVariantList &params);
    BeanPtr findById(const QString &id);
    template<class T>
    QSharedPointer<T> findById(const QString &id)
    {
        return findById(id).template dynamicCast<T>();
    }

    bool deleteById(const QString &id);
    bool deleteByWhere(const QString &where, const QVariantList &params = {});
    // Every row of the user.
    bool clearTable() { return deleteByWhere(QString()); }
    // The deletion mark set on every row of the user.
    bool clearTableByDr();

    // Number of matching rows of the user; -1 when the query failed.
    int count(const QString &where, const QVariantList &params = {});
    // Raw rows of the given columns of the user.
    QList<QVariantMap> select(const QString &columns, const QString &where, const QString &order = {},
                              const QVariantList &params = {}, int offset = 0, int count = 0);
    // Any statement, with bound values; no user filter.
    bool execSQL(const QString &sql, const QVariantList &params = {});

    // The signed-in user's id (the acting user's inside an ActingFor); empty when there is none.
    static QString currentUserId();

    // While it lives, the user rows are limited to on this thread is `userId` instead of the
    // signed-in user (an empty id matches no row): the completion of an operation acts for the
    // user the operation was started for, whoever is signed in when it ends. Scopes nest.
    class ActingFor
    {
    public:
        explicit ActingFor(const QString &userId);
        ~ActingFor();
        Q_DISABLE_COPY_MOVE(ActingFor)

    private:
        std::optional<QString> m_previous;
    };
    // The condition limited to the signed-in user: "USER_ID = ? AND (where)", the user id
    // bound before `params`; a condition that matches nothing when no user is signed in.
    static QPair<QString, QVariantList> addUserWhere(const QString &where, const QVariantList &params = {});

private:
    explicit BeanDao(const RecordClass &cls);

    const RecordClass *m_class;
    BeanPtr m_model;
    QString m_tableName;
};
