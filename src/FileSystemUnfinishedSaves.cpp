// The copies of the files the engine keeps: which one is read, and which of them a save that a
// killed run left unfinished has been overtaken by.
#include "FileSystemUnfinishedSaves.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <map>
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

bool IsLater(const timespec& one, const timespec& other)
{
    return one.tv_sec > other.tv_sec || (one.tv_sec == other.tv_sec && one.tv_nsec > other.tv_nsec);
}

struct SCopy {
    Path path;
    timespec written{};
    std::optional<pid_t> process; // the run whose temporary file it is, when its name says
    bool ended = false;           // a temporary file of a run that has ended (HasLeftoverRunEnded)
};

bool IsNewerCopy(const SCopy& one, const SCopy& other)
{
    return IsLater(one.written, other.written);
}

// The folder's temporary files that are regular files, by the name they save.
std::map<std::string, std::vector<SCopy>> TemporaryFilesIn(const Path& diskFolder)
{
    std::map<std::string, std::vector<SCopy>> found;
    boost::system::error_code error;
    for (fs::directory_iterator it(diskFolder.empty() ? Path(".") : diskFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::string saves = SavedNameOfTemporary(name);
        struct stat info {};
        if (saves.empty() || ::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const std::optional<pid_t> process = SavingProcess(name, saves);
        found[saves].push_back({diskFolder / name, info.st_mtim, process});
    }
    return found;
}

// The temporary files of the file, newest first.
std::vector<SCopy> TemporaryCopiesOf(const Path& path)
{
    const Path target = ToDiskPath(path);
    std::map<std::string, std::vector<SCopy>> found = TemporaryFilesIn(target.parent_path());
    std::vector<SCopy> copies = std::move(found[target.filename().string()]);
    std::stable_sort(copies.begin(), copies.end(), IsNewerCopy);
    return copies;
}

} // namespace

bool OpensAsRegularFile(const Path& copy)
{
    const int fd = ::open(ToDiskPath(copy).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

Path FindUnfinishedSave(const Path& path)
{
    const std::vector<SCopy> copies = TemporaryCopiesOf(path);
    return copies.empty() ? Path() : copies.front().path;
}

Path CopyToRead(const Path& path, const CopyJudge& accepts)
{
    if (accepts(path))
        return path;
    for (const SCopy& copy : TemporaryCopiesOf(path))
        if (accepts(copy.path))
            return copy.path;
    return {};
}

std::vector<Path> RemoveUnfinishedSavesOfEndedRuns(const Path& folder, const CopyJudge& accepts)
{
    const Path diskFolder = ToDiskPath(folder);
    std::vector<Path> removed;
    for (auto& [saves, copies] : TemporaryFilesIn(diskFolder)) {
        for (SCopy& copy : copies)
            copy.ended = copy.process && HasLeftoverRunEnded(copy.path, *copy.process);
        if (std::none_of(copies.begin(), copies.end(), [](const SCopy& copy) { return copy.ended; }))
            continue;
        // "name" itself, whatever it is: the judge tells whether its reader would take it.
        if (struct stat info{}; ::stat((diskFolder / saves).c_str(), &info) == 0)
            copies.push_back({diskFolder / saves, info.st_mtim, std::nullopt, false});
        std::stable_sort(copies.begin(), copies.end(), IsNewerCopy);
        // From the newest down: once a copy the reader takes is met, every older ended one is
        // overtaken. Copies written at the same time overtake none of each other.
        bool overtaking = false;
        for (auto group = copies.begin(); group != copies.end();) {
            const auto next = std::find_if(group, copies.end(), [&](const SCopy& copy) {
                return IsLater(group->written, copy.written);
            });
            for (auto copy = group; copy != next; ++copy) {
                // Judged again under the lock it is removed with, as the exports' leftovers are.
                if (overtaking && copy->ended && RemoveLeftoverOfEndedRun(copy->path, *copy->process))
                    removed.push_back(copy->path);
            }
            for (auto copy = group; copy != next && !overtaking; ++copy)
                overtaking = accepts(copy->path);
            group = next;
        }
    }
    return removed;
}

} // namespace FS
