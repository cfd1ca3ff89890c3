#pragma once

// The fastest and the slowest repetition, reported beside Google Benchmark's mean, median and
// deviation: ->ComputeStatistics("min", bench::minimum)->ComputeStatistics("max", bench::maximum);
// and the median of a benchmark's own samples (its in-turn ratios), 0 for none.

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

template<typename T>
double median(std::vector<T> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2;
}

} // namespace bench
