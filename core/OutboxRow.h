#pragma once

#include "CarListBean.h"
#include "ListingState.h"
#include "OutboxState.h"

#include <QList>
#include <QString>

// ---------------------------------------------------------------------------------------------
// An outbox row as one value: which stored listing, its outbox state, and the dealer it belongs
// to and is sent for. The lists read rows for the dealer signed in when they ask (the owner is
// taken then, on the main thread), hand them to the sender, the sender takes the row for that
// owner and builds the send's form from the owner: nothing on a send's way reads the signed-in
// account again. A send whose owner is no longer the signed-in dealer when its request would go
// out is not sent (its row waits again, for its owner); its result is told to its owner only.
//
//     const OutboxOwner owner = OutboxOwner::signedIn();          // when the work is asked
//     ...
//     if (!row.owner.isSignedIn()) return;                        // another dealer now
// ---------------------------------------------------------------------------------------------

// The dealer an outbox row belongs to and is sent for: the user (the row's USER_ID), the
// dealership and the user name the send's form carries.
struct OutboxOwner
{
    QString userId;
    QString dvaId;
    QString userName;

    // The dealer signed in now; empty when nobody is.
    static OutboxOwner signedIn();
    bool isEmpty() const { return userId.isEmpty(); }
    // Still the signed-in dealer: the same user of the same dealership.
    bool isSignedIn() const;
    // The same dealer (user and dealership).
    bool sameDealer(const OutboxOwner &other) const { return userId == other.userId && dvaId == other.dvaId; }
};

struct OutboxRow
{
    QString id; // the stored row's id
    OutboxState state = OutboxState::Service;
    ListingState statusType; // the listing state of the list that shows it
    // The last send of the row may have reached the service (its request went out and no
    // answer came, or the process ended after handing it over).
    bool mayHaveBeenSent = false;
    OutboxOwner owner;

    bool isValid() const { return !id.isEmpty() && !owner.isEmpty(); }
    // The row a list shows (an outbox list row), read for `owner`.
    static OutboxRow of(const CarListBean &listRow, const OutboxOwner &owner);
    static QList<OutboxRow> of(const QList<CarListBeanPtr> &listRows, const OutboxOwner &owner);
};
