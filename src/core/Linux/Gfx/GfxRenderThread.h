#pragma once

#include "core/Linux/Gfx/GfxCommandList.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A thread that runs recorded calls. One thread (the recording one: the one that starts and
// stops it) fills Recording() and hands it over with Submit(); the render thread runs the lists
// handed over in the order they came, one after another. Each list handed over gets a ticket;
// WaitFor(ticket) returns once that list and every one before it have run, or at once when they
// never will (the thread ended, or was abandoned).
class GfxRenderThread {
public:
    GfxRenderThread() = default;
    ~GfxRenderThread() { Stop({}); }
    GfxRenderThread(const GfxRenderThread&) = delete;
    GfxRenderThread& operator=(const GfxRenderThread&) = delete;

    // Starts the thread and runs onStart on it first; false (and no thread) when onStart does.
    bool Start(const std::function<bool()>& onStart);
    // Runs what is recorded and handed over, then onStop on the thread, and ends the thread; true
    // once it ended. A thread abandoned before or during the stop is let go instead: it runs
    // nothing more and is not waited for (false).
    bool Stop(const std::function<void()>& onStop);
    bool IsRunning() const { return thread_.joinable(); }
    bool OnThread() const { return std::this_thread::get_id() == threadId_; }

    // The list the recording thread fills.
    GfxCommandList& Recording() { return *recording_; }
    // Hands the recording over; answers its ticket (the last one when nothing was recorded).
    uint64_t Submit();
    // True once the ticket's list and the ones before it have run; false when they never will.
    bool WaitFor(uint64_t ticket);
    // Hands the recording over and waits until everything recorded so far has run.
    bool Drain() { return WaitFor(Submit()); }

    // From any thread, the render thread included (from inside a call that will never return):
    // nothing handed over runs any more and every wait returns at once.
    void Abandon();
    // The first exception a handed-over call threw since the last time asked (logged when it
    // was thrown); null when none did.
    std::exception_ptr TakeFailure();

private:
    void Main();
    void OnFailedCall(const std::exception_ptr& error);

    std::thread thread_;
    std::thread::id threadId_;
    std::unique_ptr<GfxCommandList> recording_ = std::make_unique<GfxCommandList>();
    uint64_t submitted_ = 0; // tickets handed out; the recording thread's own

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<std::unique_ptr<GfxCommandList>> queue_;
    std::vector<std::unique_ptr<GfxCommandList>> spare_;
    uint64_t completed_ = 0;
    bool stopping_ = false;
    bool ended_ = false; // the loop returned: nothing handed over runs any more
    bool abandoned_ = false;
    bool inCall_ = false; // running a list handed over
    std::exception_ptr failure_;
};
