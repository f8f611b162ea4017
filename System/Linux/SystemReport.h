#pragma once

#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace ZAV::System {

// One line of the system report: its label and the function that gives its text. A screen topic
// asks SDL's video subsystem, which is used from the thread that started it only.
struct SSystemReportTopic {
    const char* label;
    std::string (*text)();
    bool screen = false;
};

// The topics in the order the report writes them.
std::span<const SSystemReportTopic> GetSystemReportTopics();

// Writes one untagged log line per topic: the label followed by its text. An exception from a
// topic ends the report there and reaches the caller.
void WriteSystemReport();

// The same report kept off the start-up's path: the screen topics are gathered at once on the
// calling thread (they are quick), the others (the graphics driver's probe, the audio library's
// device, the files of /proc) on a worker, which then writes the whole report to the log as one
// block, in order, before the lines logged meanwhile (CLog::ReserveLines). An exception from a topic ends the report there: the lines before it are
// written. Until the block is written a crash report waits for it (BeginPendingLogLines).
// Destruction waits for the worker.
class CSystemReportWriter {
public:
    explicit CSystemReportWriter(std::span<const SSystemReportTopic> topics = GetSystemReportTopics());
    ~CSystemReportWriter();
    CSystemReportWriter(const CSystemReportWriter&) = delete;
    CSystemReportWriter& operator=(const CSystemReportWriter&) = delete;

    // Returns once the report is in the log (or has failed); again at once.
    void Wait();

private:
    std::thread worker_;
};

} // namespace ZAV::System
