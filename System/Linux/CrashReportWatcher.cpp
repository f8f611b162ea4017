#include "System/Linux/CrashReportWatcher.h"

#include "FileSystem.h"
#include "System/Linux/CrashReportArchive.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace ZAV {

namespace {

constexpr char kPackCommand = 'C';
constexpr char kLogFileCommand = 'L';
constexpr char kPackedReply = 'P';
constexpr const char* kWatcherName = "zav-crashwatch";
constexpr const char* kInfoEntry = "crash.txt";
constexpr const char* kMemoryMapEntry = "maps.txt";
constexpr const char* kDefaultLogEntry = "Log.log";
constexpr uint32_t kMaxPathBytes = 64 * 1024;

bool ReceiveExactly(int socket, void* data, size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t count = ::recv(socket, bytes, size, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

bool SendExactly(int socket, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t count = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

std::string ReadWholeFileOrEmpty(const boost::filesystem::path& path)
{
    std::ifstream stream(path.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::string DescribeCrash(const SCrashReportJob& job, pid_t crashedProcess)
{
    std::ostringstream text;
    text << "Application: " << job.applicationName << "\n"
         << "Process: " << crashedProcess << "\n"
         << "Time: " << GetDateTimeString()
         << "\n"
         // A screen capture would need the window system and the heap of a process that is
         // falling apart; the report does without one.
         << "Screen capture: not taken\n"
         << ReadWholeFileOrEmpty(job.infoFile);
    return text.str();
}

void PackReport(const SCrashReportJob& job, const boost::filesystem::path& logFile, pid_t crashedProcess)
{
    std::vector<SCrashReportEntry> entries{
        {kInfoEntry, DescribeCrash(job, crashedProcess)},
        {kMemoryMapEntry, ReadWholeFileOrEmpty(job.memoryMapFile)},
    };
    if (!logFile.empty()) {
        const std::string name = logFile.filename().string();
        entries.push_back({name.empty() ? kDefaultLogEntry : name, ReadWholeFileOrEmpty(logFile)});
    }
    WriteCrashReportArchive(job.reportPath, entries);
}

// The watcher outlives nothing: it stops when the watched process closes the socket, whether
// by a normal exit or by being killed. Terminal signals meant for the game are not its business.
void RunWatcher(int socket, SCrashReportJob job, pid_t watchedProcess)
{
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGQUIT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    ::prctl(PR_SET_NAME, kWatcherName, 0, 0, 0);

    char command = 0;
    while (ReceiveExactly(socket, &command, 1)) {
        if (command == kLogFileCommand) {
            uint32_t length = 0;
            if (!ReceiveExactly(socket, &length, sizeof(length)) || length > kMaxPathBytes)
                break;
            std::string path(length, '\0');
            if (!ReceiveExactly(socket, path.data(), length))
                break;
            job.logFile = path;
        } else if (command == kPackCommand) {
            try {
                PackReport(job, job.logFile, watchedProcess);
            } catch (const std::exception&) {
            }
            SendExactly(socket, &kPackedReply, 1);
            break;
        }
    }
    boost::system::error_code ignored;
    boost::filesystem::remove_all(job.workFolder, ignored);
}

} // namespace

int StartCrashReportWatcher(const SCrashReportJob& job)
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return -1;
    const pid_t watchedProcess = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(sockets[0]);
        ::close(sockets[1]);
        return -1;
    }
    if (child == 0) {
        // The watcher holds none of the game's files and connections (its display, its log):
        // they close when the game closes them, not when the watcher ends.
        ::close_range(3, static_cast<unsigned>(sockets[1]) - 1, 0);
        ::close_range(static_cast<unsigned>(sockets[1]) + 1, ~0U, 0);
        RunWatcher(sockets[1], job, watchedProcess);
        // Neither the exit handlers nor the destructors of the forked copy may run.
        ::_exit(0);
    }
    ::close(sockets[1]);
    return sockets[0];
}

void SendCrashReportLogFile(int watcherSocket, const boost::filesystem::path& logFile)
{
    if (watcherSocket < 0)
        return;
    const std::string path = logFile.string();
    const auto length = static_cast<uint32_t>(path.size());
    if (SendExactly(watcherSocket, &kLogFileCommand, 1) && SendExactly(watcherSocket, &length, sizeof(length)))
        SendExactly(watcherSocket, path.data(), path.size());
}

} // namespace ZAV
