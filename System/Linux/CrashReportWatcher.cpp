#include "System/Linux/CrashReportWatcher.h"

#include "FileSystem.h"
#include "System/Linux/CrashReportArchive.h"
#include "core/Linux/nreEndRequests.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pthread.h>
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

// What a terminal (its keys, its hang-up) or the end of a desktop session sends the game's whole
// process group to ask it to end, or for its core. Answering is the game's business; the watcher
// must outlive the game to pack a report of a crash on its way out, and ends when the game has
// gone.
template <typename Act>
void ForEveryEndRequest(Act act)
{
    for (const int signal : kEndRequestSignals)
        act(signal);
    act(kCoreRequestSignal);
}

sigset_t EndRequestSet()
{
    sigset_t set;
    sigemptyset(&set);
    ForEveryEndRequest([&set](int signal) { sigaddset(&set, signal); });
    return set;
}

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

// From the start, whatever was read before; "" for a file that could not be opened.
std::string ReadWholeFileOrEmpty(int file)
{
    std::string text;
    if (file < 0)
        return text;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(file, buffer, sizeof(buffer), offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(count));
        offset += count;
    }
}

// The files the crash handler writes, open for reading; their folder is gone once they are open.
struct SOpenedReportFiles {
    int info = -1;
    int memoryMap = -1;
};

std::string DescribeCrash(const SCrashReportJob& job, const SOpenedReportFiles& files, pid_t crashedProcess)
{
    std::ostringstream text;
    text << "Application: " << job.applicationName << "\n"
         << "Process: " << crashedProcess << "\n"
         << "Time: " << GetDateTimeString()
         << "\n"
         // A screen capture would need the window system and the heap of a process that is
         // falling apart; the report does without one.
         << "Screen capture: not taken\n"
         << ReadWholeFileOrEmpty(files.info);
    return text.str();
}

void PackReport(const SCrashReportJob& job, const SOpenedReportFiles& files, pid_t crashedProcess)
{
    std::vector<SCrashReportEntry> entries{
        {kInfoEntry, DescribeCrash(job, files, crashedProcess)},
        {kMemoryMapEntry, ReadWholeFileOrEmpty(files.memoryMap)},
    };
    const boost::filesystem::path& logFile = job.logFile;
    if (!logFile.empty()) {
        const std::string name = logFile.filename().string();
        entries.push_back({name.empty() ? kDefaultLogEntry : name, ReadWholeFileOrEmpty(logFile)});
    }
    WriteCrashReportArchive(job.reportPath, entries);
}

// The watcher outlives nothing: it stops when the watched process closes the socket, whether
// by a normal exit or by being killed. The crash handler's files are read through descriptors
// opened first thing, so their folder goes at once: nothing is left in the temporary folder
// however either process ends later, a kill that cannot be caught included.
void RunWatcher(int socket, SCrashReportJob job, pid_t watchedProcess)
{
    ::signal(SIGPIPE, SIG_IGN);
    ::prctl(PR_SET_NAME, kWatcherName, 0, 0, 0);
    const SOpenedReportFiles files{::open(job.infoFile.c_str(), O_RDONLY | O_CLOEXEC),
                                   ::open(job.memoryMapFile.c_str(), O_RDONLY | O_CLOEXEC)};
    boost::system::error_code ignored;
    boost::filesystem::remove_all(job.workFolder, ignored);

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
                PackReport(job, files, watchedProcess);
            } catch (const std::exception&) {
            }
            SendExactly(socket, &kPackedReply, 1);
            break;
        }
    }
}

} // namespace

int StartCrashReportWatcher(const SCrashReportJob& job)
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return -1;
    const pid_t watchedProcess = ::getpid();
    // Held back over the fork, so that one arriving before the watcher ignores them cannot end it
    // with the default action (the game's own answer, if it has one, is not the watcher's).
    const sigset_t endRequests = EndRequestSet();
    sigset_t previousMask;
    ::pthread_sigmask(SIG_BLOCK, &endRequests, &previousMask);
    const pid_t child = ::fork();
    if (child == 0) {
        // Ignoring a held-back signal discards it.
        ForEveryEndRequest([](int signal) { ::signal(signal, SIG_IGN); });
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        // The watcher holds none of the game's files and connections (its display, its log):
        // they close when the game closes them, not when the watcher ends.
        ::close_range(3, static_cast<unsigned>(sockets[1]) - 1, 0);
        ::close_range(static_cast<unsigned>(sockets[1]) + 1, ~0U, 0);
        RunWatcher(sockets[1], job, watchedProcess);
        // Neither the exit handlers nor the destructors of the forked copy may run.
        ::_exit(0);
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    if (child < 0) {
        ::close(sockets[0]);
        ::close(sockets[1]);
        return -1;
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
