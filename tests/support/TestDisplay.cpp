/*
 * Checks whether DISPLAY is set, retries a display attempt with doubling pauses, and starts SDL
 * video once for the whole program through static state that latches only on success.
 */
#include "support/TestDisplay.h"

#include "core/Linux/nreWindowVideo.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace ZAV::Test {

namespace {

constexpr int kDisplayAttempts = 8;
constexpr std::chrono::milliseconds kFirstPause{25};
constexpr std::chrono::milliseconds kLongestPause{800};

} // namespace

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

bool RetryWhileDisplayBusy(const std::function<bool()>& attempt)
{
    std::chrono::milliseconds pause = kFirstPause;
    // With eight tries the pauses are 25, 50, 100, 200, 400, 800 and 800 ms, about 2.4 s in all;
    // there is no pause after the last failure.
    for (int tried = 1;; ++tried) {
        if (attempt())
            return true;
        if (tried == kDisplayAttempts)
            return false;
        // The game gives a display one series of tries per process; the shared server of the
        // tests may be busy for longer.
        nreForgetUnansweredDisplays();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestPause);
    }
}

std::string StartVideo()
{
    std::string failure;
    return RetryWhileDisplayBusy([&] { return nreStartWindowVideo(failure); }) ? std::string() : failure;
}

const std::string& KeepVideoForTheWholeProgram()
{
    static bool held = false;
    static std::string failure;
    // Only success latches, so after a failure the next call starts video again and overwrites the
    // stored reason.
    if (!held) {
        failure = StartVideo();
        held = failure.empty();
    }
    return failure;
}

} // namespace ZAV::Test
