#pragma once

// CPU time read inside a benchmark, for the benchmarks that time two pieces of work in turn:
// the calling thread's, or the whole process's (with the network layer's own threads).

#include <ctime>

namespace bench {

inline double threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

inline double processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

} // namespace bench
