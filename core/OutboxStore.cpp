/*
 * Runs outbox database work on a single long-lived thread. queue wraps each job so that it acts
 * for a given user, holds the shared database lock and starts with a cleared error; run and runFor
 * post the job's result back through MainQueue. checked and checkedDone turn the database's last
 * error into a Storage failure and log its reason. Reads snapshot the signed-in owner on the
 * calling thread before queueing. waitForIdle and shutdown drain the queue before returning or
 * closing the database.
 */
#include "OutboxStore.h"

#include "BeanDao.h"
#include "DbHelper.h"
#include "ImageDBControl.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThreadPool>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

const QString OutboxStore::StorageFailureText = QStringLiteral("本地车源读写失败,请检查手机存储空间");

namespace {

// The database thread: one thread, kept for the life of the process, taking work in order.
QThreadPool &databaseThread()
{
    // One thread whose expiry is -1, so it is never retired. Jobs run one after another in the
    // order they were started, which is what makes a read asked after a write see that write.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        p->setObjectName(QStringLiteral("outbox database"));
        return p;
    }();
    return *pool;
}

// The value, or the failure of the statement that just ran (its reason logged).
template<typename T>
Result<T> checked(T value)
{
    // Relies on queue clearing the error before the job runs: any error left by this job's
    // statements turns the whole result into a failure, and the value is dropped.
    const QString error = DbHelper::instance().lastError();
    if (error.isEmpty())
        return Result<T>::ok(std::move(value));
    qCWarning(lcDb).noquote() << "an outbox statement failed:" << error;
    return Result<T>::failed(OutboxStore::StorageFailureText, FailureKind::Storage);
}

Result<void> checkedDone(bool ok)
{
    // A false flag fails even when lastError is empty; the logged reason is then empty.
    if (ok)
        return Result<void>::ok();
    qCWarning(lcDb).noquote() << "an outbox change failed:" << DbHelper::instance().lastError();
    return Result<void>::failed(OutboxStore::StorageFailureText, FailureKind::Storage);
}

} // namespace

void OutboxStore::queue(const QString &userId, std::function<void()> job)
{
    databaseThread().start([userId, job = std::move(job)] {
        // The acting user and the lock last only for this job.
        const BeanDao::ActingFor acting(userId);
        // This is the same lock the synchronous CarDBControl callers take, so the two never touch
        // the database at once.
        const QMutexLocker lock(&DbHelper::lock());
        DbHelper::instance().clearLastError();
        job();
    });
}

void OutboxStore::afterQueued(const MainQueue::Guard &guard, std::function<void()> fn)
{
    // Because the pool has one thread, this posting job runs only after every job queued before it
    // has finished.
    databaseThread().start([guard, fn = std::move(fn)] { MainQueue::post(guard, fn); });
}

void OutboxStore::waitForIdle()
{
    databaseThread().waitForDone();
}

void OutboxStore::shutdown()
{
    // Work already queued on the database thread is done against the file it was asked for.
    waitForIdle();
    // The lock is taken after draining, so no synchronous caller uses the database while the DAO
    // cache is cleared and the instance is closed.
    const QMutexLocker locked(&DbHelper::lock());
    BeanDao::clearCache();
    DbHelper::closeInstance();
}

void OutboxStore::loadRow(const QString &rowId, const MainQueue::Guard &guard,
                          ResultBlock<CarMoreDeatilBeanPtr> done)
{
    run<CarMoreDeatilBeanPtr>(
        guard, [rowId] { return checked(CarDBControl::getCarBeanFromDb(rowId)); }, std::move(done));
}

void OutboxStore::outboxRows(ListingState statusType, const MainQueue::Guard &guard,
                             ResultBlock<CarDBControl::OutboxRows> done)
{
    // The dealer the rows are read for, taken now: their sends go for that dealer.
    const OutboxOwner owner = OutboxOwner::signedIn();
    runFor<CarDBControl::OutboxRows>(
        owner.userId, guard,
        [statusType, owner] {
            CarDBControl::OutboxRows rows =
                CarDBControl::sharedCarDBControl()->getOutboxRowsWithType(statusType.id());
            rows.owner = owner;
            return checked(std::move(rows));
        },
        std::move(done));
}

void OutboxStore::sendingAndWaitingRows(ListingState statusType, const MainQueue::Guard &guard,
                                        ResultBlock<CarDBControl::OutboxRows> done)
{
    const OutboxOwner owner = OutboxOwner::signedIn();
    runFor<CarDBControl::OutboxRows>(
        owner.userId, guard,
        [statusType, owner] {
            CarDBControl *store = CarDBControl::sharedCarDBControl();
            CarDBControl::OutboxRows rows;
            rows.owner = owner;
            rows.sending = store->getSubmitingCarListWithType(statusType.id());
            // If the first read failed, the second is skipped. Otherwise an error from either read
            // fails the result, since the error is not cleared between the two reads.
            if (!DbHelper::instance().lastError().isEmpty())
                return checked(std::move(rows));
            rows.waiting = store->getWaitingCarListWithType(statusType.id());
            return checked(std::move(rows));
        },
        std::move(done));
}

void OutboxStore::waitingRows(ListingState statusType, const MainQueue::Guard &guard,
                              ResultBlock<QList<OutboxRow>> done)
{
    const OutboxOwner owner = OutboxOwner::signedIn();
    runFor<QList<OutboxRow>>(
        owner.userId, guard,
        [statusType, owner] {
            // Null rows from the store are dropped by OutboxRow::of.
            return checked(OutboxRow::of(
                CarDBControl::sharedCarDBControl()->getWaitingCarListWithType(statusType.id()), owner));
        },
        std::move(done));
}

void OutboxStore::takeForSending(const QString &rowId, const MainQueue::Guard &guard,
                                 ResultBlock<CarMoreDeatilBeanPtr> done)
{
    run<CarMoreDeatilBeanPtr>(
        guard, [rowId] { return checked(CarDBControl::takeForSending(rowId)); }, std::move(done));
}

void OutboxStore::takeForSending(const OutboxRow &row, const MainQueue::Guard &guard,
                                 ResultBlock<CarMoreDeatilBeanPtr> done)
{
    // For the row's owner only: another dealer's row of the same id is never taken.
    runFor<CarMoreDeatilBeanPtr>(
        row.owner.userId, guard, [rowId = row.id] { return checked(CarDBControl::takeForSending(rowId)); },
        std::move(done));
}

void OutboxStore::returnToWaiting(const OutboxRow &row, DoneBlock done)
{
    runFor<void>(
        row.owner.userId, {},
        [rowId = row.id] {
            // The call's own outcome is ignored: only a statement error recorded in lastError
            // makes this fail.
            CarDBControl::returnToWaiting(rowId);
            return checkedDone(DbHelper::instance().lastError().isEmpty());
        },
        std::move(done));
}

void OutboxStore::markHandedOver(const QString &rowId, DoneBlock done)
{
    run<void>(
        {},
        [rowId] {
            // False also when no row changed (gone meanwhile): only a failed statement fails.
            CarDBControl::markHandedOver(rowId);
            return checkedDone(DbHelper::instance().lastError().isEmpty());
        },
        std::move(done));
}

void OutboxStore::moveSubmitType(const QString &rowId, const QList<OutboxState> &from, OutboxState to,
                                 const MainQueue::Guard &guard, ResultBlock<bool> done)
{
    // A false result means the row did not change. A failed statement becomes a Storage failure
    // even though the call returned a value.
    run<bool>(
        guard, [rowId, from, to] { return checked(CarDBControl::moveSubmitType(rowId, from, to)); },
        std::move(done));
}

void OutboxStore::deleteRow(const QString &rowId, const MainQueue::Guard &guard, DoneBlock done)
{
    // Here the returned flag is the success flag, so a false from deleteCarFromDb counts as a
    // failure, unlike markFailed.
    run<void>(
        guard, [rowId] { return checkedDone(CarDBControl::deleteCarFromDb(rowId)); }, std::move(done));
}

void OutboxStore::markFailed(const QString &rowId, DoneBlock done)
{
    // Marks the row failed without the may-have-been-sent flag.
    markFailed(rowId, false, std::move(done));
}

void OutboxStore::markFailed(const QString &rowId, bool mayHaveBeenSent, DoneBlock done)
{
    run<void>(
        {},
        [rowId, mayHaveBeenSent] {
            // False also when no row changed (gone, or already sent): only a failed statement fails.
            CarDBControl::markFailed(rowId, mayHaveBeenSent);
            return checkedDone(DbHelper::instance().lastError().isEmpty());
        },
        std::move(done));
}

void OutboxStore::finishAccepted(const QString &rowId, DoneBlock done)
{
    // As with deleteRow, a false from finishAccepted counts as a failure.
    run<void>(
        {}, [rowId] { return checkedDone(CarDBControl::finishAccepted(rowId)); }, std::move(done));
}

void OutboxStore::deleteUnnamedFiles(const QStringList &files)
{
    // An empty list queues nothing.
    if (files.isEmpty())
        return;
    queue(BeanDao::currentUserId(), [files] {
        // If the rows cannot be read, nothing is deleted. Example: for files ["a.jpg", "b.jpg",
        // ""] with named {"a.jpg"}, only "b.jpg" is deleted; empty names are skipped.
        const std::optional<QSet<QString>> named = CarDBControl::namedPhotoFiles();
        if (!named)
            return;
        for (const QString &file : files) {
            if (!file.isEmpty() && !named->contains(file))
                ImageDBControl::sharedImageDBControl()->deletePicByFileName(file);
        }
    });
}

void OutboxStore::runDueStartUpReset()
{
    // Queued like any other job, so it runs only after everything asked before it.
    queue(BeanDao::currentUserId(), [] { CarDBControl::runDueStartUpReset(); });
}
