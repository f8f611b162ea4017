#pragma once

#include <functional>
#include <string>

namespace ZAV::Test {

// The test runs share one X server between every test program running at once. A busy server
// now and then refuses a connection (its listening socket's queue is full), which is no fault
// of the code under test: display connections are tried again a few times with a short pause
// before a test gives up.

// True when the process has an X display to talk to (DISPLAY is set).
bool HasDisplay();

// Calls attempt until it succeeds, at most a few times with a growing pause in between (about
// two and a half seconds in all); the displays the platform found silent are asked again at each
// try. Returns the last attempt's result.
bool RetryWhileDisplayBusy(const std::function<bool()>& attempt);

// Takes one more reference on SDL's video subsystem on a driver that shows windows, tried
// again while the server is busy. Empty on success, otherwise why not.
std::string StartVideo();

// Holds SDL's video subsystem for the rest of the test program: quitting it unloads Mesa's
// driver, whose leftover allocations the leak checker can no longer name or suppress. Later
// windows and platform instances in the process then reuse the one connection. Empty once
// video stands, otherwise why not (tried again at the next call).
const std::string& KeepVideoForTheWholeProgram();

// A base that a fixture lists before the parts of it that start threads: the display, when there
// is one, is connected first, as the game does. SDL's first video start in a process may fork
// (without a session bus it asks D-Bus to launch one), and a child copied while another thread
// holds a lock, the allocator's say, can hang, and the test with it.
struct SDisplayBeforeThreads {
    SDisplayBeforeThreads()
    {
        if (HasDisplay())
            (void)KeepVideoForTheWholeProgram();
    }
};

} // namespace ZAV::Test

// Tests that need a display: skipped without one (a plain ctest outside Xvfb), failed when the
// display stays unreachable.
#define ZAV_REQUIRE_DISPLAY() \
    do { \
        if (!::ZAV::Test::HasDisplay()) \
            GTEST_SKIP() << "no X display"; \
    } while (false)

// As above, and SDL's video stands for the rest of the program.
#define ZAV_REQUIRE_VIDEO() \
    do { \
        ZAV_REQUIRE_DISPLAY(); \
        const std::string& zavVideoFailure = ::ZAV::Test::KeepVideoForTheWholeProgram(); \
        ASSERT_TRUE(zavVideoFailure.empty()) << "the X display refused SDL: " << zavVideoFailure; \
    } while (false)
