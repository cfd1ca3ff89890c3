#include "OutboxSender.h"

#include "ListingState.h"
#include "OutboxStore.h"
#include "PublishOperations.h"

#include <QHash>
#include <QPointer>

OutboxSender *OutboxSender::forState(ListingState statusType)
{
    static QHash<int, QPointer<OutboxSender>> senders;
    QPointer<OutboxSender> &sender = senders[statusType.id()];
    if (!sender)
        sender = new OutboxSender(statusType);
    return sender;
}

OutboxSender::OutboxSender(ListingState statusType) : m_statusType(statusType) { }

bool OutboxSender::offer(const QList<OutboxRow> &waiting)
{
    if (isSending())
        return false;
    QList<OutboxRow> rows;
    for (const OutboxRow &row : waiting) {
        if (row.isValid())
            rows.append(row);
    }
    if (rows.isEmpty())
        return false;
    m_taking = true;
    takeFirst(rows);
    return true;
}

void OutboxSender::takeFirst(QList<OutboxRow> rows)
{
    if (rows.isEmpty()) {
        m_taking = false;
        return;
    }
    const OutboxRow row = rows.takeFirst();
    QPointer<OutboxSender> self(this);
    PublishOperations::sendWaitingRow(
        row,
        [self, row, rest = rows](const Result<bool> &started) {
            if (!self)
                return;
            if (!started || !started.value()) {
                // Taken by another load, cancelled or gone: the next one.
                self->takeFirst(rest);
                return;
            }
            self->m_taking = false;
            self->m_sending = row;
            self->m_sending.state = OutboxState::Sending;
            Q_EMIT self->sendStarted(self->m_sending);
        },
        [self, row](const Result<PublishOutcome> &result) {
            if (self)
                self->finished(row, result);
        },
        this);
}

void OutboxSender::finished(const OutboxRow &row, const Result<PublishOutcome> &result)
{
    m_sending = OutboxRow();
    // The news is the signed-in dealer's only: another dealer signed in since hears nothing of
    // it. The row's own list and the lists the listing is or may be in now are out of date.
    if (row.owner.isSignedIn())
        PublishOperations::tellLists(ListingRef::outboxRow(row.id), m_statusType, result);
    Q_EMIT sendFinished(row, result);
    // The dealer queued the rest; they go on even when no list is open any more.
    OutboxStore::waitingRows(m_statusType, this, [this](const Result<QList<OutboxRow>> &waiting) {
        if (waiting)
            offer(waiting.value());
    });
}

QString OutboxSender::toastForResult(const Result<PublishOutcome> &result)
{
    if (!result)
        return result.message();
    return result->listingState.sentToast();
}
