/*
 * Keeps one lazily made sender per list state. Each sender walks a load's waiting row ids one at a
 * time until the store hands one over for sending. That send's completion clears the busy state,
 * emits sendFinished and reads the store again, so the next waiting row goes. m_taking covers the
 * walk and m_sendingRowId covers the send, so isSending is true through both.
 */
#include "OutboxSender.h"

#include "core/CarDBControl.h"
#include "core/ListingState.h"
#include "core/OutboxStore.h"
#include "core/PublishOperations.h"

#include <QHash>
#include <QPointer>

OutboxSender *OutboxSender::forState(int statusType)
{
    // With QPointer, a sender deleted elsewhere reads as null, and a new one is made for its state
    // on the next call.
    static QHash<int, QPointer<OutboxSender>> senders;
    QPointer<OutboxSender> &sender = senders[statusType];
    if (!sender)
        sender = new OutboxSender(statusType);
    return sender;
}

OutboxSender::OutboxSender(int statusType) : m_statusType(statusType) { }

bool OutboxSender::offer(const QList<CarListBeanPtr> &waiting)
{
    if (isSending())
        return false;
    QStringList rowIds;
    for (const CarListBeanPtr &row : waiting) {
        if (row && !row->id().isEmpty())
            rowIds.append(row->id());
    }
    // With no row carrying an id, no take starts and the sender stays idle.
    if (rowIds.isEmpty())
        return false;
    m_taking = true;
    takeFirst(rowIds);
    return true;
}

void OutboxSender::takeFirst(QStringList rowIds)
{
    // Every id was refused, so the walk ends with nothing sent.
    if (rowIds.isEmpty()) {
        m_taking = false;
        return;
    }
    const QString rowId = rowIds.takeFirst();
    QPointer<OutboxSender> self(this);
    PublishOperations::sendWaitingRow(
        rowId,
        [self, rowId, rest = rowIds](const Result<bool> &started) {
            // If the sender was deleted meanwhile, the answer is dropped.
            if (!self)
                return;
            if (!started || !started.value()) {
                // Taken by another load, cancelled or gone: the next one.
                self->takeFirst(rest);
                return;
            }
            // For ids [a, b, c] with a already taken elsewhere, a's false answer recurses on [b,
            // c]. b starts, so c is not tried here; it comes back through the store read after b
            // finishes.
            self->m_taking = false;
            self->m_sendingRowId = rowId;
            Q_EMIT self->sendStarted(rowId);
        },
        [self, rowId](const Result<PublishOutcome> &result) {
            if (self)
                self->finished(rowId, result);
        },
        this);
}

bool OutboxSender::sendNextStored()
{
    if (isSending())
        return false;
    return offer(CarDBControl::sharedCarDBControl()->getWaitingCarListWithType(m_statusType));
}

void OutboxSender::finished(const QString &rowId, const Result<PublishOutcome> &result)
{
    // This is cleared before the signal, so slots see the sender idle.
    m_sendingRowId.clear();
    Q_EMIT sendFinished(rowId, result);
    // The dealer queued the rest; they go on even when no list is open any more.
    OutboxStore::waitingRows(m_statusType, this, [this](const Result<QList<CarListBeanPtr>> &waiting) {
        if (waiting)
            offer(waiting.value());
    });
}

QString OutboxSender::toastForResult(const Result<PublishOutcome> &result)
{
    if (!result)
        return result.message();
    return ListingState::fromId(result->listingState).sentToast();
}
