// What the main loop costs between frames, on the game's own platform layer and window (frames
// drawn on the render thread, as in the game; the frames themselves draw nothing, so what is
// measured is the loop):
//  1. in the background (no keyboard focus, frames suspended): how often the game's thread wakes
//     (passes of the loop, and its context switches), and the processor time it takes;
//  2. in the foreground at a frame-rate cap: how far the frames keep their pace (the spread of
//     the time between two frames around the frame delay, and how late a frame comes after the
//     millisecond it is due in), and the processor time the game's thread spends between frames.
//
//   bench_frame_loop [--seconds N] [--fps F]
// N seconds for each part (3 by default), F the cap (60 by default, the demo's). Needs DISPLAY.
#include "BenchStats.h"
#include "BenchWindow.h"

#include "core/InreListener.h"
#include "core/NRE.h"
#include "core/Linux/NRE_Impl.h"

#include <SDL.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ZAV::Bench::SStats;
using ZAV::Bench::StatsOf;

constexpr const char* kProgram = "bench_frame_loop";

struct SThreadUse {
    double cpuSeconds = 0;
    long contextSwitches = 0;
};

SThreadUse ThreadUse()
{
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(use.ru_utime) + seconds(use.ru_stime), use.ru_nvcsw + use.ru_nivcsw};
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames and quit polls for as long as the part lasts.
class CTimingListener : public InreListener {
public:
    explicit CTimingListener(double seconds) : seconds_(seconds) {}

    void Begin()
    {
        start_ = Clock::now();
        frames.clear();
        polls = 0;
    }
    bool FrameFunc() override
    {
        frames.push_back(Clock::now());
        return SecondsSince(start_) >= seconds_;
    }
    bool RenderFunc() override { return true; }
    bool QuitRequestedFunc() override
    {
        ++polls;
        return SecondsSince(start_) >= seconds_;
    }

    std::vector<Clock::time_point> frames;
    long polls = 0;

private:
    double seconds_;
    Clock::time_point start_;
};

void PushWindowEvent(NRE_Impl& nre, SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.windowID = SDL_GetWindowID(nre.GetSdlWindow());
    SDL_PushEvent(&event);
}

// One run of the loop until the listener ends it: how long it took, and what the thread cost in
// that time.
struct SLoopRun {
    double seconds = 0;
    double contextSwitchesPerSecond = 0;
    double corePercent = 0;
};

SLoopRun RunLoop(NRE_Impl& nre, CTimingListener& listener)
{
    listener.Begin();
    const SThreadUse before = ThreadUse();
    const Clock::time_point start = Clock::now();
    nre.System_Start();
    SLoopRun run;
    run.seconds = SecondsSince(start);
    const SThreadUse after = ThreadUse();
    run.contextSwitchesPerSecond =
        static_cast<double>(after.contextSwitches - before.contextSwitches) / run.seconds;
    run.corePercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / run.seconds;
    return run;
}

void MeasureBackground(NRE_Impl& nre, CTimingListener& listener, double seconds)
{
    // Minimised: without a window manager the X server may hand the focus back at any moment.
    PushWindowEvent(nre, SDL_WINDOWEVENT_MINIMIZED);
    const SLoopRun run = RunLoop(nre, listener);
    std::printf("background, %.1f s: %.1f wake-ups a second (loop passes), %.1f context switches a second, "
                "%.2f%% of a core\n",
                seconds, static_cast<double>(listener.polls) / run.seconds, run.contextSwitchesPerSecond,
                run.corePercent);
}

void MeasureForeground(NRE_Impl& nre, CTimingListener& listener, double seconds, int fps)
{
    PushWindowEvent(nre, SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(nre, SDL_WINDOWEVENT_FOCUS_GAINED);
    const SLoopRun run = RunLoop(nre, listener);
    const double delayMs = static_cast<double>(1000 / fps);
    std::vector<double> deviations;
    std::vector<double> lateness;
    for (size_t i = 1; i < listener.frames.size(); ++i) {
        const double interval =
            std::chrono::duration<double, std::milli>(listener.frames[i] - listener.frames[i - 1]).count();
        deviations.push_back(std::abs(interval - delayMs));
        // The loop counts whole milliseconds: a frame is due as its millisecond begins.
        const double sinceEpochMs =
            std::chrono::duration<double, std::milli>(listener.frames[i].time_since_epoch()).count();
        lateness.push_back(sinceEpochMs - static_cast<double>(static_cast<long long>(sinceEpochMs)));
    }
    const SStats off = StatsOf(deviations);
    const SStats late = StatsOf(lateness);
    double worst = 0;
    for (double d : deviations)
        worst = std::max(worst, d);
    std::printf("foreground at %d fps, %.1f s: %zu frames (%.1f a second); time between frames off the %g ms "
                "delay by median %.3f ms (middle half %.3f-%.3f), worst %.3f ms; a frame comes %.3f ms into "
                "its millisecond (median; middle half %.3f-%.3f); %.1f context switches a second, %.2f%% of a "
                "core\n",
                fps, seconds, listener.frames.size(), static_cast<double>(listener.frames.size()) / run.seconds,
                delayMs, off.median, off.lowerQuartile, off.upperQuartile, worst, late.median, late.lowerQuartile,
                late.upperQuartile, run.contextSwitchesPerSecond, run.corePercent);
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 3;
    int fps = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--fps") == 0)
            fps = std::atoi(argv[i + 1]);
    }
    if (seconds <= 0 || fps <= 0) {
        std::fprintf(stderr, "usage: %s [--seconds N] [--fps F]\n", kProgram);
        return 2;
    }
    NRE* nre = OpenBenchWindow(kProgram, fps);
    if (nre == nullptr)
        return 1;
    auto* platform = dynamic_cast<NRE_Impl*>(nre);
    CTimingListener listener(seconds);
    nre->System_SetStateListener(nreListenerState::Listener, &listener);
    // Frames stop while the window is in the background, as in a game that has started.
    nre->System_SetStateBool(nreBoolState::DontSuspend, false);
    MeasureBackground(*platform, listener, seconds);
    MeasureForeground(*platform, listener, seconds, fps);
    nre->System_SetStateListener(nreListenerState::Listener, nullptr);
    nre->System_Release();
    return 0;
}
