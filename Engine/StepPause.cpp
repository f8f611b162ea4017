/*
 * Reads a pause request from an environment variable and carries it out: it creates a marker file,
 * then polls every 10 ms until the file disappears, running a callback between polls.
 */
#include "Engine/StepPause.h"

#include "Helpers/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace ZAV {

namespace {

constexpr auto kStepPauseLook = std::chrono::milliseconds(10);

} // namespace

std::string StepPauseFile(const char* variable, std::string_view step)
{
    const char* pause = std::getenv(variable);
    if (pause == nullptr)
        return {};
    const std::string_view asked(pause);
    const std::size_t colon = asked.find(':');
    // Only the first colon splits the value: "load:/tmp/a:b" gives "/tmp/a:b" for step "load", and
    // an empty string for any other step.
    if (colon == std::string_view::npos || asked.substr(0, colon) != step)
        return {};
    return std::string(asked.substr(colon + 1));
}

bool PauseUntilFileRemoved(const std::string& file, const std::function<void()>& look)
{
    // O_EXCL makes the call fail when the file already exists, which is how an existing file is
    // never truncated or reused as a pause.
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0) {
        const int error = errno;
        CLog::GetInstance().Error(
            "The test pause at \"" + file + "\" is not taken: " +
            (error == EEXIST ? std::string("the file exists already") : std::strerror(error)) + ".");
        return false;
    }
    ::close(made);
    WaitWhileFileExists(file, look);
    return true;
}

void WaitWhileFileExists(const std::string& file, const std::function<void()>& look)
{
    while (::access(file.c_str(), F_OK) == 0) {
        std::this_thread::sleep_for(kStepPauseLook);
        if (look)
            look();
    }
}

} // namespace ZAV
