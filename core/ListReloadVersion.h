#pragma once

#include "ListingState.h"

#include <QObject>
#include <QtGlobal>

// Tells the listing lists that what they show may be out of date: every list (another dealer
// signed in), or the list of one listing state (a listing was saved, published or sent into or
// out of that state, an action moved a listing into or out of it, or changed it there). This is
// the one way a list learns that it must load again. Each list keeps the version it last loaded
// on and reloads page 1 when it next appears on a newer one, so one change reaches every list it
// concerns, not only the first that looks; a list on screen hears the same news at once through
// changed(). Main thread only.
class ListReloadVersion : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListReloadVersion)
public:
    // The object that tells of each change (changed()).
    static ListReloadVersion *instance();

    // Starts at 1, so a list that has seen nothing (0) is behind.
    static quint64 current();
    // The version of the list of one listing state: moves on with bump() and with bump(state).
    static quint64 current(ListingState state);
    // Marks every list's rows as out of date.
    static void bump();
    // Marks the rows of one listing state's list as out of date.
    static void bump(ListingState state);

    // A list of `state` begins loading: what it shows comes after every change so far. Gives the
    // version it loads on (current(state)), which the list keeps to compare later.
    static quint64 loadStarted(ListingState state);
    // Whether the list of some listing state has news it has not loaded: its version moved on
    // since a list of that state last began loading (before any change, no list has news).
    static bool hasNewsNotLoaded();

Q_SIGNALS:
    // After a bump: the listing state whose list is out of date, ListingState::None for every list.
    void changed(ListingState state);

private:
    ListReloadVersion() = default;
};
