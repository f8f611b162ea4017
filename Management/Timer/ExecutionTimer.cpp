#include "Management/Timer/ExecutionTimer.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <boost/format.hpp>

#include <chrono>
#include <cstdint>
#include <exception>
#include <stdexcept>

namespace ZAV {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr const char* kPlaceholder = "%1%";

CExecutionTimer::LineWriter& ConsoleLineWriter()
{
    static CNeverDestroyed<CExecutionTimer::LineWriter> writer;
    return *writer;
}

// The platform clock (the time of day in milliseconds); the same clock read directly while no
// platform instance exists, as in tools and tests that measure without a window.
std::int64_t TicksNow()
{
    using namespace std::chrono;
    const std::int64_t dayTicks = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return WithPlatform(dayTicks, [](NRE& nre) { return nre.Timer_GetTicks(); });
}

} // namespace

CExecutionTimer::CExecutionTimer(float threshold) : CExecutionTimer(threshold, kDefaultPattern)
{
}

CExecutionTimer::CExecutionTimer(float threshold, std::string pattern)
    : pattern_(std::move(pattern)), startTime_(GetCurrentSeconds()), threshold_(threshold)
{
    FormatReport(pattern_, 0.0);
}

CExecutionTimer::~CExecutionTimer()
{
    if (stopped_)
        return;
    // A throw here would end the program, also when the script state collects the timer.
    try {
        CheckNow();
    } catch (const std::exception& e) {
        CLog::GetInstance().Error(std::string("Execution timer report failed: ") + e.what());
    } catch (...) {
        CLog::GetInstance().Error("Execution timer report failed.");
    }
}

double CExecutionTimer::GetElapsedTime() const
{
    return GetCurrentSeconds() - startTime_;
}

void CExecutionTimer::CheckNow() const
{
    const double elapsed = GetElapsedTime();
    if (!(elapsed >= threshold_))
        return;
    const std::string text = FormatReport(patternSource_ ? patternSource_() : pattern_, elapsed);
    if (const LineWriter& console = ConsoleLineWriter())
        console(text);
    CLog::GetInstance().Debug(text);
}

void CExecutionTimer::CheckAndStop()
{
    CheckNow();
    stopped_ = true;
}

double CExecutionTimer::GetCurrentSeconds()
{
    return static_cast<double>(TicksNow()) / kMillisecondsPerSecond;
}

std::string CExecutionTimer::FormatReport(const std::string& pattern, double seconds)
{
    const auto refuse = [&pattern] {
        return std::invalid_argument("\"" + pattern +
                                     "\" - an execution timer pattern must hold %1% and no other "
                                     "placeholder.");
    };
    // Checked by name as well: the formatter would also take a printf-style directive, as in
    // "100% done", for the one value.
    if (pattern.find(kPlaceholder) == std::string::npos)
        throw refuse();
    try {
        return (boost::format(pattern) % seconds).str();
    } catch (const boost::io::format_error&) {
        throw refuse();
    }
}

void CExecutionTimer::SetConsoleLineWriter(LineWriter writer)
{
    ConsoleLineWriter() = std::move(writer);
}

} // namespace ZAV
