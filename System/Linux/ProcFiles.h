#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// Readers of the kernel's text files under /proc and of similar "key: value" and "KEY=value"
// files, for the system report and the system utilities.
namespace ZAV::System {

// Memory figures in kibibytes, from /proc/meminfo.
struct SMemoryInfo {
    uint64_t totalKiB = 0;
    uint64_t availableKiB = 0;
    uint64_t commitLimitKiB = 0;
    uint64_t committedKiB = 0;
};

std::optional<SMemoryInfo> ReadMemoryInfo();

// The "key : value" pairs of the first processor in /proc/cpuinfo (keys and values trimmed).
std::map<std::string, std::string> ReadFirstProcessorInfo();

// The KEY=value pairs of an os-release style file, with the quotes of the values removed.
std::map<std::string, std::string> ReadAssignments(const std::string& path);

} // namespace ZAV::System
