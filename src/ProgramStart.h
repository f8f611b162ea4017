#pragma once

#include <signal.h>
#include <spawn.h>

namespace FS {

// What a program the game starts gets of the game's open files: the standard streams alone. The
// log, the storage folder's lock, the sounds and movies being played and whatever a library keeps
// open stay the game's, however they were opened.
class CStandardStreamsOnly {
public:
    CStandardStreamsOnly();
    ~CStandardStreamsOnly();
    CStandardStreamsOnly(const CStandardStreamsOnly&) = delete;
    CStandardStreamsOnly& operator=(const CStandardStreamsOnly&) = delete;

    // The file actions to hand posix_spawn.
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

// The signal mask the process started with, kept once, before any thread holds a signal back
// for a thread of its own (the end requests, nreAnswerEndRequests). A program the game starts
// gets this mask: one started with the game's would never see a request to end.
void KeepStartSignalMask(const sigset_t& mask);

// While it lives, the calling thread holds back what the process held back at its start, and no
// more: a program it starts gets that mask (posix_spawn gives the child its caller's). A request
// to end that lands on this thread meanwhile is passed on, by the handler that answers it, to the
// thread that does. Changes nothing while no start mask was kept.
class CStartSignalMask {
public:
    CStartSignalMask();
    ~CStartSignalMask();
    CStartSignalMask(const CStartSignalMask&) = delete;
    CStartSignalMask& operator=(const CStartSignalMask&) = delete;

private:
    sigset_t previous_{};
    bool changed_ = false;
};

} // namespace FS
