// The temporary files of saves that a run ended before it could finish them.
#include "FileSystemUnfinishedSaves.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>

namespace FS {

namespace {

namespace fs = boost::filesystem;

// The process whose save the file name is the temporary file of ("a.save.tmp.42": 42); none for
// any other name, and for "a.save.tmp" of earlier builds, which named no process.
std::optional<pid_t> SavingProcess(const std::string& fileName, const std::string& saved)
{
    const std::size_t dot = fileName.rfind('.');
    if (saved.empty() || dot == std::string::npos || dot < saved.size())
        return std::nullopt;
    pid_t process = 0;
    const char* first = fileName.data() + dot + 1;
    const char* last = fileName.data() + fileName.size();
    const auto [end, error] = std::from_chars(first, last, process);
    if (error != std::errc() || end != last || first == last || process <= 0)
        return std::nullopt;
    return process;
}

bool HasEnded(pid_t process)
{
    return process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

bool IsLater(const timespec& one, const timespec& other)
{
    return one.tv_sec > other.tv_sec || (one.tv_sec == other.tv_sec && one.tv_nsec > other.tv_nsec);
}

// A regular file that opens for reading, with the time it was last written.
std::optional<timespec> ReadableWriteTime(const Path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular ? std::optional(info.st_mtim) : std::nullopt;
}

struct SLeftover {
    Path path;
    std::string saves;
    timespec written{};
    bool ended = false;
};

} // namespace

std::vector<Path> RemoveUnfinishedSavesOfEndedRuns(const Path& folder)
{
    const Path diskFolder = ToDiskPath(folder);
    std::vector<SLeftover> leftovers;
    boost::system::error_code error;
    for (fs::directory_iterator it(diskFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::string saves = SavedNameOfTemporary(name);
        struct stat info {};
        if (saves.empty() || ::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const std::optional<pid_t> process = SavingProcess(name, saves);
        leftovers.push_back({it->path(), std::move(saves), info.st_mtim, process && HasEnded(*process)});
    }
    std::vector<Path> removed;
    for (const SLeftover& leftover : leftovers) {
        if (!leftover.ended)
            continue;
        // A reader takes the newest temporary file when the file itself can't be read: one that
        // a later save has overtaken is never read again.
        bool overtaken = false;
        for (const SLeftover& other : leftovers)
            overtaken = overtaken || (other.saves == leftover.saves && IsLater(other.written, leftover.written));
        const std::optional<timespec> saved = ReadableWriteTime(diskFolder / leftover.saves);
        overtaken = overtaken || (saved && IsLater(*saved, leftover.written));
        if (overtaken && ::unlink(leftover.path.c_str()) == 0) {
            ForgetCachedListing(leftover.path);
            removed.push_back(leftover.path);
        }
    }
    return removed;
}

} // namespace FS
