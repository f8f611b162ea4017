/*
 * Sets crash reporting up once per process. It names the path the next report goes to, shifts
 * older reports up, makes a private temporary folder holding the two files the crash handler
 * writes, starts the watcher with that job, and installs the handlers with the write descriptors
 * and the watcher's socket. The function-local state lets SetCrashReportLogFile change the log
 * both before set-up (it becomes the job's log) and after it (it also goes to the watcher).
 */
#include "System/Linux/CrashReporter.h"

#include "FileSystem.h"
#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "System/Linux/CrashReportWatcher.h"
#include "System/Linux/CrashSignalHandler.h"

#include <boost/filesystem/operations.hpp>

#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace ZAV {

namespace {

constexpr const char* kReportPrefix = "CrashReport_";
constexpr const char* kReportExtension = ".zip";
constexpr const char* kDefaultLogFile = "Log.log";
constexpr const char* kInfoFile = "signal.txt";
constexpr const char* kMemoryMapFile = "maps.txt";
constexpr mode_t kPrivateFileMode = 0600;

struct SCrashReporterState {
    bool setUp = false;
    // Lives until the process ends: the crash path needs it long after set-up.
    std::string reportPath;
    boost::filesystem::path logFile;
    int watcherSocket = -1;
};

SCrashReporterState& State()
{
    static CNeverDestroyed<SCrashReporterState> state;
    return *state;
}

int OpenForCrashHandler(const boost::filesystem::path& path)
{
    // O_TRUNC empties what an earlier run left, and mode 0600 lets only the owner read it. The
    // files must exist before the watcher starts, since it opens them by path and then removes
    // their folder.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
}

} // namespace

std::string GetCrashReportPath(const std::string& prefix, int number)
{
    return prefix + std::to_string(number) + kReportExtension;
}

void RotateCrashReports(const std::string& prefix)
{
    if (!FS::Exists(GetCrashReportPath(prefix, 0)))
        return;
    // Counts down so that each report moves before the one below it takes its number: with six
    // kept, 4 goes to 5 first, then 3 to 4, down to 0 to 1.
    for (int number = kKeptCrashReports - 2; number >= 0; --number) {
        const std::string from = GetCrashReportPath(prefix, number);
        if (!FS::Exists(from))
            continue;
        try {
            FS::MoveFile(FS::ToPath(from), FS::ToPath(GetCrashReportPath(prefix, number + 1)));
        } catch (const std::exception& error) {
            CLog::GetInstance().Warning(std::string("Crash report not moved: ") + error.what());
        }
    }
}

void SetupCrashReporter(const boost::filesystem::path& storageFolder, const std::string& applicationName)
{
    SCrashReporterState& state = State();
    if (state.setUp)
        return;
    state.setUp = true;

    // The prefix ends in "CrashReport_"; the number and ".zip" are appended as text, not as a path
    // part.
    const std::string prefix = FS::ToString(storageFolder / kReportPrefix);
    // Taken before rotating: rotation is what frees number 0 for the next crash.
    state.reportPath = GetCrashReportPath(prefix, 0);
    RotateCrashReports(prefix);
    // Keeps a log that SetCrashReportLogFile named before set-up.
    if (state.logFile.empty())
        state.logFile = storageFolder / kDefaultLogFile;

    SCrashReportJob job;
    job.reportPath = FS::ToPath(state.reportPath);
    job.applicationName = applicationName;
    job.logFile = state.logFile;
    try {
        job.workFolder = FS::CreatePrivateTemporaryFolder();
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(std::string("Crash reports are off: ") + error.what());
        // Returns before InstallCrashHandlers, so no crash handlers are installed; setUp stays
        // true, so no later call retries.
        return;
    }
    job.infoFile = job.workFolder / kInfoFile;
    job.memoryMapFile = job.workFolder / kMemoryMapFile;

    SCrashChannel channel;
    channel.infoFile = OpenForCrashHandler(job.infoFile);
    channel.memoryMapFile = OpenForCrashHandler(job.memoryMapFile);
    channel.watcherSocket = StartCrashReportWatcher(job);
    // Kept so SetCrashReportLogFile can reach the watcher; -1 makes that send a no-op.
    state.watcherSocket = channel.watcherSocket;
    if (channel.watcherSocket < 0) {
        // The watcher removes the folder; without one nobody would, nor pack what the handler writes.
        CLog::GetInstance().Error("Crash reports are off: the report watcher cannot start");
        boost::system::error_code ignored;
        boost::filesystem::remove_all(job.workFolder, ignored);
    }
    // Installed even without a watcher: the handler still runs and the signal still ends the
    // process, but nothing packs an archive.
    InstallCrashHandlers(channel);
}

void SetCrashReportLogFile(const boost::filesystem::path& logFile)
{
    SCrashReporterState& state = State();
    state.logFile = logFile;
    SendCrashReportLogFile(state.watcherSocket, logFile);
}

} // namespace ZAV
