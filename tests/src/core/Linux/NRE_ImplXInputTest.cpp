// Real input from the X server: a click and a key sent by xdotool reach the engine's queue
// through SDL's own event queue.
#include "core/Linux/NRE_Impl.h"
#include "core/Linux/nreX11Window.h"
#include "support/CommandLine.h"
#include "support/WindowHarness.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace ZAV::Test;

constexpr Uint64 kToolTimeoutMs = 5000;
constexpr Uint64 kDeliveryTimeoutMs = 10000;
constexpr Uint32 kPollIntervalMs = 5;

bool FoundOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::istringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Runs the program with its arguments (no shell) and waits a bounded time; a program that
// overstays is killed. Returns its exit status, or -1.
int RunBounded(std::vector<std::string> arguments)
{
    const std::vector<char*> argv = ArgumentPointers(arguments);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    const Uint64 deadline = SDL_GetTicks64() + kToolTimeoutMs;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (SDL_GetTicks64() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        SDL_Delay(kPollIntervalMs);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(XInput, AClickAndAKeyFromTheXServerReachTheEventQueue)
{
    ZAV_REQUIRE_DISPLAY();
    if (!FoundOnPath("xdotool"))
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";

    CWindowHarness h;
    h.Nre().SetEventSource(nullptr); // SDL's own queue, fed by the X server
    // Without a window manager the window may never get the focus; frames run regardless.
    h.Nre().System_SetStateBool(nreBoolState::DontSuspend, true);
    ASSERT_TRUE(h.Open());

    const nreX11Window shown = nreX11WindowOf(h.Nre().GetSdlWindow());
    ASSERT_TRUE(shown) << "not an X window: " << SDL_GetError();
    const std::string window = std::to_string(shown.window);

    // Typed text comes only after a frame that asks for it, and in every frame that goes on asking.
    const nreRect typingArea(0.0f, 0.0f, 100.0f, 20.0f);
    h.RunFrames(1, 16, [&](int) { h.Nre().Input_RequestTextInput(typingArea); });
    ASSERT_TRUE(SDL_IsTextInputActive());

    // xdotool makes its own X connection, which a busy server may refuse like any other.
    ASSERT_TRUE(RetryWhileDisplayBusy([&] {
        return RunBounded({"xdotool", "click", "--window", window, "1", "key", "--window", window, "a"}) == 0;
    }));

    bool clicked = false;
    bool typed = false;
    int character = 0;
    const Uint64 deadline = SDL_GetTicks64() + kDeliveryTimeoutMs;
    h.Listener().onFrame = [&]() {
        h.Nre().Input_RequestTextInput(typingArea);
        if (h.Nre().Input_KeyDown('A'))
            character = h.Nre().Input_GetChar();
        for (const nreInputEvent& event : h.TakeEvents()) {
            clicked |= event.eventType == nreEventType::ButtonDown && event.keyCode == 1;
            typed |= event.eventType == nreEventType::KeyDown && event.keyCode == 'A';
        }
        if ((clicked && typed) || SDL_GetTicks64() > deadline)
            return true;
        SDL_Delay(kPollIntervalMs);
        h.Clock().Advance(16);
        return false;
    };
    h.Clock().Advance(16);
    EXPECT_TRUE(h.Nre().System_Start());
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(typed);
    EXPECT_EQ(character, 'a');
}

} // namespace
