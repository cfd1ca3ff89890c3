/*
 * Registers the lead-type record and keeps a last-seen time for each lead type in Session's stored
 * defaults. haveNewBusiness compares that time with BTime, and noteSeen only ever moves it
 * forward.
 */
#include "BusinessTypeBean.h"

#include "EntityHelper.h"
#include "RecordKinds.h"
#include "Session.h"

#include "platform/Clock.h"

#include <QLocale>

MORVALINE_RECORD_IMPL(BusinessTypeBean, BaseBean, BUSINESSTYPEBEAN_FIELDS)

int BusinessTypeBean::bidValue() const
{
    return recordIntValue(BId());
}

int BusinessTypeBean::btypeValue() const
{
    return recordIntValue(BType());
}

bool BusinessTypeBean::haveNewBusiness() const
{
    const QString key = lastSeenKey(bidValue());
    if (key.isNull())
        return false;
    // A negative interval means the last look came before BTime, so a newer lead exists.
    return DateStrInterval(lastSeenTime(bidValue()), BTime()) < 0;
}

QString BusinessTypeBean::lastSeenKey(int bid)
{
    return Session::leadSeenKey(bid);
}

QStringList BusinessTypeBean::lastSeenKeys()
{
    return Session::leadSeenKeys();
}

QString BusinessTypeBean::lastSeenTime(int bid)
{
    const QString key = lastSeenKey(bid);
    if (key.isNull())
        return QString();
    return Session::leadSeenTime(bid);
}

bool BusinessTypeBean::noteSeen(int bid, const QString &time)
{
    const QString key = lastSeenKey(bid);
    if (key.isNull() || IsEmptyValue(time))
        return false;
    // Stores only a strictly later time; an equal time returns false and leaves the stored one as
    // it is.
    if (!(DateStrInterval(time, lastSeenTime(bid)) > 0))
        return false;
    Session::setLeadSeenTime(bid, time);
    return true;
}

bool BusinessTypeBean::noteSeenNow(int bid)
{
    // A fixed English locale keeps the stored text the same whatever the device locale.
    const QString now = QLocale(QLocale::English, QLocale::UnitedStates)
                            .toString(Clock::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
    return noteSeen(bid, now);
}
