/*
 * Checks the range test that keeps run numbers (time, duration, speed, pace) within bounds and
 * logs one error line for each number it refuses. The error line must name the owner, the field,
 * the number with enough digits to tell it from the bound it passed, and the range. The file also
 * checks that the longest run time still advances by a millisecond, and that whole-part
 * conversions clamp to their integer type.
 */
#include "Helpers/RunRanges.h"

#include "support/LogCapture.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace ZAV;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// This is the smallest positive float. Time and duration take it because their ranges run
// continuously through zero. Speed does not, because it allows exactly 0 or else 0.001 and up.
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();

// Each range against the numbers that keep runs from ending and those at its edges.
TEST(RunRanges, EachRangeTakesItsOwnNumbersAndRefusesTheRestWithOneLine)
{
    struct SCase {
        float value;
        bool time, duration, speed, pace;
    };
    // Each row gives a value, then whether the time, duration, speed and pace ranges take it. Both
    // -0.0 and 0.0 pass speed but fail pace, so pace has no zero case. 1000.5 fails speed and pace
    // but passes time and duration.
    const SCase cases[] = {
        {-1e30f, false, false, false, false},     {-1e6f, false, false, false, false},
        {-10000.0f, true, false, false, false},   {-1.0f, true, false, false, false},
        {-0.0f, true, true, true, false},         {0.0f, true, true, true, false},
        {kDenormal, true, true, false, false},    {0.001f, true, true, true, true},
        {1.0f, true, true, true, true},           {1000.0f, true, true, true, true},
        {1000.5f, true, true, false, false},      {10000.0f, true, true, false, false},
        {10001.0f, false, false, false, false},   {1e30f, false, false, false, false},
        {kNaN, false, false, false, false},       {kInfinity, false, false, false, false},
        {-kInfinity, false, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        // A fresh capture for each row, so the line count covers only this row's four calls.
        ZAV::Test::CLogCapture capture;
        const bool taken[] = {IsInRunRange(c.value, kRunTimeRange, "m", "door", "time"),
                              IsInRunRange(c.value, kRunDurationRange, "m", "door", "duration"),
                              IsInRunRange(c.value, kRunSpeedRange, "m", "door", "speed"),
                              IsInRunRange(c.value, kRunPaceRange, "m", "door", "fade rate")};
        EXPECT_EQ(taken[0], c.time);
        EXPECT_EQ(taken[1], c.duration);
        EXPECT_EQ(taken[2], c.speed);
        EXPECT_EQ(taken[3], c.pace);
        // Each refusal must write exactly one error line. For example, the denormal is refused by
        // speed and pace, so two lines are expected.
        const std::size_t refusals = !c.time + !c.duration + !c.speed + !c.pace;
        EXPECT_EQ(ZAV::Test::ErrorLineCount(capture.Text()), refusals) << capture.Text();
    }
}

TEST(RunRanges, TheErrorLineNamesTheOwnerTheNumberAndTheRange)
{
    ZAV::Test::CLogCapture capture;
    EXPECT_FALSE(IsInRunRange(-1.0f, kRunSpeedRange, "m", "door", "speed"));
    EXPECT_FALSE(IsInRunRange(kNaN, kRunTimeRange, "m", "lamp", "time"));
    EXPECT_FALSE(IsInRunRange(1e30f, kRunDurationRange, "m", "fade", "duration"));
    // The line reads owner, " - ", the field name, the number, then the range. NaN prints as "nan"
    // and 1e30 prints in exponent form.
    EXPECT_TRUE(capture.Contains("door - speed -1 is outside 0 or 0.001 to 1000; not taken.")) << capture.Text();
    EXPECT_TRUE(capture.Contains("lamp - time nan is outside -10000 to 10000; not taken.")) << capture.Text();
    EXPECT_TRUE(capture.Contains("fade - duration 1e+30 is outside 0 to 10000; not taken.")) << capture.Text();
}

// A number just beyond a bound is written with the digits that tell it from the bound.
TEST(RunRanges, TheErrorLineTellsANumberFromTheBoundItPassed)
{
    struct SCase {
        float value;
        const SRunRange& range;
        const char* line;
    };
    // Each line says "time" for every range, because the field name comes from the last argument
    // at the call below and not from the range.
    const SCase cases[] = {
        {10000.001f, kRunTimeRange, "time 10000.001 is outside -10000 to 10000;"},
        {-10000.001f, kRunTimeRange, "time -10000.001 is outside -10000 to 10000;"},
        {1000.0001f, kRunSpeedRange, "time 1000.0001 is outside 0 or 0.001 to 1000;"},
        {0.00099999f, kRunSpeedRange, "time 0.00099999 is outside 0 or 0.001 to 1000;"},
        {kDenormal, kRunSpeedRange, "time 1e-45 is outside 0 or 0.001 to 1000;"},
        {-kDenormal, kRunDurationRange, "time -1e-45 is outside 0 to 10000;"},
    };
    for (const SCase& c : cases) {
        ZAV::Test::CLogCapture capture;
        EXPECT_FALSE(IsInRunRange(c.value, c.range, "m", "door", "time"));
        EXPECT_TRUE(capture.Contains(c.line)) << capture.Text();
    }
}

// The longest time still moves by a frame of a thousandth of a second.
TEST(RunRanges, TheLongestTimeStillStepsByAMillisecond)
{
    // The value is read through volatile so the comparison is made at run time on a float that was
    // actually stored.
    volatile float time = kLongestRunTime;
    EXPECT_GT(time + 0.001f, time);
    time = -kLongestRunTime;
    EXPECT_GT(time + 0.001f, time);
}

TEST(RunRanges, WholePartsStayWithinTheirIntegerType)
{
    struct SCase {
        double value;
        int whole;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Truncation goes toward zero (2.9 gives 2, -2.9 gives -2). Values beyond int clamp to its
    // limits, infinities go to the matching limit, and NaN goes to the minimum.
    const SCase cases[] = {{2.9, 2},           {-2.9, -2},           {1e10, kMax},         {-1e10, kMin},
                           {1e300, kMax},      {-1e300, kMin},       {kNaN, kMin},         {kInfinity, kMax},
                           {-kInfinity, kMin}, {2147483647.0, kMax}, {-2147483648.0, kMin}};
    for (const SCase& c : cases)
        EXPECT_EQ(WholePartAsInt(c.value), c.whole) << c.value;
    // The bounds are passed in: 1e30 clamps to the int64 maximum, and -5 rises to the lower bound
    // 0.
    EXPECT_EQ(WholePartWithin<std::int64_t>(1e30, 0, std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(WholePartWithin<std::int64_t>(-5.0, 0, 100), 0);
}

} // namespace
