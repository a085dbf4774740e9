// The shared machines that run the benchmarks are noisy, and noise only ever adds time: each
// benchmark also reports its fastest repetition, which bench/run compares, and its slowest, for
// the spread.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline benchmark::internal::Benchmark* WithFastest(benchmark::internal::Benchmark* b)
{
    return b
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}
