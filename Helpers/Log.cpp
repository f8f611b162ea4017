#include "Helpers/Log.h"

#include "Helpers/LogTrim.h"
#include "Helpers/NeverDestroyed.h"
#include "src/FileSystem.h"
#include "src/ZAVException.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <regex>
#include <vector>

namespace ZAV {

namespace {

constexpr std::string_view kLogModule = ZAV_LOG_MODULE("Helpers/Log");
constexpr std::size_t kClosingSlashes = 74;
constexpr const char* kStderrSwitch = "ZAV_LOG_STDERR";
// A new log's mode before the user's file mode mask, as any file the user's programs make.
constexpr mode_t kLogFileMode = 0666;

} // namespace

CLog& CLog::GetInstance()
{
    // Workers and libraries may write until the process ends; the program closes it.
    static CNeverDestroyed<CLog> instance;
    return *instance;
}

CLog::~CLog()
{
    Close();
}

void CLog::Error(std::string_view text)
{
    {
        std::lock_guard lock(causeMutex_);
        if (firstError_.empty()) {
            firstError_ = text;
        }
    }
    WriteTagged(kErrorLevel, "Error:   ", text);
}

void CLog::ErrorOnce(std::string_view text)
{
    if (open_ && level_ >= kErrorLevel) {
        std::lock_guard lock(causeMutex_);
        const std::string cause(text);
        const auto found = causeIndex_.find(cause);
        if (found != causeIndex_.end()) {
            ++causes_[found->second].second;
            return;
        }
        if (causes_.size() < kMaxCountedCauses) {
            causeIndex_.emplace(cause, causes_.size());
            causes_.emplace_back(cause, 0);
        }
    }
    Error(text);
}

std::string CLog::FirstError() const
{
    std::lock_guard lock(causeMutex_);
    return firstError_;
}

void CLog::WriteRepeatCounts()
{
    std::vector<std::pair<std::string, std::uint64_t>> causes;
    {
        std::lock_guard lock(causeMutex_);
        causes.swap(causes_);
        causeIndex_.clear();
    }
    for (const auto& [cause, repeats] : causes) {
        if (repeats > 0) {
            Info("The error \"" + cause + "\" came " + std::to_string(repeats) + " more times.");
        }
    }
}

void CLog::Warning(std::string_view text)
{
    WriteTagged(kWarningLevel, "Warning: ", text);
}

void CLog::Info(std::string_view text)
{
    WriteTagged(kInfoLevel, "Info:    ", text);
}

void CLog::Debug(std::string_view text)
{
    WriteTagged(kDebugLevel, "Debug:   ", text);
}

void CLog::WriteTagged(int threshold, std::string_view tag, std::string_view text)
{
    if (level_ < threshold || !open_) {
        return;
    }
    std::string line;
    line.reserve(tag.size() + text.size());
    line.append(tag).append(text);
    WriteLine(line);
}

void CLog::WriteLine(std::string_view text)
{
    if (!open_) {
        return;
    }
    WriteStamped(EscapeControlBytes(text));
}

namespace {

// A child forked while lines wait has no worker to write the block: it writes its own lines at
// once and leaves those that wait to the parent, which writes them. The lock is taken over the
// fork, so the child never inherits it held by a thread it does not have.
void LockLogForFork()
{
    CLog::GetInstance().LockLinesForFork();
}
void UnlockLogInParent()
{
    CLog::GetInstance().UnlockLinesAfterFork(false);
}
void UnlockLogInChild()
{
    CLog::GetInstance().UnlockLinesAfterFork(true);
}

} // namespace

void CLog::LockLinesForFork()
{
    lineMutex_.lock();
}

void CLog::UnlockLinesAfterFork(bool child)
{
    if (child) {
        holding_ = false;
        held_.clear();
    }
    lineMutex_.unlock();
}

void CLog::ReserveLines()
{
    static std::once_flag forkHandlers;
    std::call_once(forkHandlers, [] { ::pthread_atfork(&LockLogForFork, &UnlockLogInParent, &UnlockLogInChild); });
    std::lock_guard lock(lineMutex_);
    holding_ = file_ >= 0;
}

void CLog::WriteReservedLines(const std::vector<std::string>& texts)
{
    const std::string stamp = GetTimeString();
    std::lock_guard lock(lineMutex_);
    for (const std::string& text : texts) {
        WriteStampedLocked(stamp, EscapeControlBytes(text));
    }
    WriteHeldLinesLocked();
}

void CLog::WriteHeldLinesLocked()
{
    holding_ = false;
    for (const auto& [stamp, text] : held_) {
        WriteStampedLocked(stamp, text);
    }
    held_.clear();
    heldWritten_.notify_all();
}

void CLog::WaitForReservedLines()
{
    std::unique_lock lock(lineMutex_);
    heldWritten_.wait(lock, [this] { return !holding_; });
}

void CLog::WriteStamped(std::string_view text)
{
    const std::string stamp = GetTimeString();
    std::lock_guard lock(lineMutex_);
    if (holding_) {
        held_.emplace_back(stamp, text);
        return;
    }
    WriteStampedLocked(stamp, text);
}

void CLog::WriteStampedLocked(const std::string& stamp, std::string_view text)
{
    if (file_ < 0) {
        return;
    }
    std::string line;
    line.reserve(stamp.size() + text.size() + 3);
    line.append(stamp).append(": ").append(text).push_back('\n');
    WriteToFile(line);
}

void CLog::WriteToFile(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(file_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void CLog::Open(const boost::filesystem::path& path)
{
    Close();
    path_ = path;
    StartRecord();
}

void CLog::StartRecord()
{
    {
        std::lock_guard lock(causeMutex_);
        causes_.clear();
        causeIndex_.clear();
    }
    if (FS::Exists(path_)) {
        TrimToLastRecords();
    }
    const FS::Path diskPath = FS::ToDiskPath(path_);
    std::lock_guard lock(lineMutex_);
    file_ = ::open(diskPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kLogFileMode);
    FS::ForgetCachedListing(diskPath);
    if (file_ < 0) {
        return;
    }
    WriteToFile(std::string(kRecordMarker) + '\n');
    open_ = true;
}

namespace {

// The part of the file that is kept, read once: a start reads no more of the file than it
// keeps, and the windows a search read are what is written back.
struct SKeptPart {
    // Where it begins in the file.
    std::uint64_t from = 0;
    // The windows read, from the file's end backwards; the last one may begin before `from`.
    std::vector<std::string> windows;
    std::uint64_t lastWindowStart = 0;
};

// The part of the file that is kept: its last `kept` records, or what follows the first line
// start of its last `maxBytes` when those hold fewer; none when the whole file is kept. Only that
// tail is read, from its end a window at a time; a marker across two windows' border is found in
// the earlier one, which is searched with the first bytes of the later one appended.
std::optional<SKeptPart> FindKeptPart(const boost::filesystem::path& path, std::string_view marker,
                                      std::size_t kept, std::uint64_t maxBytes)
{
    const FS::Path diskPath = FS::ToDiskPath(path);
    boost::system::error_code error;
    const std::uint64_t size = boost::filesystem::file_size(diskPath, error);
    boost::filesystem::ifstream file(diskPath, std::ios::in | std::ios::binary);
    if (error || !file.is_open()) {
        ThrowLocated(kLogModule, "Error. Can't open file for reading " + FS::ToString(path));
    }
    const std::uint64_t floor = size > maxBytes ? size - maxBytes : 0;
    // The byte before the floor tells whether a line starts at the floor itself.
    const std::uint64_t readFrom = floor > 0 ? floor - 1 : 0;
    SKeptPart part;
    std::string searched;
    std::vector<std::size_t> found;
    std::size_t seen = 0;
    std::uint64_t keptStart = 0;
    std::optional<std::uint64_t> firstLineStart;
    for (std::uint64_t end = size; end > readFrom;) {
        const std::uint64_t start = end - readFrom > CLog::kTrimReadSize ? end - CLog::kTrimReadSize : readFrom;
        std::string window(static_cast<std::size_t>(end - start), '\0');
        file.clear();
        file.seekg(static_cast<std::streamoff>(start));
        file.read(window.data(), static_cast<std::streamsize>(window.size()));
        if (file.gcount() != static_cast<std::streamsize>(window.size())) {
            ThrowLocated(kLogModule, "Error. Can't read file " + FS::ToString(path));
        }
        // The window with the first bytes of the one after it, where a marker may end.
        const std::size_t reach =
            part.windows.empty() ? 0 : std::min(marker.size() - 1, part.windows.back().size());
        searched.assign(window);
        if (reach > 0) {
            searched.append(part.windows.back(), 0, reach);
        }
        const std::string_view text(searched);
        if (const std::size_t lineBreak = std::string_view(window).find('\n'); lineBreak != text.npos) {
            firstLineStart = start + lineBreak + 1;
        }
        part.windows.push_back(std::move(window));
        part.lastWindowStart = start;
        // The markers that begin in this window at or above the floor, counted from the file's end.
        found.clear();
        for (std::size_t at = text.find(marker); at != std::string_view::npos && start + at < end;
             at = text.find(marker, at + 1)) {
            if (start + at >= floor) {
                found.push_back(at);
            }
        }
        for (auto at = found.rbegin(); at != found.rend(); ++at) {
            if (++seen > kept) {
                part.from = keptStart;
                return part;
            }
            keptStart = start + *at;
        }
        end = start;
    }
    if (floor == 0) {
        return std::nullopt;
    }
    // A tail without a line start holds only the end of one line: nothing of it is kept.
    part.from = firstLineStart.value_or(size);
    return part;
}

} // namespace

void CLog::TrimToLastRecords()
{
    const std::optional<SKeptPart> kept =
        FindKeptPart(path_, kRecordMarker, static_cast<std::size_t>(kKeptRecords), kLogMaxKeptBytes);
    if (!kept) {
        return;
    }
    // The windows from the one the kept part begins in, in the file's order.
    std::vector<std::string_view> pieces;
    std::uint64_t windowEnd = kept->lastWindowStart;
    for (auto window = kept->windows.rbegin(); window != kept->windows.rend(); ++window) {
        const std::uint64_t windowStart = windowEnd;
        windowEnd += window->size();
        if (windowEnd <= kept->from) {
            continue;
        }
        const std::size_t skip = kept->from > windowStart ? static_cast<std::size_t>(kept->from - windowStart) : 0;
        pieces.push_back(std::string_view(*window).substr(skip));
    }
    FS::SaveUnflushed(path_, pieces);
}

void CLog::Close()
{
    if (!open_) {
        return;
    }
    {
        std::lock_guard lock(lineMutex_);
        WriteHeldLinesLocked();
    }
    WriteRepeatCounts();
    Info("Log is closed.");
    // The closing line's own line break, which any text from outside would have escaped.
    WriteStamped(std::string(kClosingSlashes, '/') + "\n");
    std::lock_guard lock(lineMutex_);
    open_ = false;
    ::close(file_);
    file_ = -1;
}

void CLog::CallErrorHook()
{
    if (errorHook_) {
        errorHook_();
    }
}

void CLog::DebugOutputSink(const std::string& text)
{
    const char* enabled = std::getenv(kStderrSwitch);
    if (enabled == nullptr || std::strcmp(enabled, "1") != 0) {
        return;
    }
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string EscapeControlBytes(std::string_view text)
{
    // A tab, and a line break that starts a tab-indented continuation line (a script error's
    // stack), can't pass for a line of the log's own: those begin with their time stamp.
    const auto mustEscape = [&text](std::size_t at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '\t' || (c == '\n' && at + 1 < text.size() && text[at + 1] == '\t')) {
            return false;
        }
        return c < 0x20 || c == 0x7F;
    };
    std::size_t first = 0;
    while (first < text.size() && !mustEscape(first)) {
        ++first;
    }
    if (first == text.size()) {
        return std::string(text);
    }
    std::string escaped(text.substr(0, first));
    escaped.reserve(text.size() + 8);
    for (std::size_t at = first; at < text.size(); ++at) {
        const char c = text[at];
        if (!mustEscape(at)) {
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            escaped += hex;
        }
    }
    return escaped;
}

std::string LocatedText(std::string_view module, int line, std::string_view message)
{
    std::string text(module);
    text.append("(").append(std::to_string(line)).append("): ").append(message);
    return text;
}

std::string WithoutSourceLocations(std::string_view text)
{
    // A module is a word of the source tree written with backslashes: ..\..\src\FileSystem
    static const std::regex location(R"((^|[\s:])[^\s:()]*\\[^\s:()]*\([0-9]+\): )");
    return std::regex_replace(std::string(text), location, "$1");
}

void ReportError(std::string_view module, std::string_view message, std::source_location where)
{
    ReportErrorAt(module, static_cast<int>(where.line()), message);
}

void ReportErrorAt(std::string_view module, int line, std::string_view message)
{
    CLog& log = CLog::GetInstance();
    log.Error(LocatedText(module, line, message));
    log.CallErrorHook();
}

void ReportRepeatedError(std::string_view module, std::string_view message, std::source_location where)
{
    CLog& log = CLog::GetInstance();
    log.ErrorOnce(LocatedText(module, static_cast<int>(where.line()), message));
    log.CallErrorHook();
}

namespace {

std::string FailedCheckText(std::string_view expression)
{
    std::string message = "Assertion failed: (";
    message.append(expression).append(") ");
    return message;
}

} // namespace

bool ReportCheck(bool passed, std::string_view module, std::string_view expression, std::source_location where)
{
    if (passed) {
        return true;
    }
    ReportError(module, FailedCheckText(expression), where);
    return false;
}

bool ReportRepeatedCheck(bool passed, std::string_view module, std::string_view expression,
                         std::source_location where)
{
    if (passed) {
        return true;
    }
    ReportRepeatedError(module, FailedCheckText(expression), where);
    return false;
}

void ThrowLocated(std::string_view module, std::string_view message, std::source_location where)
{
    throw ZAVException(LocatedText(module, static_cast<int>(where.line()), EscapeControlBytes(message)));
}

} // namespace ZAV
