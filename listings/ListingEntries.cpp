/*
 * Holds one process-wide registry; reset replaces it with an empty one.
 */
#include "ListingEntries.h"

ListingEntries &ListingEntries::instance()
{
    static ListingEntries entries;
    return entries;
}

void ListingEntries::reset()
{
    instance() = ListingEntries();
}
