// The process's scheduling priority: the priority levels as nice values, set on every thread.
#include "System/Linux/SystemUtilities.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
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

// A thread's nice value; none once it has ended.
std::optional<int> NiceOf(pid_t thread)
{
    errno = 0; // -1 is a nice value too
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (nice == -1 && errno != 0)
        return std::nullopt;
    return nice;
}

void LogRefusal(const std::string& what, int error)
{
    CLog::GetInstance().Warning("Process priority not " + what + ": " + std::strerror(error) +
                                " (raising it needs a privilege).");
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
    if (refusal != 0)
        LogRefusal(what, refusal);
    return refusal == 0;
}

// The modes that lower the priority for a while: the test mode's below normal and the background
// mode. They lower each thread only where that lowers it, and when the last one ends each thread
// they lowered gets back its own nice value: a game its player started with `nice` keeps the
// priority it was given, and a thread that runs lower than the rest (a graphics driver's cache
// worker at 19) is never raised. A thread that set its own value meanwhile keeps it.
enum ELowering : unsigned {
    kLowPriority = 1,
    kBackground = 2,
};

// A thread as the modes know it.
struct SLoweredThread {
    int own;        // given back when the last mode ends
    int left;       // where the modes last left it
    bool ownChoice; // it changed its value itself: the modes leave it alone
};

using LoweredThreads = std::map<pid_t, SLoweredThread>;

// The nice value that the modes want for a thread of this value of its own, while `active` ones
// last.
int LoweredNice(int own, unsigned active)
{
    int nice = own;
    if ((active & kLowPriority) != 0)
        nice = std::max(nice, kNiceBelowNormal);
    if ((active & kBackground) != 0)
        nice = std::max(nice, kNiceIdle);
    return nice;
}

// Takes in the threads the modes do not know yet: at the first mode's beginning all of them, with
// their value as their own. A thread started while a mode was on took the value of the thread that
// started it, which Linux does not record: of the known threads at that value, it gets back the
// highest value one of them gets back, so that it ends no higher than the thread that started it.
// Where those values differ it may end lower: a thread left low slows only itself, one raised too
// high takes time from the others.
void TakeInThreads(LoweredThreads& threads)
{
    std::map<int, int> ownAt; // a value now: the highest own value of a known thread at it
    for (auto& [thread, known] : threads) {
        const std::optional<int> nice = NiceOf(thread);
        if (!nice)
            continue;
        if (*nice != known.left)
            known.ownChoice = true;
        const int own = known.ownChoice ? *nice : known.own;
        const auto [at, added] = ownAt.try_emplace(*nice, own);
        if (!added)
            at->second = std::max(at->second, own);
    }
    for (const pid_t thread : ThreadIds()) {
        if (threads.count(thread) != 0)
            continue;
        const std::optional<int> nice = NiceOf(thread);
        if (!nice)
            continue;
        const auto creators = ownAt.find(*nice);
        const int own = creators != ownAt.end() ? creators->second : *nice;
        threads.emplace(thread, SLoweredThread{own, *nice, false});
    }
}

bool SetLowering(ELowering lowering, bool on)
{
    static std::mutex mutex;
    static unsigned active = 0;
    static CNeverDestroyed<LoweredThreads> knownThreads;
    const std::lock_guard lock(mutex);
    if (!on && (active & lowering) == 0)
        return true;
    LoweredThreads& threads = *knownThreads;
    TakeInThreads(threads);
    active = on ? active | lowering : active & ~lowering;
    int refusal = 0;
    std::set<int> refusedValues;
    for (auto& [thread, known] : threads) {
        const int nice = LoweredNice(known.own, active);
        if (known.ownChoice || known.left == nice)
            continue;
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0) {
            known.left = nice;
        } else if (errno != ESRCH) {
            refusal = errno;
            refusedValues.insert(nice);
        }
    }
    if (active == 0)
        threads.clear();
    if (refusal == 0)
        return true;
    std::string values;
    for (const int value : refusedValues)
        values += (values.empty() ? "" : ", ") + std::to_string(value);
    LogRefusal(active == 0 ? "given back (nice value " + values + ")" : "set to nice value " + values, refusal);
    return false;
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
