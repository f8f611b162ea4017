/*
 * Sets up what programs the game starts inherit: spawn file actions that close every descriptor
 * above standard error, and a signal mask kept once at start and put on the calling thread for a
 * scope, with the earlier mask restored afterwards.
 */
#include "src/ProgramStart.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace FS {

namespace {

// Written once, before the flag says so; read by any thread after.
sigset_t startMask;
// The release store paired with acquire loads lets a thread that sees true also see startMask.
std::atomic<bool> startMaskKept{false};

} // namespace

CStandardStreamsOnly::CStandardStreamsOnly()
{
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
}

CStandardStreamsOnly::~CStandardStreamsOnly()
{
    ::posix_spawn_file_actions_destroy(&actions_);
}

void KeepStartSignalMask(const sigset_t& mask)
{
    if (startMaskKept.load(std::memory_order_acquire))
        return;
    startMask = mask;
    startMaskKept.store(true, std::memory_order_release);
}

CStartSignalMask::CStartSignalMask()
{
    // If pthread_sigmask fails, changed_ stays false and the destructor restores nothing.
    if (startMaskKept.load(std::memory_order_acquire))
        changed_ = ::pthread_sigmask(SIG_SETMASK, &startMask, &previous_) == 0;
}

CStartSignalMask::~CStartSignalMask()
{
    if (changed_)
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace FS
