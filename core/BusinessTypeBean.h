#pragma once

#include "BaseBean.h"

// One lead type of the dealership, made from an element of the stored list "BusinessTypes":
// its id, name, the time of its newest lead and the layout of its lead cell (1 to 5).
#define BUSINESSTYPEBEAN_FIELDS(F) \
    F(Number, BId, setBId) \
    F(Text, BName, setBName) \
    F(Text, BTime, setBTime) \
    F(Number, BType, setBType)

class BusinessTypeBean : public BaseBean
{
    MORVALINE_RECORD(BusinessTypeBean, BaseBean, BUSINESSTYPEBEAN_FIELDS)
public:
    // Integer values of BId and BType (the mapper stores them as decimal text).
    int bidValue() const;
    int btypeValue() const;

    // Whether the type has a lead newer than the dealer's last look: the last-seen time stored
    // for BId is earlier than BTime. A type without a last-seen key is never new; a type never
    // looked at is new whenever BTime is a time after 2001-01-01 00:00 UTC.
    bool haveNewBusiness() const;

    // ---- last-seen times, one user default per lead type ----------------------------------

    // The user-defaults key of a lead type's last-seen time; null for a type without one
    // (5 and every id outside 1, 2, 3, 4, 6, 7, 100, 101, 102).
    static QString lastSeenKey(int bid);
    static QStringList lastSeenKeys();
    // The stored last-seen time ("yyyy-MM-dd HH:mm"); null when none.
    static QString lastSeenTime(int bid);
    // Moves the type's last-seen time to `time` when that is later than the stored one (a
    // missing stored time counts as 2001-01-01 00:00 UTC); an earlier, equal or unreadable
    // time leaves it as it is. True when it was stored.
    static bool noteSeen(int bid, const QString &time);
    // noteSeen with the current time, "yyyy-MM-dd HH:mm" (what the lead lists store before
    // each page request).
    static bool noteSeenNow(int bid);
};

using BusinessTypeBeanPtr = QSharedPointer<BusinessTypeBean>;
