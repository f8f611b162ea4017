/*
 * Summarises benchmark measures: StatsOf sorts its own copy of the values, then reads the minimum
 * and the quartiles from it by linear interpolation, and RatiosRunByRun first turns paired
 * measures into ratios and summarises those the same way.
 */
#include "BenchStats.h"

#include <algorithm>
#include <cstddef>

namespace ZAV::Bench {

namespace {

// The value a fraction of the way through the sorted values, between neighbours where it falls
// between two.
double Quantile(const std::vector<double>& sorted, double fraction)
{
    // Position in the sorted values, for example 4 values at fraction 0.5 gives 1.5, so the result
    // lies halfway between the second and third; the vector must not be empty, which StatsOf
    // checks.
    const double at = fraction * static_cast<double>(sorted.size() - 1);
    const std::size_t below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

} // namespace

SStats StatsOf(std::vector<double> values)
{
    SStats stats;
    stats.count = static_cast<int>(values.size());
    // With no values, count is 0 and every other field stays 0, so callers test count first.
    if (values.empty())
        return stats;
    std::sort(values.begin(), values.end());
    stats.minimum = values.front();
    stats.median = Quantile(values, 0.5);
    stats.lowerQuartile = Quantile(values, 0.25);
    stats.upperQuartile = Quantile(values, 0.75);
    return stats;
}

SStats RatiosRunByRun(const std::vector<double>& ours, const std::vector<double>& theirs)
{
    std::vector<double> ratios;
    // Pairs are matched by index up to the shorter vector, and a non-positive other measure is
    // skipped, so count can be below the number of pairs.
    for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        if (theirs[i] > 0)
            ratios.push_back(ours[i] / theirs[i]);
    return StatsOf(std::move(ratios));
}

} // namespace ZAV::Bench
