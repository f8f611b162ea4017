#pragma once

#include <vector>

namespace ZAV::Bench {

// The spread of a benchmark's measures: what a figure near a goal can be told apart from on a
// machine whose own noise moves it.
struct SStats {
    double minimum = 0;
    double median = 0;
    // The middle half of the values lies between these two.
    double lowerQuartile = 0;
    double upperQuartile = 0;
    int count = 0;
};

SStats StatsOf(std::vector<double> values);

// Each of ours against the other program's run made right after it. Pairs with a missing or zero
// measure on the other side are left out.
SStats RatiosRunByRun(const std::vector<double>& ours, const std::vector<double>& theirs);

} // namespace ZAV::Bench
