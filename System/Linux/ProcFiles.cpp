/*
 * Reads kernel text files and similar ones line by line into plain values: the memory figures from
 * /proc/meminfo, the fields of the first processor block in /proc/cpuinfo, and the KEY=value
 * assignments of a given file. Each reader splits a line at its first separator, trims the parts
 * with TrimCopy and skips lines that have no separator. A file that can't be opened gives no
 * memory info, or an empty map for the other two readers.
 */
#include "System/Linux/ProcFiles.h"

#include "Strings/StringUtils.h"

#include <fstream>

namespace ZAV::System {

namespace {

constexpr const char* kMemInfoPath = "/proc/meminfo";
constexpr const char* kCpuInfoPath = "/proc/cpuinfo";

// Text that stoull rejects, or that is out of its range, counts as 0. The number ends at the first
// non-digit, so "16384 kB" gives 16384.
uint64_t ParseKiB(const std::string& value)
{
    try {
        return std::stoull(value);
    } catch (const std::exception&) {
        return 0;
    }
}

// Strips one pair of matching quotes, single or double: "\"Linux\"" becomes Linux, while a lone
// quote or a mismatched pair stays as it is.
std::string Unquote(const std::string& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<SMemoryInfo> ReadMemoryInfo()
{
    std::ifstream file(kMemInfoPath);
    if (!file)
        return std::nullopt;
    SMemoryInfo info;
    std::string line;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        // The key is compared untrimmed, as meminfo writes it flush left; a field the file lacks
        // stays 0.
        const uint64_t value = ParseKiB(TrimCopy(line.substr(colon + 1)));
        if (key == "MemTotal")
            info.totalKiB = value;
        else if (key == "MemAvailable")
            info.availableKiB = value;
        else if (key == "CommitLimit")
            info.commitLimitKiB = value;
        else if (key == "Committed_AS")
            info.committedKiB = value;
    }
    return info;
}

std::map<std::string, std::string> ReadFirstProcessorInfo()
{
    std::map<std::string, std::string> fields;
    std::ifstream file(kCpuInfoPath);
    std::string line;
    while (std::getline(file, line)) {
        // A blank line ends the first processor's block.
        if (TrimCopy(line).empty()) {
            // Blank lines before any field are skipped, so a leading blank line does not end the
            // read empty.
            if (!fields.empty())
                break;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // emplace keeps the first value of a key that repeats within the block.
        fields.emplace(TrimCopy(line.substr(0, colon)), TrimCopy(line.substr(colon + 1)));
    }
    return fields;
}

std::map<std::string, std::string> ReadAssignments(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::string trimmed = TrimCopy(line);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos)
            continue;
        // The split is at the first '=', so a value may hold '='. The key is not trimmed, so "NAME
        // =x" is kept under "NAME ". A later line with the same key overwrites an earlier one.
        values[trimmed.substr(0, equals)] = Unquote(trimmed.substr(equals + 1));
    }
    return values;
}

} // namespace ZAV::System
