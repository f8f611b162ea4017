// What the main loop costs between frames, on the game's own platform layer and window (frames
// drawn on the render thread, as in the game; the frames themselves draw nothing, so what is
// measured is the loop), with a game's sound: music and ambience playing through the audio
// manager (OpenAL Soft's null output unless ALSOFT_DRIVERS says otherwise).
//  1. in the background (no keyboard focus, frames suspended, the sound paused as the engine
//     pauses it): how often the game's thread wakes (passes of the loop, and its context
//     switches), how often the whole process wakes (the context switches of every thread, and
//     the threads that make them), and the processor time each takes;
//  2. in the foreground at a frame-rate cap: how far the frames keep their pace (the spread of
//     the time between two frames around the frame delay, and how late a frame comes after the
//     millisecond it is due in), and the processor time the game's thread spends between frames;
//  3. the frame rate reached at each of a row of caps, beside the rate that the cap's delay of
//     whole milliseconds allows: a change of pacing shows there.
//
//   bench_frame_loop [--seconds N] [--fps F] [--cap-seconds C]
// N seconds for each of the first two parts (3 by default), F the cap of the second (60 by
// default, the demo's), C seconds for each cap of the third (2 by default; 0 leaves it out).
// Needs DISPLAY.
#include "BenchStats.h"
#include "BenchWindow.h"

#include "Audio/AudioManager.h"
#include "Helpers/Log.h"
#include "core/InreListener.h"
#include "core/NRE.h"
#include "core/Linux/NRE_Impl.h"

#include <SDL.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ZAV::Bench::SStats;
using ZAV::Bench::StatsOf;

constexpr const char* kProgram = "bench_frame_loop";
// Caps a game may set, and 0 (none): the third part's row.
constexpr int kCaps[] = {30, 50, 60, 75, 100, 120, 144, 165, 240, 0};
constexpr double kMillisecondsPerSecond = 1000.0;
// Threads that wake less often than this are left out of the background's list.
constexpr double kListedWakeUpsPerSecond = 0.5;

struct SThreadUse {
    double cpuSeconds = 0;
    long contextSwitches = 0;
};

// The calling thread's use (RUSAGE_THREAD), or the whole process's, threads that ended included
// (RUSAGE_SELF).
SThreadUse UseOf(int who)
{
    rusage use{};
    getrusage(who, &use);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(use.ru_utime) + seconds(use.ru_stime), use.ru_nvcsw + use.ru_nivcsw};
}

struct SThreadSwitches {
    std::string name;
    long contextSwitches = 0;
};

// Every live thread of the process by its id: its name and its context switches so far.
std::map<std::string, SThreadSwitches> ThreadSwitches()
{
    std::map<std::string, SThreadSwitches> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        SThreadSwitches& thread = threads[task.path().filename().string()];
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Name:", 0) == 0)
                thread.name = line.substr(line.find_first_not_of(" \t", 5));
            else if (line.find("ctxt_switches:") != std::string::npos)
                thread.contextSwitches += std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
        }
    }
    return threads;
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames and quit polls for as long as the part lasts; the sound goes to the background and
// comes back with the window, as the engine sends it when the frames stop.
class CTimingListener : public InreListener {
public:
    explicit CTimingListener(ZAV::CAudioManager& audio) : audio_(audio) {}

    void Begin(double seconds)
    {
        seconds_ = seconds;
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
    bool FocusLostFunc() override
    {
        // As the engine does when the frames stop.
        audio_.PauseAll();
        audio_.PauseDevice();
        return false;
    }
    bool FocusGainFunc() override
    {
        audio_.ResumeAll();
        return false;
    }

    std::vector<Clock::time_point> frames;
    long polls = 0;

private:
    ZAV::CAudioManager& audio_;
    double seconds_ = 0;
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

// One run of the loop until the listener ends it: how long it took, and what the game's thread
// and the whole process cost in that time.
struct SLoopRun {
    double seconds = 0;
    double contextSwitchesPerSecond = 0;
    double corePercent = 0;
    double processContextSwitchesPerSecond = 0;
    double processCorePercent = 0;
    // The threads alive at the end that woke at least kListedWakeUpsPerSecond, most first.
    std::vector<std::pair<std::string, double>> threadSwitchesPerSecond;
};

SLoopRun RunLoop(NRE_Impl& nre, CTimingListener& listener, double seconds)
{
    listener.Begin(seconds);
    const std::map<std::string, SThreadSwitches> threadsBefore = ThreadSwitches();
    const SThreadUse before = UseOf(RUSAGE_THREAD);
    const SThreadUse processBefore = UseOf(RUSAGE_SELF);
    const Clock::time_point start = Clock::now();
    nre.System_Start();
    SLoopRun run;
    run.seconds = SecondsSince(start);
    const SThreadUse after = UseOf(RUSAGE_THREAD);
    const SThreadUse processAfter = UseOf(RUSAGE_SELF);
    const auto perSecond = [&](long count) { return static_cast<double>(count) / run.seconds; };
    const auto percent = [&](double cpuSeconds) { return 100.0 * cpuSeconds / run.seconds; };
    run.contextSwitchesPerSecond = perSecond(after.contextSwitches - before.contextSwitches);
    run.corePercent = percent(after.cpuSeconds - before.cpuSeconds);
    run.processContextSwitchesPerSecond = perSecond(processAfter.contextSwitches - processBefore.contextSwitches);
    run.processCorePercent = percent(processAfter.cpuSeconds - processBefore.cpuSeconds);
    for (const auto& [id, thread] : ThreadSwitches()) {
        const auto earlier = threadsBefore.find(id);
        const long switches =
            thread.contextSwitches - (earlier == threadsBefore.end() ? 0 : earlier->second.contextSwitches);
        if (perSecond(switches) >= kListedWakeUpsPerSecond)
            run.threadSwitchesPerSecond.emplace_back(thread.name + " (" + id + ")", perSecond(switches));
    }
    std::sort(run.threadSwitchesPerSecond.begin(), run.threadSwitchesPerSecond.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return run;
}

void MeasureBackground(NRE_Impl& nre, CTimingListener& listener, double seconds)
{
    // Minimised: without a window manager the X server may hand the focus back at any moment.
    PushWindowEvent(nre, SDL_WINDOWEVENT_MINIMIZED);
    const SLoopRun run = RunLoop(nre, listener, seconds);
    std::printf(
        "background, %.1f s: the game's thread %.1f wake-ups a second (loop passes), %.1f context switches "
        "a second, %.2f%% of a core; the whole process %.1f context switches a second, %.2f%% of a core\n",
        seconds, static_cast<double>(listener.polls) / run.seconds, run.contextSwitchesPerSecond, run.corePercent,
        run.processContextSwitchesPerSecond, run.processCorePercent);
    std::printf("  threads that woke (context switches a second):");
    for (const auto& [thread, perSecond] : run.threadSwitchesPerSecond)
        std::printf(" %s %.1f;", thread.c_str(), perSecond);
    std::printf("\n");
}

void Foreground(NRE_Impl& nre)
{
    PushWindowEvent(nre, SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(nre, SDL_WINDOWEVENT_FOCUS_GAINED);
}

void MeasureForeground(NRE_Impl& nre, CTimingListener& listener, double seconds, int fps)
{
    Foreground(nre);
    nre.System_SetStateInt(nreIntState::Fps, fps);
    const SLoopRun run = RunLoop(nre, listener, seconds);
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

// The cap's frame delay is 1000 / cap whole milliseconds: what a cap allows is 1000 over that.
void MeasureCaps(NRE_Impl& nre, CTimingListener& listener, double seconds)
{
    Foreground(nre);
    std::printf("rate reached at each cap, %.1f s each (at 60 the window also asks for the display's sync):\n",
                seconds);
    for (int cap : kCaps) {
        nre.System_SetStateInt(nreIntState::Fps, cap);
        RunLoop(nre, listener, seconds);
        const std::vector<Clock::time_point>& frames = listener.frames;
        // Frames over the time between the first and the last: n frames span n - 1 delays.
        const double reached = frames.size() < 2
                                   ? 0.0
                                   : static_cast<double>(frames.size() - 1) /
                                         std::chrono::duration<double>(frames.back() - frames.front()).count();
        if (cap == 0) {
            std::printf("  no cap: frames at least 1 ms apart, at most 1000 a second; reached %.1f\n", reached);
            continue;
        }
        const int delayMs = 1000 / cap;
        std::printf("  cap %d: frames %d ms apart, at most %.1f a second; reached %.1f\n", cap, delayMs,
                    kMillisecondsPerSecond / delayMs, reached);
    }
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 3;
    double capSeconds = 2;
    int fps = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--fps") == 0)
            fps = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--cap-seconds") == 0)
            capSeconds = std::atof(argv[i + 1]);
    }
    if (seconds <= 0 || fps <= 0 || capSeconds < 0) {
        std::fprintf(stderr, "usage: %s [--seconds N] [--fps F] [--cap-seconds C]\n", kProgram);
        return 2;
    }
    setenv("ALSOFT_DRIVERS", "null", 0);
    ZAV::CLog::GetInstance().level_ = ZAV::CLog::kErrorLevel;
    NRE* nre = OpenBenchWindow(kProgram, fps);
    if (nre == nullptr)
        return 1;
    auto* platform = dynamic_cast<NRE_Impl*>(nre);
    int status = 0;
    {
        ZAV::CAudioManager audio;
        const std::string tone = std::string(ZAV_SOURCE_DIR) + "/tests/Audio/fixtures/tone550long.ogg";
        if (!audio.IsDevicePresent() || !audio.LoadMusic("music", tone) || !audio.LoadAmbientSound("wind", tone)) {
            std::fprintf(stderr, "%s: no audio output, not even the null one, or no %s\n", kProgram, tone.c_str());
            status = 1;
        } else {
            audio.PlayMusic("music", false);
            audio.PlayAmbientSound("wind", false);
            CTimingListener listener(audio);
            nre->System_SetStateListener(nreListenerState::Listener, &listener);
            // Frames stop while the window is in the background, as in a game that has started.
            nre->System_SetStateBool(nreBoolState::DontSuspend, false);
            MeasureBackground(*platform, listener, seconds);
            MeasureForeground(*platform, listener, seconds, fps);
            if (capSeconds > 0)
                MeasureCaps(*platform, listener, capSeconds);
            nre->System_SetStateListener(nreListenerState::Listener, nullptr);
        }
    }
    nre->System_Release();
    return status;
}
