#pragma once

#include <optional>
#include <string_view>

namespace ZAV {

// The physical memory the system could give to programs now, in MiB; empty when the system
// does not say.
std::optional<float> ReadAvailableMemoryMiB();
// The "MemAvailable:" line of a /proc/meminfo text (kB), in MiB.
std::optional<float> ParseAvailableMemoryMiB(std::string_view meminfo);

} // namespace ZAV
