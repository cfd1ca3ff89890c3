#pragma once

#include "ListingState.h"

#include <QtGlobal>

// Tells the listing lists that what they show may be out of date: every list (a listing was
// saved or published, another dealer signed in), or the list of one listing state (an action
// moved a listing into or out of that state, or changed it there). Each list keeps the version
// it last loaded on and reloads page 1 when it next appears on a newer one, so one change
// reaches every list it concerns, not only the first that looks. Main thread only.
class ListReloadVersion
{
public:
    // Starts at 1, so a list that has seen nothing (0) is behind.
    static quint64 current();
    // The version of the list of one listing state: moves on with bump() and with bump(state).
    static quint64 current(ListingState state);
    // Marks every list's rows as out of date.
    static void bump();
    // Marks the rows of one listing state's list as out of date.
    static void bump(ListingState state);
};
