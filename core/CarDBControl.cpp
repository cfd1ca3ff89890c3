#include "CarDBControl.h"

#include "BeanDao.h"
#include "DbHelper.h"
#include "ImageDBControl.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace {

// Rows the service accepted whose "sent" mark could not be stored either: kept out of every
// list and send for the life of the process.
QSet<QString> &acceptedInMemory()
{
    static QSet<QString> ids;
    return ids;
}

// Rows whose may-have-been-sent mark was set by a send of this process that is still in flight
// and were unmarked before it: a send that surely never reached the service takes that mark
// back. A row marked before its send keeps its mark whatever the send gives, short of the
// service accepting it; a process that ends with the send in flight leaves the mark set.
QSet<QString> &markedByThisSend()
{
    static QSet<QString> ids;
    return ids;
}

// The start-up reset waiting to run before the outbox is next used.
bool &startUpResetDue()
{
    static bool due = false;
    return due;
}

BeanDao *outboxDao()
{
    if (startUpResetDue()) {
        startUpResetDue() = false;
        CarDBControl::markRowsFailedAtStartUp();
    }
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

// The user a stored row belongs to, whoever is signed in: empty when no row has the id; none
// when the outbox could not be read.
std::optional<QString> ownerOfRow(const QString &rowId)
{
    BeanDao *dao = outboxDao();
    if (!dao)
        return std::nullopt;
    DbHelper &db = DbHelper::instance();
    const QList<QVariantMap> rows = db.query(QStringLiteral("USER_ID AS OWNER"), dao->tableName(),
                                             QStringLiteral("ID = ?"), QString(), {rowId}, 0, 1);
    if (!db.lastError().isEmpty())
        return std::nullopt;
    if (rows.isEmpty())
        return QString();
    return BaseBean::variantToText(rows.first().value(QStringLiteral("OWNER")));
}

// Deletes a sent row and its files for the row's own user; true when it is gone.
bool deleteSentRow(const QString &rowId)
{
    const std::optional<QString> owner = ownerOfRow(rowId);
    if (!owner)
        return false;
    if (owner->isEmpty()) {
        acceptedInMemory().remove(rowId); // nothing stored any more
        return true;
    }
    const BeanDao::ActingFor acting(*owner);
    return CarDBControl::deleteCarFromDb(rowId);
}

// One UPDATE of the user's row with that id, under an extra condition; true when it changed the
// row.
bool setColumnsWhere(const QString &rowId, const QVariantMap &values, const QString &extra,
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
    if (!dao->update(values, where, params))
        return false;
    return DbHelper::instance().changes() > 0;
}

bool setSubmitTypeWhere(const QString &rowId, const QString &submitType, const QString &extra,
                        const QVariantList &extraParams)
{
    return setColumnsWhere(rowId, {{QStringLiteral("SUBMITTYPE"), submitType}}, extra, extraParams);
}

const QString kMarkColumn = QStringLiteral("MAYHAVEBEENSENT");

// The stored may-have-been-sent mark: "1", or NULL.
QVariant sendMark(bool mayHaveBeenSent)
{
    return mayHaveBeenSent ? QVariant(QStringLiteral("1")) : QVariant();
}

// The mark a send leaves once it ended without the service accepting it: set when it may have
// reached the service; else taken back only when this send set it, left as it was otherwise (an
// earlier send may have reached the service). Adds the mark's column to `values` when it changes.
void endSendMark(QVariantMap &values, const QString &rowId, bool mayHaveBeenSent)
{
    const bool setByThisSend = markedByThisSend().remove(rowId);
    if (mayHaveBeenSent)
        values.insert(kMarkColumn, sendMark(true));
    else if (setByThisSend)
        values.insert(kMarkColumn, sendMark(false));
}

} // namespace

CarDBControl *CarDBControl::sharedCarDBControl()
{
    static CarDBControl instance;
    return &instance;
}

bool CarDBControl::SaveCarBeanToDb(const CarMoreDeatilBeanPtr &record)
{
    const QMutexLocker locked(&DbHelper::lock());
    if (!record)
        return false;
    BeanDao *dao = outboxDao();
    if (!dao)
        return false;
    // A row whose send may have reached the service keeps its mark through any save of its
    // listing: only the service accepting it or the dealer deleting it forgets it.
    if (record->mayHaveBeenSent() != QLatin1String("1") && !record->id().isEmpty()) {
        const QList<QVariantMap> stored =
            dao->select(kMarkColumn, QStringLiteral("ID = ?"), QString(), {record->id()});
        if (!stored.isEmpty() && stored.first().value(kMarkColumn).toString() == QLatin1String("1"))
            record->setMayHaveBeenSent(QStringLiteral("1"));
    }
    return dao->save(*record);
}

CarMoreDeatilBeanPtr CarDBControl::getCarBeanFromDb(const QString &rowId)
{
    const QMutexLocker locked(&DbHelper::lock());
    return loadRow(rowId, false);
}

bool CarDBControl::deleteCarFromDb(const QString &rowId)
{
    const QMutexLocker locked(&DbHelper::lock());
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
    markedByThisSend().remove(rowId);
    ImageDBControl *photos = ImageDBControl::sharedImageDBControl();
    for (const QString &file : CarMoreDeatilBean::photoEntries(row->PictureFilePathStr())) {
        if (!file.isEmpty())
            photos->deletePicByFileName(file);
    }
    return true;
}

namespace {

// The stored fields a list row is made of (CarListBean::initWithNewCarBean), and the outbox state.
const DbHelper::TextColumns &listRowColumns()
{
    static const DbHelper::TextColumns columns = DbHelper::textColumns(
        CarMoreDeatilBean::staticRecordClass(),
        {QStringLiteral("id"), QStringLiteral("DadiId"), QStringLiteral("CarTitle"),
         QStringLiteral("CarName"), QStringLiteral("SalePrice"), QStringLiteral("LicensedTime"),
         QStringLiteral("DrivingMileage"), QStringLiteral("CarPicName"), QStringLiteral("statusType"),
         QStringLiteral("submitType"), QStringLiteral("mayHaveBeenSent")});
    return columns;
}

} // namespace

QList<CarListBeanPtr> CarDBControl::storedListRows(int statusType, const QStringList &submitTypes,
                                                   bool withSent, bool *sentFound)
{
    const QMutexLocker locked(&DbHelper::lock());
    BeanDao *dao = outboxDao();
    if (!dao || submitTypes.isEmpty())
        return {};
    QString condition;
    QVariantList params;
    if (submitTypes.size() == 1) {
        condition = QStringLiteral("SUBMITTYPE = ? AND STATUSTYPE = ?");
        params = {submitTypes.first(), QString::number(statusType)};
    } else {
        QStringList marks;
        for (const QString &type : submitTypes) {
            marks.append(QStringLiteral("?"));
            params.append(type);
        }
        condition = QStringLiteral("SUBMITTYPE IN (%1) AND STATUSTYPE = ?").arg(marks.join(QLatin1Char(',')));
        params.append(QString::number(statusType));
    }
    if (withSent) {
        condition = QStringLiteral("SUBMITTYPE = ? OR (") + condition + QLatin1Char(')');
        params.prepend(Sent);
    }
    const auto [where, bound] = BeanDao::addUserWhere(condition, params);
    const QSet<QString> &accepted = acceptedInMemory();
    QList<CarListBeanPtr> rows;
    DbHelper::instance().queryTextColumns(
        listRowColumns(), where, QStringLiteral("rowid"), bound, [&](const QStringList &t) {
            CarListBean::StoredFields f{t.at(0), t.at(1), t.at(2), t.at(3), t.at(4), t.at(5),
                                        t.at(6), t.at(7), t.at(8), t.at(9), t.at(10)};
            if (!accepted.isEmpty() && accepted.contains(f.id))
                return;
            if (f.submitType == Sent) {
                if (sentFound)
                    *sentFound = true;
                return;
            }
            rows.append(CarListBean::initWithStoredFields(f));
        });
    return rows;
}

QList<CarListBeanPtr> CarDBControl::getUnSubmitCarListWithType(int statusType)
{
    return storedListRows(statusType, {NotSubmitted});
}

QList<CarListBeanPtr> CarDBControl::getWaitingCarListWithType(int statusType)
{
    return storedListRows(statusType, {Waiting});
}

QList<CarListBeanPtr> CarDBControl::getSubmitingCarListWithType(int statusType)
{
    return storedListRows(statusType, {Sending});
}

QList<CarListBeanPtr> CarDBControl::getSubmitFailCarListWithType(int statusType)
{
    return storedListRows(statusType, {Failed});
}

CarDBControl::OutboxRows CarDBControl::getOutboxRowsWithType(int statusType)
{
    const QMutexLocker locked(&DbHelper::lock());
    // One query reads the rows of the four states and any sent row (of every list state).
    bool sentFound = !acceptedInMemory().isEmpty();
    const QList<CarListBeanPtr> stored =
        storedListRows(statusType, {NotSubmitted, Waiting, Sending, Failed}, true, &sentFound);
    OutboxRows rows;
    for (const CarListBeanPtr &row : stored) {
        const QString type = row->submitType();
        QList<CarListBeanPtr> &group = type == NotSubmitted ? rows.notSubmitted
                                       : type == Waiting    ? rows.waiting
                                       : type == Sending    ? rows.sending
                                                            : rows.failed;
        group.append(row);
    }
    // Sent rows whose clean-up failed earlier get another chance (they are in no list).
    if (sentFound)
        retryCleanUp();
    return rows;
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
    const QMutexLocker locked(&DbHelper::lock());
    if (acceptedInMemory().contains(rowId))
        return {};
    // The mark of an earlier send stays: that send may still have reached the service.
    if (!setSubmitTypeWhere(rowId, Sending, QStringLiteral("SUBMITTYPE = ?"), {Waiting}))
        return {};
    CarMoreDeatilBeanPtr row = loadRow(rowId, false);
    if (!row) {
        // Taken but unreadable: give it back as failed rather than leave it "being sent".
        markFailed(rowId);
    }
    return row;
}

bool CarDBControl::moveSubmitType(const QString &rowId, const QList<OutboxState> &from, OutboxState to)
{
    const QMutexLocker locked(&DbHelper::lock());
    if (from.isEmpty() || acceptedInMemory().contains(rowId))
        return false;
    QStringList marks;
    QVariantList params;
    for (const OutboxState state : from) {
        marks.append(QStringLiteral("?"));
        params.append(OutboxStates::stored(state));
    }
    return setSubmitTypeWhere(rowId, OutboxStates::stored(to),
                              QStringLiteral("SUBMITTYPE IN (%1)").arg(marks.join(QLatin1Char(','))), params);
}

bool CarDBControl::markFailed(const QString &rowId, bool mayHaveBeenSent)
{
    const QMutexLocker locked(&DbHelper::lock());
    if (rowId.isEmpty() || acceptedInMemory().contains(rowId))
        return false;
    // The row's own user's, whoever has signed in since its send began.
    const std::optional<QString> owner = ownerOfRow(rowId);
    if (!owner)
        return false;
    const BeanDao::ActingFor acting(*owner);
    QVariantMap values{{QStringLiteral("SUBMITTYPE"), Failed}};
    endSendMark(values, rowId, mayHaveBeenSent);
    return setColumnsWhere(rowId, values, QStringLiteral("(SUBMITTYPE IS NULL OR SUBMITTYPE <> ?)"), {Sent});
}

bool CarDBControl::returnToWaiting(const QString &rowId)
{
    const QMutexLocker locked(&DbHelper::lock());
    if (acceptedInMemory().contains(rowId))
        return false;
    // Its request never left: a mark this send set is taken back, an earlier one stays.
    QVariantMap values{{QStringLiteral("SUBMITTYPE"), Waiting}};
    endSendMark(values, rowId, false);
    return setColumnsWhere(rowId, values, QStringLiteral("SUBMITTYPE = ?"), {Sending});
}

bool CarDBControl::markHandedOver(const QString &rowId)
{
    const QMutexLocker locked(&DbHelper::lock());
    if (rowId.isEmpty() || acceptedInMemory().contains(rowId))
        return false;
    const std::optional<QString> owner = ownerOfRow(rowId);
    if (!owner)
        return false;
    const BeanDao::ActingFor acting(*owner);
    BeanDao *dao = outboxDao();
    const QList<QVariantMap> stored =
        dao ? dao->select(kMarkColumn, QStringLiteral("ID = ?"), QString(), {rowId}) : QList<QVariantMap>();
    if (stored.isEmpty())
        return false;
    const bool markedBefore = stored.first().value(kMarkColumn).toString() == QLatin1String("1");
    // Whatever its outbox state (the lists' send takes it to "3" first; the editor publishes a
    // failed row as it is), short of sent.
    if (!setColumnsWhere(rowId, {{kMarkColumn, sendMark(true)}},
                         QStringLiteral("(SUBMITTYPE IS NULL OR SUBMITTYPE <> ?)"), {Sent}))
        return false;
    if (!markedBefore)
        markedByThisSend().insert(rowId);
    return true;
}

bool CarDBControl::finishAccepted(const QString &rowId)
{
    const QMutexLocker locked(&DbHelper::lock());
    if (rowId.isEmpty())
        return true;
    // The clean-up is the row's own user's, whoever has signed in since the send began.
    const std::optional<QString> owner = ownerOfRow(rowId);
    if (!owner) {
        acceptedInMemory().insert(rowId);
        qCWarning(lcDb).noquote() << "a sent listing's outbox row could not be read; cleaned up later:"
                                  << DbHelper::instance().lastError();
        return false;
    }
    const BeanDao::ActingFor acting(*owner);
    markedByThisSend().remove(rowId);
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

void CarDBControl::scheduleStartUpReset()
{
    const QMutexLocker locked(&DbHelper::lock());
    startUpResetDue() = true;
}

void CarDBControl::runDueStartUpReset()
{
    const QMutexLocker locked(&DbHelper::lock());
    if (startUpResetDue())
        outboxDao();
}

bool CarDBControl::markRowsFailedAtStartUp()
{
    const QMutexLocker locked(&DbHelper::lock());
    startUpResetDue() = false;
    // The sends in flight belonged to the run that ended: the marks they set stay.
    markedByThisSend().clear();
    BeanDao *dao = outboxDao();
    if (!dao)
        return false;
    // A send in flight belonged to the run that ended, whoever was signed in then or is now:
    // every dealer's rows being sent become failed (their may-have-been-sent mark as that run
    // left it: set once a send was handed over). Then every unsent row of the signed-in dealer.
    const bool inFlight =
        DbHelper::instance().update(dao->tableName(), {{QStringLiteral("SUBMITTYPE"), Failed}},
                                    QStringLiteral("SUBMITTYPE = ?"), {Sending});
    const bool ok = dao->update({{QStringLiteral("SUBMITTYPE"), Failed}},
                                QStringLiteral("SUBMITTYPE IS NULL OR SUBMITTYPE <> ?"), {Sent}) &&
                    inFlight;
    retryCleanUp();
    return ok;
}

int CarDBControl::retryCleanUp()
{
    const QMutexLocker locked(&DbHelper::lock());
    BeanDao *dao = outboxDao();
    if (!dao)
        return int(acceptedInMemory().size());
    QSet<QString> ids = acceptedInMemory();
    for (const QVariantMap &row :
         dao->select(QStringLiteral("ID"), QStringLiteral("SUBMITTYPE = ?"), QString(), {Sent}))
        ids.insert(row.value(QStringLiteral("ID")).toString());
    int left = 0;
    for (const QString &id : std::as_const(ids)) {
        if (!deleteSentRow(id))
            ++left;
    }
    return left;
}

std::optional<QSet<QString>> CarDBControl::namedPhotoFiles()
{
    const QMutexLocker locked(&DbHelper::lock());
    if (!outboxDao())
        return std::nullopt;
    QSet<QString> names;
    const bool ok = DbHelper::instance().queryTextColumns(
        CarMoreDeatilBean::staticRecordClass(),
        {QStringLiteral("PictureFilePathStr"), QStringLiteral("CarPicName")}, QString(), QString(), {},
        [&names](const QStringList &texts) {
            for (const QString &file : CarMoreDeatilBean::photoEntries(texts.at(0)))
                names.insert(file);
            names.insert(texts.at(1));
        });
    if (!ok)
        return std::nullopt;
    names.remove(QString());
    return names;
}
