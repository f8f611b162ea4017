/*
 * Reads /proc/meminfo and turns its MemAvailable figure, given in kB, into MiB; the result is
 * empty when the file, the line or the number is missing.
 */
#include "Management/ResourceManagement/AvailableMemory.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace ZAV {

namespace {

constexpr std::string_view kKey = "MemAvailable:";
constexpr float kKibPerMib = 1024.0f;

} // namespace

std::optional<float> ParseAvailableMemoryMiB(std::string_view meminfo)
{
    size_t at = 0;
    while (at < meminfo.size()) {
        size_t end = meminfo.find('\n', at);
        if (end == std::string_view::npos)
            end = meminfo.size();
        std::string_view line = meminfo.substr(at, end - at);
        // Steps past the newline; on the last line this goes beyond the size and ends the loop.
        at = end + 1;
        // Only a line that begins with the key counts; every other line is skipped.
        if (line.substr(0, kKey.size()) != kKey)
            continue;
        line.remove_prefix(kKey.size());
        // Skips the padding spaces, and from_chars then stops at the " kB" unit. Example:
        // "MemAvailable:   2048000 kB" gives 2048000 / 1024 = 2000 MiB.
        const size_t digits = line.find_first_not_of(' ');
        if (digits == std::string_view::npos)
            return std::nullopt;
        unsigned long long kib = 0;
        const auto [next, error] = std::from_chars(line.data() + digits, line.data() + line.size(), kib);
        if (error != std::errc())
            return std::nullopt;
        return static_cast<float>(kib) / kKibPerMib;
    }
    return std::nullopt;
}

std::optional<float> ReadAvailableMemoryMiB()
{
    std::ifstream file("/proc/meminfo");
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return ParseAvailableMemoryMiB(text.str());
}

} // namespace ZAV
