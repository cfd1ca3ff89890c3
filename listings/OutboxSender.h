#pragma once

#include "core/ApiResult.h"
#include "core/CarListBean.h"
#include "core/PublishOperations.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Sends the outbox listings of one list state to the dealer service, one at a time. There is
// one sender per state for the whole process, outside the list screens: a list offers it the
// waiting rows of each load, and a list that is replaced or closed leaves the sender as it was.
//
// A send starts only by moving the stored row from waiting to being sent in one statement
// (CarDBControl::takeForSending through PublishOperations::sendWaitingRow, on the outbox's
// database thread), so two loads that
// overlap, two lists of one state or a row cancelled meanwhile never send one listing twice.
// After each completion the sender takes the next row of its state that waits in the store.
// Rows the service accepted whose local clean-up is pending are never listed, so never resent.
//
// Main thread only.
class OutboxSender : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutboxSender)
public:
    // The sender of a list state (1 on sale, 2 off shelf, 3 draft, 4 sold, 5 problem, 6 pending).
    static OutboxSender *forState(int statusType);

    int statusType() const { return m_statusType; }
    // Also while a row is being taken for sending.
    bool isSending() const { return m_taking || !m_sendingRowId.isEmpty(); }
    // The outbox row id being sent; empty when idle.
    QString sendingRowId() const { return m_sendingRowId; }

    // The waiting rows of a load, in the order the load gives them: unless a row of this state
    // is being sent already, sends the first that is still waiting (each taken in turn on the
    // outbox's database thread; sendStarted tells which went). True when a take was asked for.
    bool offer(const QList<CarListBeanPtr> &waiting);
    // Offers the rows of this state that wait in the store now (read on the calling thread;
    // after a send the sender reads them on the database thread).
    bool sendNextStored();

    // The toast a finished send shows: the state the service gave the listing on success (none
    // for an unknown state or none), the message on failure.
    static QString toastForResult(const Result<PublishOutcome> &result);

Q_SIGNALS:
    void sendStarted(const QString &rowId);
    // After the service's answer; the store already reflects it (row gone, or failed).
    void sendFinished(const QString &rowId, const Result<PublishOutcome> &result);

private:
    explicit OutboxSender(int statusType);
    void finished(const QString &rowId, const Result<PublishOutcome> &result);
    void takeFirst(QStringList rowIds);

    int m_statusType;
    bool m_taking = false;
    QString m_sendingRowId;
};
