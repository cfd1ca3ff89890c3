#pragma once

#include <QtGlobal>

// Tells the listing lists that what they show may be out of date (a listing was saved or
// published, another dealer signed in). Each list keeps the version it last loaded on and
// reloads page 1 when it next appears on a newer one, so one change reaches every list, not
// only the first that looks. Main thread only.
class ListReloadVersion
{
public:
    // Starts at 1, so a list that has seen nothing (0) is behind.
    static quint64 current();
    // Marks every list's rows as out of date.
    static void bump();
};
