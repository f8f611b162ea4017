#include "support/ForkedChild.h"

#include "src/FileSystem.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

namespace ZAV::Test {

namespace {

constexpr int kExitNoMount = 77;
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

// A mount namespace of the child's own: as root directly, otherwise inside a user namespace of
// its own where that is allowed.
bool EnterOwnMountNamespace()
{
    if (::unshare(CLONE_NEWNS) == 0)
        return true;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    WriteFileText("/proc/self/setgroups", "deny");
    return WriteFileText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") &&
           WriteFileText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n");
}

int waitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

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

// Forks a child that runs `enter` (an exit code to end with at once, 0 to go on) and then
// `body`, whose answer comes back through a pipe. The child's exit status, or -1 when there was
// no child.
int RunReporting(const std::function<int()>& enter, const std::function<std::string()>& body, std::string& report)
{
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
    boost::filesystem::create_directories(folder);
    const auto mount = [&] {
        const std::string options = "size=" + std::to_string(bytes);
        if (!EnterOwnMountNamespace() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return kExitNoMount;
        return 0;
    };
    SChildOutcome outcome;
    const int status = RunReporting(mount, body, outcome.report);
    if (status == -1)
        return outcome;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNoMount)
        return {true, {}};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        outcome.report += " (the child ended abnormally)";
    return outcome;
}

bool KillDuringSaveWrite(const std::function<void()>& body, int skippedWrites)
{
    int signal[2];
    if (::pipe2(signal, O_CLOEXEC) != 0)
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
