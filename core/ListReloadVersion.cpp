#include "ListReloadVersion.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace {
quint64 g_counter = 1;
quint64 g_all = 1; // the counter at the last change of every list

// The counter at the last change of one state's list.
QHash<int, quint64> &states()
{
    static QHash<int, quint64> versions;
    return versions;
}

// The version a list of each state last began loading on.
QHash<int, quint64> &loads()
{
    static QHash<int, quint64> versions;
    return versions;
}
} // namespace

ListReloadVersion *ListReloadVersion::instance()
{
    static ListReloadVersion news;
    return &news;
}

quint64 ListReloadVersion::current()
{
    return g_all;
}

quint64 ListReloadVersion::current(ListingState state)
{
    return std::max(g_all, states().value(state.id()));
}

void ListReloadVersion::bump()
{
    g_all = ++g_counter;
    Q_EMIT instance()->changed(ListingState::None);
}

void ListReloadVersion::bump(ListingState state)
{
    states().insert(state.id(), ++g_counter);
    Q_EMIT instance()->changed(state);
}

quint64 ListReloadVersion::loadStarted(ListingState state)
{
    const quint64 version = current(state);
    loads().insert(state.id(), version);
    return version;
}

bool ListReloadVersion::hasNewsNotLoaded()
{
    const QList<ListingState> lists = ListingState::inTabOrder();
    return std::any_of(lists.cbegin(), lists.cend(), [](ListingState state) {
        // A list that never loaded is behind only once its version moved on from the start (1).
        return current(state) > loads().value(state.id(), 1);
    });
}
