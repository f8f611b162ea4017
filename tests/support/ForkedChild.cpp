#include "support/ForkedChild.h"

#include "support/CommandLine.h"
#include "support/ProcessThreads.h"
#include "src/FileSystem.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sched.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string_view>
#include <thread>

namespace ZAV::Test {

namespace {

constexpr int kExitNoMount = 77;
constexpr int kExitNoNamespace = 79;
constexpr int kExitBodyEnded = 3;
constexpr char kMidWrite = 'w';

bool WriteText(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string ReadAll(int fd)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t read = ::read(fd, chunk, sizeof chunk);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return text;
        text.append(chunk, static_cast<std::size_t>(read));
    }
}

bool WriteFileText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && WriteText(fd, text);
    if (fd >= 0)
        ::close(fd);
    return written;
}

// A namespace of the child's own (CLONE_NEWNS, CLONE_NEWPID: for the children it forks next): as
// root directly, otherwise inside a user namespace of its own where that is allowed.
bool EnterOwnNamespace(int kind)
{
    if (::unshare(kind) == 0)
        return true;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | kind) != 0)
        return false;
    WriteFileText("/proc/self/setgroups", "deny");
    return WriteFileText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") &&
           WriteFileText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n");
}

// Threads that are ending (a helper being joined, the reaper of a program that has ended) get
// this long to go before a child is forked.
constexpr auto kOtherThreadsPatience = std::chrono::seconds(2);
constexpr auto kOtherThreadsPoll = std::chrono::milliseconds(10);

// A lock another thread holds at the fork stays held in the child for good (the sanitizer's
// allocator's, the log's lines'), and a body allocates and may log: a child that runs one is
// forked only from a process without other threads. One that stays is the case's fault, stated
// as such, where the child would have hung now and then.
bool AloneForTheFork()
{
    const auto until = std::chrono::steady_clock::now() + kOtherThreadsPatience;
    std::size_t threads = ProcessThreadCount();
    while (threads > 1 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kOtherThreadsPoll);
        threads = ProcessThreadCount();
    }
    if (threads <= 1)
        return true;
    std::string names;
    for (const std::string& name : ProcessThreadNames())
        names += (names.empty() ? "" : ", ") + name;
    ADD_FAILURE() << "No child forked beside " << threads - 1 << " other threads (the process's threads: " << names
                  << "), whose locks it could wait for forever: run the case in its own process "
                     "(ZAV_RUN_IN_OWN_PROCESS), where no case before it left threads, or end its threads first.";
    return false;
}

int waitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The FAT file system's tools, found on PATH: their outputs discarded (the driver reports every
// call), and ended with the child that started them, since a driver left behind would hold its
// file system, and the test's folder, for good.
const SProgramStart kFatTool{.quiet = true, .endsWithItsStarter = true};

int midWritePipe = -1;
int writesToSkip = 0;

ssize_t HalfWriteThenWait(int fd, const void* data, std::size_t size)
{
    if (writesToSkip-- > 0)
        return ::write(fd, data, size);
    [[maybe_unused]] const ssize_t written = ::write(fd, data, size > 1 ? size / 2 : size);
    WriteText(midWritePipe, std::string_view(&kMidWrite, 1));
    for (;;)
        ::pause();
}

constexpr int kExitNoFatTools = 78;
constexpr auto kFatMountWait = std::chrono::seconds(10);

bool IsMountedOn(const boost::filesystem::path& folder)
{
    struct stat mounted {};
    struct stat above {};
    return ::stat(folder.c_str(), &mounted) == 0 && ::stat(folder.parent_path().c_str(), &above) == 0 &&
           mounted.st_dev != above.st_dev;
}

// The FAT file system of an image file beside the folder, mounted on it by the FUSE driver, which
// runs in the foreground as this child's child until the folder is unmounted again.
class CFatMount {
public:
    CFatMount(const boost::filesystem::path& folder, std::uint64_t bytes)
        : folder_(folder), image_(folder.string() + ".img")
    {
        const int fd = ::open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool sized = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!sized || !EndedWell(StartProgram({"mkfs.fat", "-n", "STICK", image_.string()}, kFatTool)))
            return;
        driver_ = StartProgram({"fusefat", "-f", "-o", "rw+", image_.string(), folder.string()}, kFatTool);
        for (const auto until = std::chrono::steady_clock::now() + kFatMountWait;
             driver_ > 0 && !IsMountedOn(folder) && std::chrono::steady_clock::now() < until;)
            ::usleep(1000);
    }
    ~CFatMount()
    {
        ::umount2(folder_.c_str(), MNT_DETACH);
        if (driver_ > 0) {
            ::kill(driver_, SIGTERM);
            waitFor(driver_);
        }
        ::unlink(image_.c_str());
    }
    CFatMount(const CFatMount&) = delete;
    CFatMount& operator=(const CFatMount&) = delete;
    bool Mounted() const { return driver_ > 0 && IsMountedOn(folder_); }

private:
    boost::filesystem::path folder_;
    boost::filesystem::path image_;
    pid_t driver_ = -1;
};

// Forks a child that runs `enter` (an exit code to end with at once, 0 to go on) and then
// `body`, whose answer comes back through a pipe. The child's exit status, or -1 when there was
// no child.
int RunReporting(const std::function<int()>& enter, const std::function<std::string()>& body, std::string& report)
{
    if (!AloneForTheFork()) {
        report = "not forked beside other threads";
        return -1;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        report = "no pipe";
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (const int early = enter(); early != 0)
            ::_exit(early);
        std::string text;
        try {
            text = body();
        } catch (const std::exception& error) {
            text = std::string("thrown: ") + error.what();
        }
        WriteText(ends[1], text);
        ::_exit(0);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        report = "no child";
        return -1;
    }
    report = ReadAll(ends[0]);
    ::close(ends[0]);
    return waitFor(child);
}

// Runs `body` in a forked child with a mount namespace of its own, after `mount` has mounted a
// file system on the folder (exit code: why it could not).
SChildOutcome RunWithMounted(const boost::filesystem::path& folder, const std::function<int()>& mount,
                             const std::function<std::string()>& body)
{
    boost::filesystem::create_directories(folder);
    const auto enter = [&mount] {
        if (!EnterOwnNamespace(CLONE_NEWNS) || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return kExitNoMount;
        return mount();
    };
    SChildOutcome outcome;
    const int status = RunReporting(enter, body, outcome.report);
    if (status == -1)
        return outcome;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNoMount)
        return {true, "this process may not mount file systems", {}};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNoFatTools)
        return {true,
                "no FAT file system could be mounted: mkfs.fat (dosfstools), fusefat or /dev/fuse is missing "
                "(scripts/setup installs them)",
                {}};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        outcome.report += " (the child ended abnormally)";
    return outcome;
}

} // namespace

std::string RunInChild(const std::function<std::string()>& body)
{
    std::string report;
    const int status = RunReporting([] { return 0; }, body, report);
    if (status != -1 && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        report += " (the child ended abnormally)";
    return report;
}

SChildOutcome RunWithOwnFileSystem(const boost::filesystem::path& folder, std::uint64_t bytes,
                                   const std::function<std::string()>& body)
{
    const auto mount = [&folder, bytes] {
        const std::string options = "size=" + std::to_string(bytes);
        return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0 ? 0 : kExitNoMount;
    };
    return RunWithMounted(folder, mount, body);
}

SChildOutcome RunWithFatFileSystem(const boost::filesystem::path& folder, std::uint64_t bytes,
                                   const std::function<std::string()>& body)
{
    // The child ends with _exit: the driver is stopped here, whatever the body did.
    std::optional<CFatMount> fat;
    const auto mount = [&] {
        fat.emplace(folder, bytes);
        if (fat->Mounted())
            return 0;
        fat.reset();
        return kExitNoFatTools;
    };
    return RunWithMounted(folder, mount, [&] {
        try {
            std::string report = body();
            fat.reset();
            return report;
        } catch (...) {
            fat.reset();
            throw;
        }
    });
}

SChildOutcome RunInOwnPidNamespace(const std::function<std::string()>& body)
{
    // The child makes the namespace; the body runs in the first process of it, the child's own
    // child, and the child ends as that process ended.
    const auto enter = [] {
        if (!EnterOwnNamespace(CLONE_NEWPID))
            return kExitNoNamespace;
        const pid_t first = ::fork();
        if (first == 0)
            return 0;
        const int status = first > 0 ? waitFor(first) : -1;
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    };
    SChildOutcome outcome;
    const int status = RunReporting(enter, body, outcome.report);
    if (status == -1)
        return outcome;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNoNamespace)
        return {true, "this process may not make a PID namespace", {}};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        outcome.report += " (the child ended abnormally)";
    return outcome;
}

void CChildLink::Say(const std::string& line) const
{
    WriteText(say_, line + "\n");
}

bool CChildLink::Stopped() const
{
    pollfd stop{stop_, POLLIN, 0};
    return ::poll(&stop, 1, 0) != 0;
}

void CChildLink::EndWhenStopped() const
{
    char ignored = 0;
    while (::read(stop_, &ignored, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
}

// The child forks on into its own PID namespace where asked: each process waits for the one it
// forked and ends as it ended, so that the test's wait covers the whole namespace.
CBackgroundChild::CBackgroundChild(EChildPlace place, const std::function<void(const CChildLink&)>& body)
{
    if (!AloneForTheFork())
        return;
    int said[2];
    int stop[2];
    if (::pipe2(said, O_CLOEXEC) != 0)
        return;
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        ::close(said[0]);
        ::close(said[1]);
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(said[0]);
        ::close(stop[1]);
        const CChildLink link(said[1], stop[0]);
        const auto forkOn = [] {
            const pid_t next = ::fork();
            if (next == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                return;
            }
            const int status = next > 0 ? waitFor(next) : -1;
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
        };
        if (place != EChildPlace::kHere) {
            if (!EnterOwnNamespace(CLONE_NEWPID)) {
                link.Say("skipped: this process may not make a PID namespace");
                ::_exit(0);
            }
            forkOn();
            if (place == EChildPlace::kSecondInOwnPidNamespace)
                forkOn();
        }
        try {
            body(link);
        } catch (const std::exception& error) {
            link.Say(std::string("thrown: ") + error.what());
        }
        ::_exit(0);
    }
    ::close(said[1]);
    ::close(stop[0]);
    said_ = said[0];
    stop_ = stop[1];
}

CBackgroundChild::~CBackgroundChild()
{
    Stop();
}

std::string CBackgroundChild::ReadLine()
{
    std::string line;
    char next = 0;
    while (said_ >= 0) {
        const ssize_t read = ::read(said_, &next, 1);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0 || next == '\n')
            break;
        line.push_back(next);
    }
    return line;
}

std::string CBackgroundChild::Stop()
{
    if (stop_ >= 0)
        ::close(stop_);
    stop_ = -1;
    std::string rest;
    if (said_ >= 0) {
        rest = ReadAll(said_);
        ::close(said_);
        said_ = -1;
    }
    if (child_ > 0)
        waitFor(child_);
    child_ = -1;
    return rest;
}

bool KillDuringSaveWrite(const std::function<void()>& body, int skippedWrites)
{
    int signal[2];
    if (!AloneForTheFork() || ::pipe2(signal, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(signal[0]);
        midWritePipe = signal[1];
        writesToSkip = skippedWrites;
        FS::SetSaveWriteCall(&HalfWriteThenWait);
        try {
            body();
        } catch (...) {
        }
        ::_exit(kExitBodyEnded);
    }
    ::close(signal[1]);
    if (child < 0) {
        ::close(signal[0]);
        return false;
    }
    char seen = 0;
    const bool midWrite = ::read(signal[0], &seen, 1) == 1 && seen == kMidWrite;
    ::close(signal[0]);
    if (midWrite)
        ::kill(child, SIGKILL);
    const int status = waitFor(child);
    return midWrite && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    waitFor(child);
    return child;
}

} // namespace ZAV::Test
