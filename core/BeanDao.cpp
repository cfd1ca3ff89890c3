/*
 * Keeps one DAO per record class in a process-wide cache guarded by DbHelper's lock, and makes the
 * class's table on first use. Every read, update-with-values and delete passes its condition
 * through addUserWhere, which puts a bound USER_ID test in front of it. currentUserId takes the
 * thread's innermost ActingFor scope first and otherwise reads UserId from the session's stored
 * user content. save gives new records an id and owner and takes both back when the insert fails;
 * execSQL skips the user filter.
 */
#include "BeanDao.h"

#include "DbHelper.h"
#include "EntityHelper.h"
#include "FileManger.h"
#include "Session.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace {
// Keyed by the record class name; the DAOs are owned here and freed only by clearCache.
QHash<QString, BeanDao *> &daoCache()
{
    static QHash<QString, BeanDao *> cache;
    return cache;
}

// The user of the innermost ActingFor of this thread, if any.
thread_local std::optional<QString> t_actingUser;
} // namespace

// Keeps the outer scope's user for the destructor to restore, so nested scopes unwind in order:
// with A then B, ending B makes A current again.
BeanDao::ActingFor::ActingFor(const QString &userId) : m_previous(t_actingUser)
{
    t_actingUser = userId;
}

BeanDao::ActingFor::~ActingFor()
{
    t_actingUser = m_previous;
}

BeanDao::BeanDao(const RecordClass &cls) : m_class(&cls) { }

BeanDao *BeanDao::getDao(const RecordClass &cls)
{
    // Holding the lock across lookup and insert means two threads never build two DAOs for one
    // class.
    const QMutexLocker locked(&DbHelper::lock());
    auto &cache = daoCache();
    if (BeanDao *dao = cache.value(cls.name()))
        return dao;
    // unique_ptr frees the half-built DAO on the failure return and leaves the cache untouched, so
    // a later call tries again.
    std::unique_ptr<BeanDao> dao(new BeanDao(cls));
    dao->m_model = dao->createBean();
    dao->m_model->setId(QString());
    dao->m_tableName = dao->m_model->tableName();
    if (!dao->createTable()) {
        qCWarning(lcDb).noquote() << "the table" << dao->m_tableName
                                  << "could not be made:" << DbHelper::instance().lastError();
        return nullptr;
    }
    BeanDao *made = dao.release();
    cache.insert(cls.name(), made);
    return made;
}

void BeanDao::clearCache()
{
    const QMutexLocker locked(&DbHelper::lock());
    auto &cache = daoCache();
    // DAO pointers handed out before this call point at freed memory afterwards.
    qDeleteAll(cache);
    cache.clear();
}

bool BeanDao::createTable()
{
    return DbHelper::instance().createOrAlterTable(*m_class);
}

BeanPtr BeanDao::createBean() const
{
    return m_class->create();
}

QString BeanDao::currentUserId()
{
    // An ActingFor scope wins over the session even with an empty id, which then matches no row in
    // addUserWhere.
    if (t_actingUser)
        return *t_actingUser;
    // UserContentBean::getDate()->UserId() without making the record: the stored dictionary's
    // "UserId" as the record's field would hold it.
    const QJsonValue stored = Session::userContent();
    if (!stored.isObject())
        return QString();
    const QJsonObject user = stored.toObject();
    const auto it = user.constFind(QLatin1String("UserId"));
    if (it == user.constEnd())
        return QString();
    return BaseBean::variantToText(EntityHelper::convertJsonValue(*it));
}

QPair<QString, QVariantList> BeanDao::addUserWhere(const QString &where, const QVariantList &params)
{
    const QString userId = currentUserId();
    // With no user, the condition is false for every row and no values are bound, so the caller's
    // params are dropped rather than misaligned.
    if (userId.isEmpty())
        return {QStringLiteral("1 = 0"), {}};
    QVariantList bound;
    bound.reserve(params.size() + 1);
    // The user id is bound first because its placeholder comes first: where "A = ?" with {x}
    // becomes "USER_ID = ? AND (A = ?)" bound {uid, x}.
    bound.append(userId);
    bound.append(params);
    if (where.trimmed().isEmpty())
        return {QStringLiteral("USER_ID = ?"), bound};
    // The parentheses stop an OR in the caller's condition from getting round the user test.
    return {QStringLiteral("USER_ID = ? AND (") + where + QLatin1Char(')'), bound};
}

bool BeanDao::save(BaseBean &record)
{
    // inheritsFrom lets a record of a subclass be saved through its base class's DAO.
    if (!record.recordClass().inheritsFrom(*m_class)) {
        qCWarning(lcDb).noquote() << "not saved: a" << record.className() << "is not a" << m_class->name();
        return false;
    }
    // A record with an id updates its row by id, without the user filter that the other writes
    // get.
    if (!record.id().isEmpty())
        return DbHelper::instance().update(record);

    // An owner already set on the record is kept; only a missing one falls back to the current
    // user.
    const QString owner = record.user_id().isEmpty() ? currentUserId() : record.user_id();
    if (owner.isEmpty()) {
        qCWarning(lcDb) << "not saved: no signed-in user to own the row";
        return false;
    }
    const QString previousOwner = record.user_id();
    record.setId(FileManger::genUUID());
    record.setUser_id(owner);
    if (DbHelper::instance().insert(record))
        return true;
    // Restores the id and owner so the record is as it was and a retry takes the insert path
    // again.
    record.setId(QString());
    record.setUser_id(previousOwner);
    return false;
}

bool BeanDao::update(const QVariantMap &values, const QString &where, const QVariantList &params)
{
    const auto [condition, bound] = addUserWhere(where, params);
    return DbHelper::instance().update(m_tableName, values, condition, bound);
}

BeanList BeanDao::find(const QString &where, const QString &order, const QVariantList &params, int offset,
                       int count)
{
    const auto [condition, bound] = addUserWhere(where, params);
    return DbHelper::instance().queryObj(*m_class, condition, order, bound, offset, count);
}

BeanPtr BeanDao::findUnique(const QString &where, const QVariantList &params)
{
    // Limit 1 with no order, so when several rows match, the database picks which one comes back.
    const BeanList found = find(where, QString(), params, 0, 1);
    return found.isEmpty() ? BeanPtr() : found.first();
}

BeanPtr BeanDao::findById(const QString &id)
{
    return findUnique(QStringLiteral("ID = ?"), {id});
}

bool BeanDao::deleteById(const QString &id)
{
    return deleteByWhere(QStringLiteral("ID = ?"), {id});
}

bool BeanDao::deleteByWhere(const QString &where, const QVariantList &params)
{
    const auto [condition, bound] = addUserWhere(where, params);
    return DbHelper::instance().deleteTab(m_tableName, condition, bound);
}

bool BeanDao::clearTableByDr()
{
    // Marks the user's rows with both deletion columns instead of removing them.
    return update({{QStringLiteral("DR"), QStringLiteral("1")}, {QStringLiteral("_DR"), 1.0}}, QString());
}

int BeanDao::count(const QString &where, const QVariantList &params)
{
    const QList<QVariantMap> rows = select(QStringLiteral(" count(*) cnt "), where, QString(), params);
    // count(*) returns one row on success, so an empty result means the query failed.
    if (rows.isEmpty())
        return -1;
    return rows.first().value(QStringLiteral("cnt")).toInt();
}

QList<QVariantMap> BeanDao::select(const QString &columns, const QString &where, const QString &order,
                                   const QVariantList &params, int offset, int count)
{
    const auto [condition, bound] = addUserWhere(where, params);
    return DbHelper::instance().query(columns, m_tableName, condition, order, bound, offset, count);
}

bool BeanDao::execSQL(const QString &sql, const QVariantList &params)
{
    return DbHelper::instance().execSQL(sql, params);
}
