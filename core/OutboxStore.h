#pragma once

#include "ApiResult.h"
#include "BeanDao.h"
#include "CarDBControl.h"
#include "ListingState.h"
#include "OutboxRow.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// ---------------------------------------------------------------------------------------------
// The outbox off the main thread. Every read and write of the outbox (CarDBControl) that the
// application starts from its main thread goes through here: the work runs on the outbox's one
// database thread, in the order it was asked for (a read asked after a write sees the write),
// and its result comes back on the main thread on a later turn of the event loop, to the
// completion of the guard that asked (nothing comes once the guard is gone; the work itself is
// done all the same: a row is never left half changed because a screen closed).
//
// The work acts for the dealer signed in when it was asked (BeanDao::ActingFor), whoever is
// signed in when it runs, and the rows it reads come with that dealer (OutboxOwner); the work of
// a send acts for the send's owner (OutboxRow), and its ends (markHandedOver, finishAccepted,
// markFailed) for the row's own dealer, as CarDBControl's do. A statement that fails (disk full, file unreadable) gives a
// failure of kind Storage with StorageFailureText, and the reason goes to the log.
//
//     OutboxStore::moveSubmitType(rowId, {OutboxState::NotSubmitted, OutboxState::Failed},
//                                 OutboxState::Waiting, this, [this](const Result<bool> &moved) {
//                                     if (moved && moved.value())
//                                         reload();
//                                 });
//
// The synchronous CarDBControl calls stay for work already off the main thread and for tests;
// they and the database thread take the same lock (CarDBControl::lock()), one at a time.
// ---------------------------------------------------------------------------------------------
class OutboxStore
{
public:
    static const QString StorageFailureText;

    // Queues `work` on the database thread; its result goes to `done` (when set) on the main
    // thread unless `guard` is gone by then.
    template<typename T>
    static void run(const MainQueue::Guard &guard, std::function<Result<T>()> work, ResultBlock<T> done)
    {
        runFor(BeanDao::currentUserId(), guard, std::move(work), std::move(done));
    }
    // The same acting for that user, whoever is signed in.
    template<typename T>
    static void runFor(const QString &userId, const MainQueue::Guard &guard, std::function<Result<T>()> work,
                       ResultBlock<T> done)
    {
        queue(userId, [work = std::move(work), guard, done = std::move(done)] {
            Result<T> result = work();
            if (done)
                MainQueue::post(guard, [done, result = std::move(result)] { done(result); });
        });
    }
    // Runs `fn` on the main thread once everything queued before it is done.
    static void afterQueued(const MainQueue::Guard &guard, std::function<void()> fn);
    // Waits until everything queued so far is done (shut-down, a data folder that moves, tests).
    static void waitForIdle();
    // Closes the outbox database once everything queued so far is done, and forgets the DAOs:
    // the next use opens the file again. At shut-down, and in tests that simulate a restart or
    // move the data folder.
    static void shutdown();

    // ---- reads ----------------------------------------------------------------------------
    // The stored listing (CarDBControl::getCarBeanFromDb); a null pointer when there is none.
    static void loadRow(const QString &rowId, const MainQueue::Guard &guard,
                        ResultBlock<CarMoreDeatilBeanPtr> done);
    // The list rows page 1 of a listing list shows (CarDBControl::getOutboxRowsWithType).
    static void outboxRows(ListingState statusType, const MainQueue::Guard &guard,
                           ResultBlock<CarDBControl::OutboxRows> done);
    // The rows being sent and the waiting ones (a search's page); only those two groups are set.
    static void sendingAndWaitingRows(ListingState statusType, const MainQueue::Guard &guard,
                                      ResultBlock<CarDBControl::OutboxRows> done);
    // The waiting rows (CarDBControl::getWaitingCarListWithType) of the dealer signed in now.
    static void waitingRows(ListingState statusType, const MainQueue::Guard &guard,
                            ResultBlock<QList<OutboxRow>> done);

    // ---- writes ---------------------------------------------------------------------------
    // CarDBControl::takeForSending: the row when this call moved it from waiting to being sent
    // (one statement), else a null pointer. For the signed-in dealer, or for the row's owner.
    static void takeForSending(const QString &rowId, const MainQueue::Guard &guard,
                               ResultBlock<CarMoreDeatilBeanPtr> done);
    static void takeForSending(const OutboxRow &row, const MainQueue::Guard &guard,
                               ResultBlock<CarMoreDeatilBeanPtr> done);
    // A row taken for sending whose send did not go out (its owner is no longer signed in): back
    // to waiting, for its owner, as it was before it was taken.
    static void returnToWaiting(const OutboxRow &row, DoneBlock done = {});
    // CarDBControl::markHandedOver, for the row's own dealer; `done` runs (on the main thread,
    // whatever the guard) once the mark is stored.
    static void markHandedOver(const QString &rowId, DoneBlock done);
    // CarDBControl::moveSubmitType: true when the row changed.
    static void moveSubmitType(const QString &rowId, const QList<OutboxState> &from, OutboxState to,
                               const MainQueue::Guard &guard, ResultBlock<bool> done);
    // CarDBControl::deleteCarFromDb: the row, then its photo files.
    static void deleteRow(const QString &rowId, const MainQueue::Guard &guard, DoneBlock done);
    // CarDBControl::markFailed / finishAccepted, for the row's own dealer.
    static void markFailed(const QString &rowId, DoneBlock done = {});
    static void markFailed(const QString &rowId, bool mayHaveBeenSent, DoneBlock done = {});
    static void finishAccepted(const QString &rowId, DoneBlock done = {});
    // Deletes those of the files that no stored row names (of any dealer); none when the rows
    // cannot be read.
    static void deleteUnnamedFiles(const QStringList &files);
    // CarDBControl::runDueStartUpReset on the database thread.
    static void runDueStartUpReset();

private:
    static void queue(const QString &userId, std::function<void()> job);
};
