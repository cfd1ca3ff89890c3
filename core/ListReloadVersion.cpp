#include "ListReloadVersion.h"

namespace {
quint64 g_version = 1;
}

quint64 ListReloadVersion::current()
{
    return g_version;
}

void ListReloadVersion::bump()
{
    ++g_version;
}
