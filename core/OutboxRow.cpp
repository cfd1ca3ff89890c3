#include "OutboxRow.h"

#include "AccountContentBean.h"
#include "Session.h"
#include "UserContentBean.h"

OutboxState OutboxStates::fromStored(const QString &submitType)
{
    bool ok = false;
    const int code = submitType.trimmed().toInt(&ok);
    if (!ok || code < int(OutboxState::NotSubmitted) || code > int(OutboxState::Sent))
        return OutboxState::Service;
    return OutboxState(code);
}

QString OutboxStates::stored(OutboxState state)
{
    if (state == OutboxState::Service)
        return QString(QLatin1String(""));
    return QString::number(int(state));
}

OutboxOwner OutboxOwner::signedIn()
{
    OutboxOwner owner;
    if (const UserContentBeanPtr user = UserContentBean::getDate()) {
        owner.userId = user->UserId();
        owner.userName = user->UserName();
    }
    owner.dvaId = AccountContentBean::signedInDVAId();
    owner.token = Session::token();
    return owner;
}

bool OutboxOwner::isSignedIn() const
{
    return !isEmpty() && sameDealer(signedIn());
}

OutboxRow OutboxRow::of(const CarListBean &listRow, const OutboxOwner &owner)
{
    OutboxRow row;
    row.id = listRow.id();
    row.state = OutboxStates::fromStored(listRow.submitType());
    row.statusType = listRow.DadiStatus().toInt();
    row.mayHaveBeenSent = listRow.mayHaveBeenSent() == QLatin1String("1");
    row.owner = owner;
    return row;
}

QList<OutboxRow> OutboxRow::of(const QList<CarListBeanPtr> &listRows, const OutboxOwner &owner)
{
    QList<OutboxRow> rows;
    rows.reserve(listRows.size());
    for (const CarListBeanPtr &listRow : listRows) {
        if (listRow)
            rows.append(of(*listRow, owner));
    }
    return rows;
}
