#pragma once

// The fastest and the slowest repetition, reported beside Google Benchmark's mean, median and
// deviation: ->ComputeStatistics("min", bench::minimum)->ComputeStatistics("max", bench::maximum).

#include <algorithm>
#include <vector>

namespace bench {

inline double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

inline double maximum(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

} // namespace bench
