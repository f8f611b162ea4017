/*
 * Tests script numbers against run ranges and writes the error line for a value that falls outside
 * one. Numbers are written in their shortest round-trip float form.
 */
#include "Helpers/RunRanges.h"

#include "Helpers/Log.h"

#include <charconv>
#include <string>

namespace ZAV {

namespace {

bool IsIn(float value, const SRunRange& range)
{
    // The zero exception is tested first: with kRunSpeedRange, 0 passes even though it is below
    // the lowest bound of 0.001.
    if (range.zeroHolds && value == 0.0f)
        return true;
    // NaN fails both comparisons, so it is never in range.
    return value >= range.lowest && value <= range.highest;
}

} // namespace

std::string NumberText(float number)
{
    char text[32];
    const auto [end, failed] = std::to_chars(text, text + sizeof text, number);
    // A failed conversion gives an empty string rather than the buffer's bytes.
    return std::string(text, failed == std::errc() ? end : text);
}

std::string RunRangeText(const SRunRange& range)
{
    return (range.zeroHolds ? "0 or " : "") + NumberText(range.lowest) + " to " + NumberText(range.highest);
}

bool IsInRunRange(float value, const SRunRange& range, std::string_view module, std::string_view owner,
                  std::string_view what, std::source_location where)
{
    if (IsIn(value, range))
        return true;
    ReportError(module,
                std::string(owner) + " - " + std::string(what) + " " + NumberText(value) + " is outside " +
                    RunRangeText(range) + "; not taken.",
                where);
    return false;
}

} // namespace ZAV
