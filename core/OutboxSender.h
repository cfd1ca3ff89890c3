#pragma once

#include "ApiResult.h"
#include "ListingState.h"
#include "OutboxRow.h"
#include "PublishOperations.h"

#include <QList>
#include <QObject>
#include <QString>

// Sends the outbox listings of one list state to the dealer service, one at a time. There is
// one sender per state for the whole process, outside the list screens: a list offers it the
// waiting rows of each load, and a list that is replaced or closed leaves the sender as it was.
//
// A send starts only by moving the stored row from waiting to being sent in one statement
// (CarDBControl::takeForSending through PublishOperations::sendWaitingRow, on the outbox's
// database thread), so two loads that overlap, two lists of one state or a row cancelled
// meanwhile never send one listing twice. Each row comes with the dealer it was read for
// (OutboxRow::owner): it is taken and sent for that dealer, whoever signs in meanwhile, and a
// row whose dealer is no longer signed in when its request would go out waits again. After each
// completion the sender takes the next row of its state that waits in the store for the dealer
// signed in then. Rows the service accepted whose local clean-up is pending are never listed,
// so never resent.
//
// Main thread only.
class OutboxSender : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutboxSender)
public:
    // The one sender of a listing state's list, made at the first call for that state.
    static OutboxSender *forState(ListingState statusType);

    ListingState statusType() const { return m_statusType; }
    // Also while a row is being taken for sending.
    bool isSending() const { return m_taking || !m_sending.id.isEmpty(); }
    // The outbox row id being sent; empty when idle.
    QString sendingRowId() const { return m_sending.id; }
    // The row being sent, with its owner; an empty id when idle.
    OutboxRow sendingRow() const { return m_sending; }

    // The waiting rows of a load, in the order the load gives them: unless a row of this state
    // is being sent already, sends the first that is still waiting (each taken in turn on the
    // outbox's database thread, for its owner; sendStarted tells which went). True when a take
    // was asked for.
    bool offer(const QList<OutboxRow> &waiting);

    // The toast a finished send shows: the state the service gave the listing on success (none
    // for an unknown state or none), the message on failure.
    static QString toastForResult(const Result<PublishOutcome> &result);

Q_SIGNALS:
    void sendStarted(const OutboxRow &row);
    // After the service's answer; the store already reflects it (row gone, or failed). When the
    // row's owner is signed in, the row's list and the lists the listing is or may be in now are
    // already marked out of date (PublishOperations::tellLists): the lists reload on that news,
    // not on this signal, which carries the result for the owner's toast and question.
    void sendFinished(const OutboxRow &row, const Result<PublishOutcome> &result);

private:
    explicit OutboxSender(ListingState statusType);
    void finished(const OutboxRow &row, const Result<PublishOutcome> &result);
    void takeFirst(QList<OutboxRow> rows);

    ListingState m_statusType;
    bool m_taking = false;
    OutboxRow m_sending;
};
