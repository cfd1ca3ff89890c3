#include "ListReloadVersion.h"

#include <QHash>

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

quint64 ListReloadVersion::current(int state)
{
    return std::max(g_all, states().value(state));
}

void ListReloadVersion::bump()
{
    g_all = ++g_counter;
    Q_EMIT instance()->changed(0);
}

void ListReloadVersion::bump(int state)
{
    states().insert(state, ++g_counter);
    Q_EMIT instance()->changed(state);
}
