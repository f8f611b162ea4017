/*
 * Runs a call on its own thread and bounds how long it may take. If it returns in time, the call's
 * result or exception is handed back. Otherwise the test is failed and the process ends at once.
 */
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace ZAV::Test {

void FailUnlessReturnsWithin(std::chrono::milliseconds patience, const std::function<void()>& call,
                             const std::string& what)
{
    // Wrapping the call in a packaged task stores any exception it throws. returned.get() then
    // rethrows that exception on the calling thread.
    std::packaged_task<void()> task(call);
    std::future<void> returned = task.get_future();
    std::thread caller(std::move(task));
    if (returned.wait_for(patience) == std::future_status::ready) {
        caller.join();
        returned.get();
        return;
    }
    ADD_FAILURE() << what << " did not return within " << patience.count() << " ms: it waits for good";
    // std::_Exit runs no destructors and does not flush stdio, so the failure text is flushed
    // before it. The caller thread is left running when the process ends.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace ZAV::Test
