#pragma once

#include "core/Linux/InreEventSource.h"

#include <deque>
#include <initializer_list>

namespace ZAV::Test {

// An event source that hands the engine exactly the events a test fed it. SDL still reads the
// window system (the window stays responsive), but whatever it read is dropped: pointer moves
// and focus changes of the shared test display never reach the engine.
class CScriptedEvents : public InreEventSource {
public:
    bool Poll(SDL_Event& event) override;
    void Push(const SDL_Event& event) override { waiting_.push_back(event); }
    // Time passes on the test's clock only: nothing comes while the loop waits.
    bool Wait(int /*timeoutMs*/) override { return !waiting_.empty(); }

    void Feed(std::initializer_list<SDL_Event> events);
    std::size_t Waiting() const { return waiting_.size(); }

private:
    std::deque<SDL_Event> waiting_;
};

} // namespace ZAV::Test
