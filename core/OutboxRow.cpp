/*
 * Builds outbox-row values. OutboxOwner::signedIn snapshots the current user and dealership,
 * isSignedIn compares a stored owner with a fresh snapshot, and OutboxRow::of stamps list rows
 * with the owner they were read for.
 */
#include "OutboxRow.h"
#include "ListingState.h"

#include "AccountContentBean.h"
#include "UserContentBean.h"

OutboxOwner OutboxOwner::signedIn()
{
    OutboxOwner owner;
    // With no stored user, userId stays empty, so the owner is empty.
    if (const UserContentBeanPtr user = UserContentBean::getDate()) {
        owner.userId = user->UserId();
        owner.userName = user->UserName();
    }
    owner.dvaId = AccountContentBean::signedInDVAId();
    return owner;
}

bool OutboxOwner::isSignedIn() const
{
    // An empty owner never counts as signed in, even though two empty owners would be the same
    // dealer.
    return !isEmpty() && sameDealer(signedIn());
}

OutboxRow OutboxRow::of(const CarListBean &listRow, const OutboxOwner &owner)
{
    OutboxRow row;
    row.id = listRow.id();
    row.state = listRow.outboxState();
    row.statusType = ListingState::fromId(listRow.DadiStatus().toInt());
    row.mayHaveBeenSent = listRow.isHandedOver();
    row.owner = owner;
    return row;
}

QList<OutboxRow> OutboxRow::of(const QList<CarListBeanPtr> &listRows, const OutboxOwner &owner)
{
    QList<OutboxRow> rows;
    rows.reserve(listRows.size());
    for (const CarListBeanPtr &listRow : listRows) {
        // Null list entries are skipped, so the result can be shorter than the input.
        if (listRow)
            rows.append(of(*listRow, owner));
    }
    return rows;
}
