/*
 * Keeps one process-wide pointer to the installed scheduler. instance() returns that scheduler or,
 * when none is set, a QtScheduler created on first use and never deleted.
 */
#include "Scheduler.h"

#include "QtScheduler.h"

namespace ui {

namespace {
Scheduler *g_installed = nullptr;
}

Scheduler::~Scheduler()
{
    // A destroyed scheduler that was installed clears the pointer, so instance() falls back to the
    // default.
    if (g_installed == this)
        g_installed = nullptr;
}

Scheduler &Scheduler::instance()
{
    if (g_installed)
        return *g_installed;
    static QtScheduler *fallback = new QtScheduler; // lives for the process
    return *fallback;
}

void Scheduler::install(Scheduler *scheduler)
{
    g_installed = scheduler;
}

Scheduler *Scheduler::installed()
{
    return g_installed;
}

} // namespace ui
