/*
 * One lazily built HomeEntries; reset overwrites it with empty factories.
 */
#include "HomeEntries.h"

HomeEntries &HomeEntries::instance()
{
    static HomeEntries entries;
    return entries;
}

void HomeEntries::reset()
{
    instance() = HomeEntries();
}
