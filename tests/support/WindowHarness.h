#pragma once

#include "core/Linux/NRE_Impl.h"
#include "support/ManualClock.h"
#include "support/RecordingListener.h"
#include "support/ScriptedEvents.h"
#include "support/TestDisplay.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

struct SDL_Window;

namespace ZAV::Test {

// A real window and frame loop with every outside influence replaced: the clock moves only by
// the frame steps the test asks for, and the events are exactly the ones it feeds. Frames run
// deterministically, so a test reads the engine's event queue and key table inside a frame and
// knows what must be there.
class CWindowHarness {
public:
    CWindowHarness();
    ~CWindowHarness();
    CWindowHarness(const CWindowHarness&) = delete;
    CWindowHarness& operator=(const CWindowHarness&) = delete;

    NRE_Impl& Nre() { return nre_; }
    CManualClock& Clock() { return clock_; }
    CScriptedEvents& Events() { return events_; }
    CRecordingListener& Listener() { return listener_; }

    // A small window (the sizes can be set before) with the listener attached. The X connection
    // is made first and tried again while the server is busy; a display that keeps refusing is
    // a test failure with the reason.
    bool Open();
    // The window as the foreground window, as a window manager would report it.
    void GiveFocus();
    void Feed(std::initializer_list<SDL_Event> events) { events_.Feed(events); }

    // Runs System_Start until `frames` frames have run, each stepMs after the one before (the
    // loop itself waits longer when the frame delay asks for it). inFrame runs inside every
    // frame with its number from 0; events it feeds reach the next frame. Returns what
    // System_Start returned.
    bool RunFrames(int frames, int stepMs, const std::function<void(int frame)>& inFrame = {});
    // Every event queued for the current frame, oldest first (the queue is emptied).
    std::vector<nreInputEvent> TakeEvents();

private:
    CManualClock clock_;
    CScriptedEvents events_;
    CRecordingListener listener_;
    NRE_Impl nre_;
    bool holdsVideo_ = false;
};

// Every pixel of an X window (0xRRGGBB, row by row) as the server holds them now, read on the
// window's own connection, so after every request sent on it; empty when it cannot be read.
std::vector<uint32_t> WindowPixelsOnScreen(SDL_Window* window);

} // namespace ZAV::Test
