#pragma once

#include <span>
#include <string>

namespace ZAV::System {

// One line of the system report: its label and the function that gives its text.
struct SSystemReportTopic {
    const char* label;
    std::string (*text)();
};

// The topics in the order the report writes them.
std::span<const SSystemReportTopic> GetSystemReportTopics();

// Writes one untagged log line per topic: the label followed by its text. An exception from a
// topic ends the report there and reaches the caller.
void WriteSystemReport();

} // namespace ZAV::System
