#include "CarDBControl.h"

#include "BeanDao.h"
#include "DbHelper.h"
#include "ImageDBControl.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace {

// Rows the service accepted whose "sent" mark could not be stored either: kept out of every
// list and send for the life of the process.
QSet<QString> &acceptedInMemory()
{
    static QSet<QString> ids;
    return ids;
}

BeanDao *outboxDao()
{
    return BeanDao::getDao<CarMoreDeatilBean>();
}

CarMoreDeatilBeanPtr loadRow(const QString &rowId, bool includeSent)
{
    if (rowId.isEmpty())
        return {};
    BeanDao *dao = outboxDao();
    if (!dao)
        return {};
    const auto row = dao->findById<CarMoreDeatilBean>(rowId);
    if (!row)
        return {};
    if (!includeSent && (row->submitType() == CarDBControl::Sent || acceptedInMemory().contains(rowId)))
        return {};
    // List fields are never read back from their columns: all four leave empty.
    for (int slot : {CarMoreDeatilBean::PicOBJList_slot(), CarMoreDeatilBean::BasicSetOBJList_slot(),
                     CarDeatilBean::PicList_slot(), CarDeatilBean::BasicSet_slot()})
        row->setValueAt(slot, QVariant());
    return row;
}

// One UPDATE of SUBMITTYPE on the user's row with that id, under an extra condition; true when
// it changed the row.
bool setSubmitTypeWhere(const QString &rowId, const QString &submitType, const QString &extra,
                        const QVariantList &extraParams)
{
    if (rowId.isEmpty())
        return false;
    BeanDao *dao = outboxDao();
    if (!dao)
        return false;
    QString where = QStringLiteral("ID = ?");
    QVariantList params{rowId};
    if (!extra.isEmpty()) {
        where += QStringLiteral(" AND ") + extra;
        params.append(extraParams);
    }
    if (!dao->update({{QStringLiteral("SUBMITTYPE"), submitType}}, where, params))
        return false;
    return DbHelper::instance().changes() > 0;
}

} // namespace

CarDBControl *CarDBControl::sharedCarDBControl()
{
    static CarDBControl instance;
    return &instance;
}

bool CarDBControl::SaveCarBeanToDb(const CarMoreDeatilBeanPtr &record)
{
    if (!record)
        return false;
    BeanDao *dao = outboxDao();
    return dao && dao->save(*record);
}

CarMoreDeatilBeanPtr CarDBControl::getCarBeanFromDb(const QString &rowId)
{
    return loadRow(rowId, false);
}

bool CarDBControl::deleteCarFromDb(const QString &rowId)
{
    BeanDao *dao = outboxDao();
    if (!dao)
        return false;
    const CarMoreDeatilBeanPtr row = loadRow(rowId, true);
    if (!row)
        return DbHelper::instance().lastError().isEmpty(); // nothing stored: nothing to delete
    // The row goes first: a row that stays never names photos that are gone.
    if (!dao->deleteById(rowId))
        return false;
    acceptedInMemory().remove(rowId);
    ImageDBControl *photos = ImageDBControl::sharedImageDBControl();
    for (const QString &file : CarMoreDeatilBean::photoEntries(row->PictureFilePathStr())) {
        if (!file.isEmpty())
            photos->deletePicByFileName(file);
    }
    return true;
}

QList<CarListBeanPtr> CarDBControl::listWithTypes(int statusType, const QString &submitType)
{
    BeanDao *dao = outboxDao();
    if (!dao)
        return {};
    const BeanList found = dao->find(QStringLiteral("SUBMITTYPE = ? AND STATUSTYPE = ?"),
                                     QStringLiteral("rowid"), {submitType, QString::number(statusType)});
    QList<CarMoreDeatilBeanPtr> stored;
    for (const auto &row : beanListCast<CarMoreDeatilBean>(found)) {
        if (!acceptedInMemory().contains(row->id()))
            stored.append(row);
    }
    return newCarBeanToCarListBean(stored);
}

QList<CarListBeanPtr> CarDBControl::getUnSubmitCarListWithType(int statusType)
{
    return listWithTypes(statusType, NotSubmitted);
}

QList<CarListBeanPtr> CarDBControl::getWaitingCarListWithType(int statusType)
{
    return listWithTypes(statusType, Waiting);
}

QList<CarListBeanPtr> CarDBControl::getSubmitingCarListWithType(int statusType)
{
    return listWithTypes(statusType, Sending);
}

QList<CarListBeanPtr> CarDBControl::getSubmitFailCarListWithType(int statusType)
{
    return listWithTypes(statusType, Failed);
}

QList<CarListBeanPtr> CarDBControl::newCarBeanToCarListBean(const QList<CarMoreDeatilBeanPtr> &stored)
{
    QList<CarListBeanPtr> rows;
    rows.reserve(stored.size());
    for (const auto &s : stored) {
        if (s)
            rows.append(CarListBean::initWithNewCarBean(*s));
    }
    return rows;
}

CarMoreDeatilBeanPtr CarDBControl::takeForSending(const QString &rowId)
{
    if (acceptedInMemory().contains(rowId))
        return {};
    if (!setSubmitTypeWhere(rowId, Sending, QStringLiteral("SUBMITTYPE = ?"), {Waiting}))
        return {};
    CarMoreDeatilBeanPtr row = loadRow(rowId, false);
    if (!row) {
        // Taken but unreadable: give it back as failed rather than leave it "being sent".
        markFailed(rowId);
    }
    return row;
}

bool CarDBControl::moveSubmitType(const QString &rowId, const QStringList &from, const QString &to)
{
    if (from.isEmpty() || acceptedInMemory().contains(rowId))
        return false;
    QStringList marks;
    QVariantList params;
    for (const QString &state : from) {
        marks.append(QStringLiteral("?"));
        params.append(state);
    }
    return setSubmitTypeWhere(rowId, to,
                              QStringLiteral("SUBMITTYPE IN (%1)").arg(marks.join(QLatin1Char(','))), params);
}

bool CarDBControl::markFailed(const QString &rowId)
{
    if (acceptedInMemory().contains(rowId))
        return false;
    return setSubmitTypeWhere(rowId, Failed, QStringLiteral("(SUBMITTYPE IS NULL OR SUBMITTYPE <> ?)"),
                              {Sent});
}

bool CarDBControl::finishAccepted(const QString &rowId)
{
    if (rowId.isEmpty())
        return true;
    // First the durable "sent" mark, so that whatever happens next the row is never sent again.
    const bool marked = setSubmitTypeWhere(rowId, Sent, QString(), {});
    if (!marked && !DbHelper::instance().lastError().isEmpty())
        acceptedInMemory().insert(rowId);
    if (deleteCarFromDb(rowId))
        return true;
    qCWarning(lcDb).noquote() << "a sent listing's outbox row could not be deleted; retried later:"
                              << DbHelper::instance().lastError();
    if (!marked)
        acceptedInMemory().insert(rowId);
    return false;
}

bool CarDBControl::markRowsFailedAtStartUp()
{
    BeanDao *dao = outboxDao();
    if (!dao)
        return false;
    const bool ok = dao->update({{QStringLiteral("SUBMITTYPE"), Failed}},
                                QStringLiteral("SUBMITTYPE IS NULL OR SUBMITTYPE <> ?"), {Sent});
    retryCleanUp();
    return ok;
}

int CarDBControl::retryCleanUp()
{
    BeanDao *dao = outboxDao();
    if (!dao)
        return int(acceptedInMemory().size());
    QSet<QString> ids = acceptedInMemory();
    for (const QVariantMap &row :
         dao->select(QStringLiteral("ID"), QStringLiteral("SUBMITTYPE = ?"), QString(), {Sent}))
        ids.insert(row.value(QStringLiteral("ID")).toString());
    int left = 0;
    for (const QString &id : std::as_const(ids)) {
        if (!deleteCarFromDb(id))
            ++left;
    }
    return left;
}
