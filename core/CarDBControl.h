#pragma once

#include "CarListBean.h"
#include "CarMoreDeatilBean.h"
#include "OutboxRow.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// ---------------------------------------------------------------------------------------------
// The outbox: listings waiting to be sent, one CarMoreDeatilBean row each in TB_CARMOREDEATIL,
// with their photo files in the photo store. Every read, change and delete is limited to the
// signed-in user's rows (BeanDao); with no user signed in nothing matches. The ends of a send
// (finishAccepted, markFailed, the clean-up of sent rows) are the exception: they act for the
// row's own user, whoever is signed in when the reply comes.
//
// Outbox states (submitType): "1" not submitted, "2" waiting, "3" being sent, "4" failed, and
// "5" sent: the service accepted the listing but its row could not be deleted yet. A sent row
// is never listed nor offered for sending again; its clean-up is retried (retryCleanUp) at the
// next list load and at start-up.
//
// Sending one row: the lists' sender (OutboxSender) hands the row, read for its owner (see
// OutboxRow), to PublishOperations::sendWaitingRow, never calling this class itself:
//     PublishOperations::sendWaitingRow(row, started, done, this);   // main thread
// which asks OutboxStore::takeForSending to run takeForSending on the outbox's database thread;
// a row not waiting any more (another load took it) is not sent, and a row taken is sent for its
// owner from the main thread (PublishOperations::AddOrUpdateDadi). takeForSending moves the row
// from "2" to "3" in one statement, so two overlapping loads never send one row twice. Just
// before the request goes out the row is marked as handed over (mayHaveBeenSent "1"): a send
// whose answer never comes, in this run or because the run ended, leaves the row failed and
// marked, and the dealer is asked before it is sent again. The mark is forgotten only when the
// service accepts a send of the row or the row is deleted: a later send that fails (refused,
// never left, given back) leaves the mark an earlier send set, and takes back only the one it
// set itself.
//
// Any thread, one call at a time (each takes DbHelper::lock()). The application's main thread
// does not call these: it asks OutboxStore, which runs them on the outbox's database thread.
// ---------------------------------------------------------------------------------------------
class CarDBControl
{
public:
    static inline const QString NotSubmitted = QStringLiteral("1");
    static inline const QString Waiting = QStringLiteral("2");
    static inline const QString Sending = QStringLiteral("3");
    static inline const QString Failed = QStringLiteral("4");
    static inline const QString Sent = QStringLiteral("5");

    static CarDBControl *sharedCarDBControl();

    // Saves the listing (update by id, else insert with a new id); false for no record, when no
    // row has the record's id, or when the statement failed. A stored may-have-been-sent mark
    // stays (it is set on the record too).
    static bool SaveCarBeanToDb(const CarMoreDeatilBeanPtr &record);
    // The stored listing of the signed-in user with that id, its four list fields empty; none
    // when there is no such row (or it was already sent).
    static CarMoreDeatilBeanPtr getCarBeanFromDb(const QString &rowId);
    // Deletes the row, then its photo files. True when the row's deletion ran (a missing row
    // succeeds and deletes no file); on failure the row and its files stay.
    static bool deleteCarFromDb(const QString &rowId);

    // List rows of the signed-in user's stored listings in that list state and outbox state
    // "1", "2", "3" or "4", in storage order.
    QList<CarListBeanPtr> getUnSubmitCarListWithType(int statusType);
    QList<CarListBeanPtr> getWaitingCarListWithType(int statusType);
    QList<CarListBeanPtr> getSubmitingCarListWithType(int statusType);
    QList<CarListBeanPtr> getSubmitFailCarListWithType(int statusType);
    static QList<CarListBeanPtr> newCarBeanToCarListBean(const QList<CarMoreDeatilBeanPtr> &stored);

    // The list rows that page 1 of a listing list shows above the service's rows: those of the
    // four unsent outbox states in that list state, each group in storage order, read in one
    // query. Sent rows found on the way get their clean-up retried (retryCleanUp).
    struct OutboxRows
    {
        QList<CarListBeanPtr> notSubmitted; // "1"
        QList<CarListBeanPtr> waiting; // "2"
        QList<CarListBeanPtr> sending; // "3"
        QList<CarListBeanPtr> failed; // "4"
        // The dealer the rows were read for (set by OutboxStore when it reads them).
        OutboxOwner owner;
    };
    OutboxRows getOutboxRowsWithType(int statusType);

    // ---- state changes made by one statement each -----------------------------------------
    // Moves the row from waiting ("2") to being sent ("3"), its may-have-been-sent mark as it was;
    // the stored listing (as getCarBeanFromDb gives it) when this call made the move, else none.
    static CarMoreDeatilBeanPtr takeForSending(const QString &rowId);
    // Moves the row to `to` only when its outbox state is one of `from` (the lists' requeue
    // "1"/"4" -> "2" and cancel "1"/"2" -> "4"); false when no row changed.
    static bool moveSubmitType(const QString &rowId, const QList<OutboxState> &from, OutboxState to);
    // Marks the row failed ("4") unless it was already sent, with the may-have-been-sent mark set
    // (the request went out and no answer came); when this send surely never reached the service
    // (or the service said no) the mark this send set is taken back and an earlier one stays.
    // False when no row changed. The row's own user's row, whoever is signed in.
    static bool markFailed(const QString &rowId, bool mayHaveBeenSent = false);
    // A row taken for sending whose request never went out: back from being sent ("3") to
    // waiting ("2"), the mark this send set taken back (an earlier one stays); the user's row.
    // False when no row changed.
    static bool returnToWaiting(const QString &rowId);
    // Sets the may-have-been-sent mark of a row about to be sent (the lists' send: being sent,
    // "3"; the editor's publish: the row as it is), just before its request is handed to the
    // network: a run that ends before the answer leaves the row marked. Any state but sent. The
    // row's own user's row; false when no row changed.
    static bool markHandedOver(const QString &rowId);
    // Records that the service accepted the row's listing ("5"), then deletes the row and its
    // files. True when the row is gone; when it stays, it is never offered again and its
    // clean-up is retried later. The row's own user's row, whoever is signed in: a dealer who
    // signed in while the send was in flight changes nothing.
    static bool finishAccepted(const QString &rowId);
    // Start-up: every dealer's rows being sent ("3") and every row of the signed-in user that
    // was not sent become failed ("4"), so a send cut off by the end of the process, whoever was
    // signed in, is offered again by hand (marked as may-have-been-sent when its request had been
    // handed over) and never blocks its state; then the clean-up of sent rows is retried. False
    // when a statement failed.
    static bool markRowsFailedAtStartUp();
    // The same, run before the outbox is next used (any read, write or send of a row) or at
    // runDueStartUpReset(), whichever comes first: start-up opens the outbox off the path to the
    // first frame yet no row is seen or sent before the reset.
    static void scheduleStartUpReset();
    static void runDueStartUpReset();
    // Deletes the sent rows that are still stored (and their files): the signed-in user's, and
    // those of any user accepted in this process; the number left.
    static int retryCleanUp();

    // The photo file names that stored rows name (photo list and list picture), of every user's
    // rows: a file one dealer's row names is never taken for nobody's. None when the query
    // failed.
    static std::optional<QSet<QString>> namedPhotoFiles();

private:
    CarDBControl() = default;
    // List rows of the user's stored listings in the list state whose outbox state is one of
    // submitTypes, in storage order, less the rows known to be sent; only the columns a list row
    // is made of are read. withSent: the query also looks for sent rows of every list state
    // (listed never; *sentFound tells whether there was one).
    static QList<CarListBeanPtr> storedListRows(int statusType, const QStringList &submitTypes,
                                                bool withSent = false, bool *sentFound = nullptr);
    static bool isKnownSent(const QString &rowId);
};
