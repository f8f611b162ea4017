/*
 * Formats the current local time with strftime into date, time and combined strings, and wraps a
 * millisecond sleep and the hardware thread count.
 */
#include "src/FileSystem.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace ZAV {

namespace {

constexpr std::size_t kTimeBufferSize = 256;

} // namespace

std::string FormatCurrentTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[kTimeBufferSize];
    // strftime returns 0 when the text would not fit the 256 bytes, so the result is then an empty
    // string.
    const std::size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

std::string GetDateString()
{
    return FormatCurrentTime("%d.%m.%Y");
}

std::string GetTimeString()
{
    return FormatCurrentTime("%H:%M:%S");
}

std::string GetDateTimeString()
{
    return GetDateString() + " " + GetTimeString();
}

void SleepFor(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

unsigned GetHardwareConcurrency()
{
    const unsigned threads = std::thread::hardware_concurrency();
    // Zero means the count is unknown; one is reported instead.
    return threads == 0 ? 1 : threads;
}

} // namespace ZAV
