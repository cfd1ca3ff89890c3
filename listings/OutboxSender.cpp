#include "OutboxSender.h"

#include "core/CarDBControl.h"
#include "core/ListingState.h"
#include "core/PublishOperations.h"

#include <QHash>
#include <QPointer>

OutboxSender *OutboxSender::forState(int statusType)
{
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
    for (const CarListBeanPtr &row : waiting) {
        if (!row || row->id().isEmpty())
            continue;
        const QString rowId = row->id();
        QPointer<OutboxSender> self(this);
        const bool started = PublishOperations::sendWaitingRow(
            rowId,
            [self, rowId](const Result<PublishOutcome> &result) {
                if (self)
                    self->finished(rowId, result);
            },
            this);
        if (started) {
            m_sendingRowId = rowId;
            Q_EMIT sendStarted(rowId);
            return true;
        }
    }
    return false;
}

bool OutboxSender::sendNextStored()
{
    if (isSending())
        return false;
    return offer(CarDBControl::sharedCarDBControl()->getWaitingCarListWithType(m_statusType));
}

void OutboxSender::finished(const QString &rowId, const Result<PublishOutcome> &result)
{
    m_sendingRowId.clear();
    Q_EMIT sendFinished(rowId, result);
    // The dealer queued the rest; they go on even when no list is open any more.
    sendNextStored();
}

QString OutboxSender::toastForResult(const Result<PublishOutcome> &result)
{
    if (!result)
        return result.message();
    return ListingState::fromId(result->listingState).sentToast();
}
