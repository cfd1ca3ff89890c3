#include "ListReloadVersion.h"

#include <QHash>

#include <algorithm>

namespace {
quint64 g_counter = 1;
quint64 g_all = 1; // the counter at the last change of every list
QHash<int, quint64> g_states; // the counter at the last change of one state's list
} // namespace

quint64 ListReloadVersion::current()
{
    return g_all;
}

quint64 ListReloadVersion::current(int state)
{
    return std::max(g_all, g_states.value(state));
}

void ListReloadVersion::bump()
{
    g_all = ++g_counter;
}

void ListReloadVersion::bump(int state)
{
    g_states.insert(state, ++g_counter);
}
