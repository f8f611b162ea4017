#include "core/Linux/NRE_Impl.h"
#include "core/Linux/nreEndRequests.h"
#include "core/Linux/nreNullRenderer.h"
#include "support/LogCapture.h"
#include "support/OwnProcess.h"
#include "support/SdlEvents.h"
#include "support/WindowHarness.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ZAV::Test;

SDL_Event DisplayEvent(SDL_DisplayEventID id)
{
    SDL_Event display{};
    display.type = SDL_DISPLAYEVENT;
    display.display.event = static_cast<Uint8>(id);
    return display;
}

SDL_Event SizeChangedEvent(SDL_Window* window, int width, int height)
{
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.windowID = SDL_GetWindowID(window);
    resized.window.data1 = width;
    resized.window.data2 = height;
    return resized;
}

class FrameLoop : public ::testing::Test {
protected:
    void Open(int fps)
    {
        ZAV_REQUIRE_DISPLAY();
        h_.Nre().System_SetStateInt(nreIntState::Fps, fps);
        ASSERT_TRUE(h_.Open());
    }

    CWindowHarness h_;
};

TEST_F(FrameLoop, RunsFramesAtAFixedStepAndRendersAfterEach)
{
    Open(60);
    h_.GiveFocus();
    std::vector<float> steps;
    EXPECT_TRUE(h_.RunFrames(10, 16, [&](int) { steps.push_back(h_.Nre().Timer_GetDelta()); }));
    EXPECT_EQ(steps, std::vector<float>(10, 0.016f));
    EXPECT_NEAR(h_.Nre().Timer_GetTime(), 0.16f, 1e-5f);
    const std::vector<std::string> expected = {"Frame", "Render", "Frame", "Render", "Frame"};
    ASSERT_GE(h_.Listener().calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(h_.Listener().calls.begin(), h_.Listener().calls.begin() + 5), expected);
    EXPECT_EQ(h_.Listener().Count("Frame"), 10);
    EXPECT_EQ(h_.Listener().Count("Render"), 9); // the tenth frame ended the loop
}

TEST(FrameLoopTiming, AStallIsReplacedByTheFrameDelayOrATenthOfTen)
{
    ZAV_REQUIRE_DISPLAY();
    struct Case {
        const char* what;
        int fps;
        int pauseMs;
        float step;
    };
    const Case cases[] = {
        {"5 s pause at 60 frames per second", 60, 5000, 0.016f},
        {"5 s pause with frames back to back", 0, 5000, 0.01f},
        {"exactly 0.2 s at 60 frames per second", 60, 200, 0.2f},
        {"exactly 0.2 s back to back", 0, 200, 0.2f},
    };
    for (const Case& c : cases) {
        CWindowHarness h;
        h.Nre().System_SetStateInt(nreIntState::Fps, c.fps);
        ASSERT_TRUE(h.Open());
        h.GiveFocus();
        float secondStep = 0.0f;
        h.RunFrames(2, 16, [&](int frame) {
            if (frame == 0)
                h.Clock().Advance(c.pauseMs - 16);
            else
                secondStep = h.Nre().Timer_GetDelta();
        });
        EXPECT_EQ(secondStep, c.step) << c.what;
    }
}

TEST_F(FrameLoop, FramesBackToBackNeverSleep)
{
    Open(0);
    h_.GiveFocus();
    EXPECT_TRUE(h_.RunFrames(50, 0));
    EXPECT_EQ(h_.Listener().Count("Frame"), 50);
    EXPECT_EQ(h_.Clock().Sleeps(), 0);
    EXPECT_EQ(h_.Clock().Waits(), 0);
    // Each frame waited for the clock to move on by a millisecond.
    EXPECT_FLOAT_EQ(h_.Nre().Timer_GetDelta(), 0.001f);
}

TEST_F(FrameLoop, AFrameDelayIsWaitedOutWithOneWaitForEventsAndOnePreciseSleep)
{
    Open(30);
    h_.GiveFocus();
    std::vector<float> steps;
    h_.RunFrames(3, 1, [&](int) { steps.push_back(h_.Nre().Timer_GetDelta()); });
    EXPECT_EQ(steps, std::vector<float>(3, 0.033f));
    // From 1 ms after a frame: events are waited for until 1 ms before the next one is due, the
    // last millisecond is slept; the loop never spins.
    EXPECT_EQ(h_.Clock().Waits(), 3);
    EXPECT_EQ(h_.Clock().Sleeps(), 3);
    EXPECT_EQ(h_.Clock().Spins(), 0);
}

TEST_F(FrameLoop, FramesPerSecondAreCountedOnceTheFirstSecondHasClosed)
{
    Open(0);
    h_.GiveFocus();
    std::vector<int> fps;
    h_.RunFrames(102, 10, [&](int) { fps.push_back(h_.Nre().Timer_GetFPS()); });
    // The frame at 1010 ms (index 100) closes the first window with the 100 frames before it.
    EXPECT_EQ(fps[99], 0);
    EXPECT_EQ(fps[100], 100);
    EXPECT_EQ(fps[101], 100);
}

TEST_F(FrameLoop, AnInactiveWindowRunsNoFramesAndPollsForQuit)
{
    Open(60);
    h_.Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    int polls = 0;
    h_.Listener().onQuitPoll = [&]() { return ++polls == 3; };
    const int64_t start = h_.Clock().NowMs();
    EXPECT_TRUE(h_.RunFrames(5, 16));
    EXPECT_EQ(h_.Listener().Count("Frame"), 0);
    EXPECT_EQ(h_.Listener().Count("FocusLost"), 1);
    // Between polls the loop waits for events, long enough to wake under 50 times a second.
    EXPECT_EQ(h_.Clock().Waits(), 2);
    EXPECT_EQ(h_.Clock().Sleeps() + h_.Clock().Spins(), 0);
    EXPECT_GE(h_.Clock().NowMs() - start - 16, 2 * 20);
    EXPECT_FALSE(h_.Nre().System_IsActive());
}

TEST_F(FrameLoop, FocusComingBackResumesTheFrames)
{
    Open(60);
    h_.Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    h_.Listener().onQuitPoll = [&]() {
        h_.GiveFocus();
        return false;
    };
    EXPECT_TRUE(h_.RunFrames(2, 16, [&](int) { EXPECT_TRUE(h_.Nre().System_IsActive()); }));
    const std::vector<std::string> expected = {"FocusLost", "QuitRequested", "FocusGain",
                                               "Frame",     "Render",        "Frame"};
    EXPECT_EQ(h_.Listener().calls, expected);
}

TEST_F(FrameLoop, AMinimisedWindowIsInactive)
{
    Open(60);
    h_.GiveFocus();
    h_.Feed({WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    h_.Listener().onQuitPoll = [&]() {
        h_.Feed({WindowEvent(SDL_WINDOWEVENT_RESTORED)});
        return false;
    };
    h_.RunFrames(1, 16);
    EXPECT_EQ(h_.Listener().Count("FocusLost"), 1);
    EXPECT_EQ(h_.Listener().Count("FocusGain"), 1);
}

TEST_F(FrameLoop, DontSuspendKeepsFramesRunningWhileInactive)
{
    Open(60);
    h_.Nre().System_SetStateBool(nreBoolState::DontSuspend, true);
    h_.Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(h_.RunFrames(4, 16, [&](int) { EXPECT_FALSE(h_.Nre().System_IsActive()); }));
    EXPECT_EQ(h_.Listener().Count("Frame"), 4);
    EXPECT_EQ(h_.Listener().Count("QuitRequested"), 0);
}

TEST_F(FrameLoop, CloseWithShouldExitFalseKeepsRunning)
{
    Open(60);
    h_.GiveFocus();
    h_.Listener().shouldExit = false;
    EXPECT_TRUE(h_.RunFrames(4, 16, [&](int frame) {
        if (frame == 0)
            h_.Feed({WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    }));
    EXPECT_EQ(h_.Listener().Count("ShouldExit"), 1);
    EXPECT_EQ(h_.Listener().Count("Frame"), 4);
    EXPECT_TRUE(SDL_GetWindowFlags(h_.Nre().GetSdlWindow()) & SDL_WINDOW_SHOWN);
}

TEST_F(FrameLoop, CloseWithShouldExitTrueEndsTheLoop)
{
    Open(60);
    h_.GiveFocus();
    EXPECT_TRUE(h_.RunFrames(4, 16, [&](int frame) {
        if (frame == 0)
            h_.Feed({WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    }));
    EXPECT_EQ(h_.Listener().Count("ShouldExit"), 1);
    EXPECT_EQ(h_.Listener().Count("Frame"), 1);
    EXPECT_FALSE(h_.Nre().System_IsActive());
}

TEST_F(FrameLoop, AltF4AsksTheListenerOnceAndQueuesNoKey)
{
    Open(60);
    h_.GiveFocus();
    h_.Listener().shouldExit = false;
    std::vector<nreInputEvent> events;
    h_.RunFrames(2, 16, [&](int frame) {
        if (frame == 0) {
            h_.Feed({KeyDownEvent(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT),
                     KeyDownEvent(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT),
                     KeyDownEvent(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, true)});
        } else {
            events = h_.TakeEvents();
        }
    });
    EXPECT_EQ(h_.Listener().Count("ShouldExit"), 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].keyCode, 18);
    EXPECT_FALSE(h_.Nre().Input_KeyDown(115));
}

TEST_F(FrameLoop, AQuitEventEndsTheLoop)
{
    Open(60);
    h_.GiveFocus();
    EXPECT_TRUE(h_.RunFrames(5, 16, [&](int) { h_.Feed({QuitEvent()}); }));
    EXPECT_EQ(h_.Listener().Count("Frame"), 1);
    EXPECT_EQ(h_.Listener().Count("Render"), 1);
}

// A terminal's or a session's request to end (SIGHUP here) is the player's quit: the loop ends as
// on a quit event, and the log says what asked.
TEST_F(FrameLoop, AnEndRequestEndsTheLoopAsAQuitEventDoes)
{
    ZAV_RUN_IN_OWN_PROCESS();
    nreAnswerEndRequests();
    Open(60);
    h_.GiveFocus();
    const CLogCapture log;
    // Sent to the process, as a terminal sends it; the thread that answers requests notes it
    // before the frame ends.
    EXPECT_TRUE(h_.RunFrames(5, 16, [&](int frame) {
        if (frame != 0)
            return;
        ::kill(::getpid(), SIGHUP);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (nreEndRequest() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }));
    EXPECT_EQ(h_.Listener().Count("Frame"), 1);
    EXPECT_EQ(h_.Listener().Count("Render"), 1);
    EXPECT_TRUE(log.Contains("The game was asked to end (SIGHUP); it quits, saving the player.")) << log.Text();
}

// One change of the displays comes as several events (a display connected, then its
// orientation); the application hears of it once.
TEST_F(FrameLoop, SeveralDisplayEventsInOnePumpAreOneDisplayChange)
{
    Open(60);
    h_.GiveFocus();
    h_.Feed({DisplayEvent(SDL_DISPLAYEVENT_CONNECTED), DisplayEvent(SDL_DISPLAYEVENT_ORIENTATION)});
    h_.RunFrames(2, 16);
    EXPECT_EQ(h_.Listener().Count("DisplayChanged"), 1);
}

TEST_F(FrameLoop, APushedDisplayEventReachesTheListener)
{
    Open(60);
    h_.GiveFocus();
    h_.Feed({DisplayEvent(SDL_DISPLAYEVENT_CONNECTED)});
    h_.RunFrames(1, 16);
    EXPECT_EQ(h_.Listener().Count("DisplayChanged"), 1);
}

TEST(FrameLoopStart, RefusesWithoutAWindowOrAListener)
{
    CLogCapture log;
    NRE_Impl nre(L"/opt/game/");
    EXPECT_FALSE(nre.System_Start());
    EXPECT_TRUE(log.Contains("System_Start: System_Initiate wasn't called"));

    ZAV_REQUIRE_DISPLAY();
    // Video held here, tried again while the server is busy: the window's start-up then only
    // counts one more user of the connection.
    ASSERT_EQ(StartVideo(), "");
    nre.SetRenderer(std::make_unique<nreNullRenderer>());
    ASSERT_TRUE(nre.System_Initiate());
    EXPECT_FALSE(nre.System_Start());
    EXPECT_TRUE(log.Contains("System_Start: Listener class was not defined"));
    nre.System_Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A program drawing into its host's window: each call runs at most one frame, and the window
// never counts as the foreground window.
class HostedFrameLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZAV_REQUIRE_DISPLAY();
        ASSERT_EQ(StartVideo(), "");
        host_ = SDL_CreateWindow("host", 0, 0, 320, 200, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(host_, nullptr);
        h_.Nre().System_SetStateHwnd(nreHwndState::ParentWindow, host_);
        ASSERT_TRUE(h_.Open());
    }

    void TearDown() override
    {
        h_.Nre().System_Shutdown();
        if (host_ != nullptr) {
            SDL_DestroyWindow(host_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    SDL_Window* host_ = nullptr;
    CWindowHarness h_;
};

TEST_F(HostedFrameLoop, EachCallRunsOneFrameWhenFramesMayRunInactive)
{
    h_.Nre().System_SetStateBool(nreBoolState::DontSuspend, true);
    EXPECT_EQ(h_.Nre().GetSdlWindow(), host_);
    EXPECT_TRUE(h_.RunFrames(5, 16));
    EXPECT_TRUE(h_.RunFrames(5, 16));
    EXPECT_EQ(h_.Listener().Count("Frame"), 2);
    EXPECT_EQ(h_.Listener().Count("FocusLost"), 2);
}

// Nothing but our own pump delivers the host window's events: a click reaches the queue, and a
// size change of the host's window becomes the window size and the scale factors.
TEST_F(HostedFrameLoop, TheHostWindowsInputAndSizeChangesReachTheProgram)
{
    h_.Nre().System_SetStateBool(nreBoolState::DontSuspend, true);
    std::vector<nreInputEvent> events;
    h_.Feed({ButtonEvent(true, SDL_BUTTON_LEFT, 10, 20), SizeChangedEvent(host_, 1366, 384)});
    EXPECT_TRUE(h_.RunFrames(1, 16, [&](int) { events = h_.TakeEvents(); }));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventType, nreEventType::ButtonDown);
    EXPECT_EQ(events[0].keyCode, 1);
    EXPECT_EQ(h_.Nre().System_GetStateInt(nreIntState::WindowWidth), 1366);
    EXPECT_EQ(h_.Nre().System_GetStateInt(nreIntState::WindowHeight), 384);
    // 1366 x 384 client pixels over the 1366 x 768 virtual screen.
    int x = 100;
    int y = 100;
    h_.Nre().Screen_WindowToVirtual(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
}

// A window of its own keeps the size the states give it, whatever size events come.
TEST_F(FrameLoop, AWindowOfItsOwnIgnoresSizeEvents)
{
    Open(60);
    h_.GiveFocus();
    h_.Feed({SizeChangedEvent(h_.Nre().GetSdlWindow(), 100, 100)});
    h_.RunFrames(1, 16);
    EXPECT_EQ(h_.Nre().System_GetStateInt(nreIntState::WindowWidth), 683);
}

TEST_F(HostedFrameLoop, WithoutDontSuspendACallOnlyPollsForQuit)
{
    int polls = 0;
    h_.Listener().onQuitPoll = [&]() { return ++polls == 2; };
    EXPECT_TRUE(h_.RunFrames(5, 16));
    EXPECT_EQ(h_.Listener().Count("Frame"), 0);
    EXPECT_EQ(polls, 2);
}

} // namespace
