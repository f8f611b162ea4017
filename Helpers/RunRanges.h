#pragma once

#include <algorithm>
#include <limits>
#include <source_location>
#include <string>
#include <string_view>

// The ranges of the times, durations, speeds and delays that scripts give to things that run
// over time, and the one check every setter of such a number makes. Outside these ranges a run
// would never reach its end: a time so large that a frame's step no longer changes it in single
// precision, a speed that runs it away from its end or adds nothing, a number that is no number.
namespace ZAV {

// The largest time on a time line, either way. Float times this large are still 1/1024 s apart,
// so a step of one millisecond (a frame at 1000 per second) still moves them.
inline constexpr float kLongestRunTime = 10000.0f;
static_assert(kLongestRunTime + 0.001f != kLongestRunTime && -kLongestRunTime - 0.001f != -kLongestRunTime);
// A thousand times real time: one frame then steps a run by seconds, never by more than a long
// run lasts.
inline constexpr float kFastestRunSpeed = 1000.0f;
// A thousandth of real time; a positive speed below it (a denormal) would add nothing to a time,
// so the run would stand still without saying so. 0 is a speed of its own where it holds a run.
inline constexpr float kSlowestRunSpeed = 0.001f;

struct SRunRange {
    float lowest;
    float highest;
    // 0 is taken besides [lowest, highest]: it holds the run.
    bool zeroHolds;
};

// A moment of a time line, in seconds.
inline constexpr SRunRange kRunTimeRange{-kLongestRunTime, kLongestRunTime, false};
// A length of time or a delay, in seconds.
inline constexpr SRunRange kRunDurationRange{0.0f, kLongestRunTime, false};
// A factor of real time that may also hold the run (0).
inline constexpr SRunRange kRunSpeedRange{kSlowestRunSpeed, kFastestRunSpeed, true};
// A factor of real time that must move (a fade that has to end).
inline constexpr SRunRange kRunPaceRange{kSlowestRunSpeed, kFastestRunSpeed, false};

// True when the value lies in the range. Otherwise one error line, located at the caller, names
// the owner, what was set and the value ("door - speed -1 is outside 0 or 0.001 to 1000; not taken."),
// and the answer is false: the caller keeps its old value.
bool IsInRunRange(float value, const SRunRange& range, std::string_view module, std::string_view owner,
                  std::string_view what, std::source_location where = std::source_location::current());

// A script's number as error lines write it: the shortest text that reads back as the same
// float, so 10000.001 is not shown as its bound 10000.
std::string NumberText(float number);

// The range as the error lines and the reference write it ("-10000 to 10000").
std::string RunRangeText(const SRunRange& range);

// A number's whole part (towards 0) as an integer within [lowest, highest]: beyond them it is
// the nearer bound and NaN is lowest, where a plain cast would be undefined.
template <class Int>
Int WholePartWithin(double value, Int lowest, Int highest)
{
    if (!(value > static_cast<double>(lowest)))
        return lowest;
    if (!(value < static_cast<double>(highest)))
        return highest;
    return std::clamp(static_cast<Int>(value), lowest, highest);
}

// The same within all of int's range: a frame number from a time, a count from a ratio.
inline int WholePartAsInt(double value)
{
    return WholePartWithin(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

} // namespace ZAV
