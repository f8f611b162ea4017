#pragma once

#include "Helpers/LogModule.h"

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZAV {

// The engine's single text log. Each run appends a record to one file; the file keeps the last
// records only. Lines are time-stamped, tagged by level and flushed one by one.
class CLog {
public:
    static constexpr int kErrorLevel = 1;
    static constexpr int kWarningLevel = 2;
    static constexpr int kInfoLevel = 3;
    static constexpr int kDebugLevel = 4;
    // Above every threshold, so everything is written until the settings file sets the level.
    static constexpr int kInitialLevel = 5;
    static constexpr int kKeptRecords = 14;
    static constexpr const char* kRecordMarker = "New Record Started.";
    // The file is searched for its last records backwards, this much at a time: however large
    // it has grown, opening reads only the tail it keeps (and the rest of the window that tail
    // begins in), once, and holds no more than that.
    static constexpr std::size_t kTrimReadSize = 64 * 1024;

    static CLog& GetInstance();

    CLog() = default;
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    void Error(std::string_view text);
    void Warning(std::string_view text);
    void Info(std::string_view text);
    void Debug(std::string_view text);
    // One time-stamped line without a level test; control bytes are escaped (EscapeControlBytes),
    // so text from outside can neither start a line of its own nor reach a terminal's controls.
    void WriteLine(std::string_view text);
    // Lines written from now on wait in memory, each with its time stamp, until
    // WriteReservedLines puts its own block before them: a block gathered on a worker (the
    // system report) keeps its place in the record. Closing the log writes what waits.
    void ReserveLines();
    // The reserved block (untagged lines as WriteLine), then the lines that waited for it.
    void WriteReservedLines(const std::vector<std::string>& texts);
    // Returns once no line waits: what reads the file in the same process sees every line.
    void WaitForReservedLines();
    // Kept consistent over fork() by the handlers ReserveLines installs for the instance.
    void LockLinesForFork();
    void UnlockLinesAfterFork(bool child);
    // An error line the first time its text is written in this record; the same text again is
    // only counted, and the counts are written when the log closes. An error repeated every
    // frame so takes one line, not thousands.
    void ErrorOnce(std::string_view text);
    // The first error of this process, written or not (the log may not be open yet); empty
    // when there was none. What a start that failed early shows as its cause.
    std::string FirstError() const;

    // Opens the file and starts a new record; a file with too many records is cut back first.
    // Trimming errors propagate and leave the log closed.
    void Open(const boost::filesystem::path& path);
    void Close();
    bool IsOpen() const { return open_; }
    boost::filesystem::path GetPath() const { return path_; }

    void CallErrorHook();

    // Sends a line to the debugger's output: on Linux standard error, when ZAV_LOG_STDERR=1.
    static void DebugOutputSink(const std::string& text);

    // Read by callers that build expensive debug texts only when they will be written.
    std::atomic<int> level_{kInitialLevel};
    // Called after every located error; set once by the engine while no other thread runs.
    std::function<void()> errorHook_;

private:
    void WriteTagged(int threshold, std::string_view tag, std::string_view text);
    void WriteStamped(std::string_view text);
    void WriteStampedLocked(const std::string& stamp, std::string_view text);
    void WriteToFile(std::string_view bytes);
    void WriteHeldLinesLocked();
    void StartRecord();
    void TrimToLastRecords();
    void WriteRepeatCounts();

    // Beyond this many distinct causes in one record, errors are written every time again.
    static constexpr std::size_t kMaxCountedCauses = 4096;

    // Opened close-on-exec: a program the game starts gets no handle on the log.
    int file_ = -1;
    boost::filesystem::path path_;
    std::atomic<bool> open_{false};
    std::mutex lineMutex_;
    // Guarded by lineMutex_: whether lines wait for a reserved block, and those that do.
    bool holding_ = false;
    std::vector<std::pair<std::string, std::string>> held_;
    std::condition_variable heldWritten_;
    mutable std::mutex causeMutex_;
    std::unordered_map<std::string, std::size_t> causeIndex_;
    // Per cause in the order first written: its text and how often it came again.
    std::vector<std::pair<std::string, std::uint64_t>> causes_;
    std::string firstError_;
};

// Control bytes (below 0x20, and 0x7F) as "\n", "\r" or "\xHH", except tabs and the line
// breaks of tab-indented continuation lines; the rest unchanged. NUL included, so a message
// holding one is never cut short where it is read as C text.
std::string EscapeControlBytes(std::string_view text);

// "module(line): message": the location form of error lines and of the file-system exceptions.
// A module is named like "..\..\src\FileSystem" (ZAV_LOG_MODULE("src/FileSystem")).
std::string LocatedText(std::string_view module, int line, std::string_view message);

// The text with every "module(line): " location of LocatedText taken out: what a player or a
// game maker is shown, where the log keeps the locations for the engine's developers.
std::string WithoutSourceLocations(std::string_view text);

// Logs the located message as an error, then calls the error hook.
void ReportError(std::string_view module, std::string_view message,
                 std::source_location where = std::source_location::current());
// The same for a fault that comes again every frame while its cause lasts: the line is written
// once per record and counted after that (CLog::ErrorOnce); the hook is called every time.
void ReportRepeatedError(std::string_view module, std::string_view message,
                         std::source_location where = std::source_location::current());
// The same at a line the caller names: errors whose place is fixed by what the log has always
// said rather than by where the check now stands.
void ReportErrorAt(std::string_view module, int line, std::string_view message);

// Logs a failed check ("Assertion failed: (expression) ") and calls the error hook; execution
// goes on. Returns the check's result so callers can take their neutral path.
bool ReportCheck(bool passed, std::string_view module, std::string_view expression,
                 std::source_location where = std::source_location::current());
// A check made every frame: its failure is written once per record, as ReportRepeatedError.
bool ReportRepeatedCheck(bool passed, std::string_view module, std::string_view expression,
                         std::source_location where = std::source_location::current());

// Throws ZAVException with the located message, its control bytes escaped.
[[noreturn]] void ThrowLocated(std::string_view module, std::string_view message,
                               std::source_location where = std::source_location::current());

} // namespace ZAV

// A check that reports and goes on: `if (!ZAV_CHECK(kListboxObjectModule, index < size)) return false;`
#define ZAV_CHECK(module, expression) ::ZAV::ReportCheck(static_cast<bool>(expression), (module), #expression)
// The same for a check made every frame (ReportRepeatedCheck).
#define ZAV_CHECK_EVERY_FRAME(module, expression) \
    ::ZAV::ReportRepeatedCheck(static_cast<bool>(expression), (module), #expression)
