// The process's scheduling priority: the priority levels as nice values, set on every thread.
#include "System/Linux/SystemUtilities.h"

#include "Helpers/Log.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace ZAV::System {

namespace {

constexpr const char* kThreadsFolder = "/proc/self/task";

enum EPriorityLevel : int {
    kNormalPriority = 0,
    kAboveNormalPriority = 1,
    kBelowNormalPriority = 2,
    kIdlePriority = 3,
    kHighPriority = 4,
    kBackgroundBegin = 5,
    kBackgroundEnd = 6,
};

// Nice values standing for the priority levels.
constexpr int kNiceNormal = 0;
constexpr int kNiceAboveNormal = -5;
constexpr int kNiceBelowNormal = 10;
constexpr int kNiceIdle = 19;
constexpr int kNiceHigh = -10;

// The levels that set a nice value outright.
std::optional<int> NiceValueFor(int level)
{
    switch (level) {
    case kNormalPriority: return kNiceNormal;
    case kAboveNormalPriority: return kNiceAboveNormal;
    case kBelowNormalPriority: return kNiceBelowNormal;
    case kIdlePriority: return kNiceIdle;
    case kHighPriority: return kNiceHigh;
    default: return std::nullopt;
    }
}

// Linux keeps a nice value per thread, so every thread of the process is set.
std::vector<pid_t> ThreadIds()
{
    std::vector<pid_t> ids;
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator entry(kThreadsFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        try {
            ids.push_back(static_cast<pid_t>(std::stol(entry->path().filename().string())));
        } catch (const std::exception&) {
        }
    }
    if (ids.empty())
        ids.push_back(::getpid());
    return ids;
}

// True when every thread took the nice value; otherwise the refusal is logged as `what` failed.
bool SetNiceOfEveryThread(int nice, const std::string& what)
{
    int refusal = 0;
    for (const pid_t thread : ThreadIds()) {
        // A thread that ended since the listing (ESRCH) needs no priority.
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) != 0 && errno != ESRCH)
            refusal = errno;
    }
    if (refusal != 0) {
        CLog::GetInstance().Warning("Process priority not " + what + ": " + std::strerror(refusal) +
                                    " (raising it needs a privilege).");
    }
    return refusal == 0;
}

// The modes that lower the priority for a while: the test mode's below normal and the background
// mode. A mode lowers the priority only where that lowers it, and when the last one ends the
// process gets back the nice value found when the first began: a game its player started with
// `nice` keeps the priority it was given, neither raised to normal nor left low.
enum ELowering : unsigned {
    kLowPriority = 1,
    kBackground = 2,
};

bool SetLowering(ELowering lowering, bool on)
{
    static std::mutex mutex;
    static unsigned active = 0;
    static int found = kNiceNormal;
    const std::lock_guard lock(mutex);
    if (!on && (active & lowering) == 0)
        return true;
    if (on && active == 0)
        found = ::getpriority(PRIO_PROCESS, 0);
    active = on ? active | lowering : active & ~lowering;
    int nice = found;
    if ((active & kLowPriority) != 0)
        nice = std::max(nice, kNiceBelowNormal);
    if ((active & kBackground) != 0)
        nice = std::max(nice, kNiceIdle);
    const std::string value = std::to_string(nice);
    return SetNiceOfEveryThread(nice, active == 0 ? "given back (nice value " + value + ")"
                                                  : "set to nice value " + value);
}

} // namespace

bool SetProcessPriority(int level)
{
    if (level == kBackgroundBegin || level == kBackgroundEnd)
        return SetLowering(kBackground, level == kBackgroundBegin);
    const std::optional<int> nice = NiceValueFor(level);
    if (!nice)
        return false;
    return SetNiceOfEveryThread(*nice, "set to level " + std::to_string(level));
}

void SetLowPriority(bool on)
{
    SetLowering(kLowPriority, on);
}

void SetBackgroundMode(bool on)
{
    SetProcessPriority(on ? kBackgroundBegin : kBackgroundEnd);
}

} // namespace ZAV::System
