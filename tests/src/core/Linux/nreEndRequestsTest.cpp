#include "core/Linux/nreEndRequests.h"

#include "support/OwnProcess.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// One event the requests' state meets, and what it must answer.
struct SEndRequestStep {
    enum class EKind {
        kRequest,          // a request apart from the first
        kRequestWithFirst, // within kEndRequestsTogether of the first
        kLoopLooks,        // the game's loop looks for a request to take
        kQuitUnderWay,     // the game's quit begins, whatever began it
    };
    EKind kind;
    int signal = 0;
    ENreEndRequestAnswer answer = ENreEndRequestAnswer::kChangesNothing; // for a request
    bool takes = false;                                                  // for the loop's look
};

struct SEndRequestCase {
    const char* label;
    std::vector<SEndRequestStep> steps;
    int first;  // the request the state names at the end
    bool taken; // the game took it (or its quit was under way)
};

void PrintTo(const SEndRequestCase& c, std::ostream* out)
{
    *out << c.label;
}

using EKind = SEndRequestStep::EKind;
using EAnswer = ENreEndRequestAnswer;

class EndRequestState : public testing::TestWithParam<SEndRequestCase> {};

TEST_P(EndRequestState, AnswersEachRequestByWhatTheGameDidWithTheFirst)
{
    const SEndRequestCase& c = GetParam();
    std::atomic<int> state{0};
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const SEndRequestStep& step = c.steps[i];
        switch (step.kind) {
        case EKind::kRequest:
        case EKind::kRequestWithFirst:
            EXPECT_EQ(nreAnswerEndRequest(state, step.signal, step.kind == EKind::kRequestWithFirst), step.answer)
                << "step " << i;
            break;
        case EKind::kLoopLooks: EXPECT_EQ(nreTakeEndRequest(state), step.takes) << "step " << i; break;
        case EKind::kQuitUnderWay: nreNoteQuitUnderWay(state); break;
        }
    }
    EXPECT_EQ(nreEndRequest(state), c.first);
    EXPECT_EQ(nreEndRequestTaken(state), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EndRequestState,
    testing::Values(
        SEndRequestCase{"the_loop_looks_before_any_request_and_takes_nothing",
                        {{EKind::kLoopLooks, 0, EAnswer::kChangesNothing, false},
                         {EKind::kRequest, SIGHUP, EAnswer::kNoted}},
                        SIGHUP,
                        false},
        SEndRequestCase{"a_second_request_before_the_loop_took_the_first_ends_the_game_which_then_takes_nothing",
                        {{EKind::kRequest, SIGHUP, EAnswer::kNoted},
                         {EKind::kRequest, SIGTERM, EAnswer::kEndsNow},
                         {EKind::kLoopLooks, 0, EAnswer::kChangesNothing, false},
                         {EKind::kRequest, SIGINT, EAnswer::kChangesNothing}},
                        SIGHUP,
                        false},
        SEndRequestCase{"requests_together_with_the_first_are_one_request",
                        {{EKind::kRequest, SIGTERM, EAnswer::kNoted},
                         {EKind::kRequestWithFirst, SIGHUP, EAnswer::kChangesNothing},
                         {EKind::kRequestWithFirst, SIGTERM, EAnswer::kChangesNothing},
                         {EKind::kLoopLooks, 0, EAnswer::kChangesNothing, true}},
                        SIGTERM,
                        true},
        SEndRequestCase{"once_the_loop_took_the_request_more_change_nothing",
                        {{EKind::kRequest, SIGHUP, EAnswer::kNoted},
                         {EKind::kLoopLooks, 0, EAnswer::kChangesNothing, true},
                         {EKind::kRequest, SIGHUP, EAnswer::kChangesNothing},
                         {EKind::kRequest, SIGTERM, EAnswer::kChangesNothing},
                         {EKind::kRequest, SIGINT, EAnswer::kChangesNothing},
                         {EKind::kLoopLooks, 0, EAnswer::kChangesNothing, true}},
                        SIGHUP,
                        true},
        SEndRequestCase{"a_quit_under_way_makes_a_noted_request_its_own",
                        {{EKind::kRequest, SIGINT, EAnswer::kNoted},
                         {EKind::kQuitUnderWay},
                         {EKind::kRequest, SIGTERM, EAnswer::kChangesNothing}},
                        SIGINT,
                        true},
        SEndRequestCase{"a_request_during_a_quit_under_way_is_noted_for_the_patience_and_more_change_nothing",
                        {{EKind::kQuitUnderWay},
                         {EKind::kRequest, SIGTERM, EAnswer::kNoted},
                         {EKind::kRequest, SIGHUP, EAnswer::kChangesNothing}},
                        SIGTERM,
                        true},
        SEndRequestCase{"a_quit_once_the_game_ends_unsaved_takes_nothing",
                        {{EKind::kRequest, SIGHUP, EAnswer::kNoted},
                         {EKind::kRequest, SIGINT, EAnswer::kEndsNow},
                         {EKind::kQuitUnderWay},
                         {EKind::kLoopLooks, 0, EAnswer::kChangesNothing, false}},
                        SIGHUP,
                        false}),
    [](const testing::TestParamInfo<SEndRequestCase>& info) { return std::string(info.param.label); });

// Waits for the thread that answers the requests to note one; false after a generous bound.
bool WaitForTheRequest(int signal)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (nreEndRequest() != signal && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return nreEndRequest() == signal;
}

// A request, sent to the process as a terminal or a session sends it, is noted, and once the
// loop took it none ends the process, however SDL's events start and end around them: SDL puts
// the default action back when its events end, which would end a quit in its middle. The core's
// request keeps its default action.
TEST(EndRequests, AreNotedAndOnceTakenEndNothingBeforeDuringAndAfterSdlsEvents)
{
    ZAV_RUN_IN_OWN_PROCESS();
    nreAnswerEndRequests();
    EXPECT_EQ(nreEndRequest(), 0);
    ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
    ASSERT_TRUE(WaitForTheRequest(SIGHUP));
    ASSERT_TRUE(nreTakeEndRequest());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (const int signal : kEndRequestSignals)
        ASSERT_EQ(::kill(::getpid(), signal), 0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    for (const int signal : kEndRequestSignals)
        ASSERT_EQ(::kill(::getpid(), signal), 0);
    // Past the moment that makes requests one: a later one is still the quit's.
    std::this_thread::sleep_for(kEndRequestsTogether * 2);
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_EQ(nreEndRequest(), SIGHUP);
    struct sigaction core = {};
    ASSERT_EQ(::sigaction(kCoreRequestSignal, nullptr, &core), 0);
    EXPECT_EQ(core.sa_handler, SIG_DFL);
}

} // namespace
