#include "core/Linux/nreEndRequests.h"

#include "support/OwnProcess.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>

namespace {

// A request is noted, the first one kept, and none ends the process, however SDL's events start
// and end around it: SDL puts the default action back when its events end, which would end a
// quit in its middle. The core's request keeps its default action.
TEST(EndRequests, AreNotedAndEndNothingBeforeDuringAndAfterSdlsEvents)
{
    ZAV_RUN_IN_OWN_PROCESS();
    nreAnswerEndRequests();
    EXPECT_EQ(nreEndRequest(), 0);
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_EQ(nreEndRequest(), SIGHUP);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (const int signal : kEndRequestSignals)
        ASSERT_EQ(::raise(signal), 0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    for (const int signal : kEndRequestSignals)
        ASSERT_EQ(::raise(signal), 0);
    EXPECT_EQ(nreEndRequest(), SIGHUP);
    struct sigaction core = {};
    ASSERT_EQ(::sigaction(kCoreRequestSignal, nullptr, &core), 0);
    EXPECT_EQ(core.sa_handler, SIG_DFL);
}

} // namespace
