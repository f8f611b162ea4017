// Start-up time of the program on the demo game: from starting "zavgame" in the demo's pack
// layout to its first frame on screen, and to the script's "StartApplication", over ten runs,
// after one warm-up run that also makes the demo's player. When LÖVE 11 is installed ("love"),
// the same runs measure it showing the first frame of a minimal game, side by side.
//
// A frame is on screen when the middle of the window stops being black: both games clear to a
// colour. The log's lines are timed as they arrive, to show where the time goes.
//
//   bench_startup [--runs N] [--game FOLDER]     (from the repository root)
// Without DISPLAY it starts an X server of its own (Xvfb).
#include "GameProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using ZAV::Tools::CGameProcess;
using ZAV::Tools::CLogFollower;
using ZAV::Tools::CPrivateDisplay;
using ZAV::Tools::CWindowProbe;

constexpr auto kRunTimeout = 60s;
constexpr const char* kStorage = "ZAV Engine/ZAV Demo/PE";
constexpr const char* kLoveProgram = "/usr/bin/love";

// Moments of one start, in milliseconds from the start of the process; absent when not seen.
struct SRun {
    std::optional<double> firstFrame;
    std::optional<double> windowShown;
    std::optional<double> logOpened;         // the first log line
    std::optional<double> startBegun;        // "Application name": construction done
    std::optional<double> startApplication;  // "Script: StartApplication"
};

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void Mark(std::optional<double>& moment, double now)
{
    if (!moment)
        moment = now;
}

// The middle of the window shows something other than black.
bool ShowsAFrame(CWindowProbe& probe, unsigned long window)
{
    const ZAV::Tools::SWindowPixels all = probe.Capture(window, 0, 0, 1, 1);
    if (all.pixels.empty())
        return false;
    const ZAV::Tools::SWindowPixels middle = probe.Capture(window, 600, 300, 160, 160);
    for (const uint32_t pixel : middle.pixels)
        if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) > 48)
            return true;
    return false;
}

SRun Measure(CWindowProbe& probe, const std::string& program, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment, const std::string& logPath)
{
    SRun run;
    if (!logPath.empty())
        fs::remove(logPath);
    CLogFollower log(logPath);
    CGameProcess game(program, arguments, environment);
    const Clock::time_point start = game.StartTime();
    unsigned long window = 0;
    const bool waitForScript = !logPath.empty();
    while (game.Running() && Clock::now() - start < kRunTimeout) {
        const double now = Milliseconds(start, Clock::now());
        if (waitForScript)
            for (const std::string& line : log.NewLines()) {
                Mark(run.logOpened, now);
                if (line.find("Application name: ") != std::string::npos)
                    Mark(run.startBegun, now);
                if (line.find("Script: StartApplication") != std::string::npos)
                    Mark(run.startApplication, now);
            }
        if (window == 0 && (window = probe.FindWindowOf(game.Pid())) != 0)
            Mark(run.windowShown, now);
        if (window != 0 && !run.firstFrame && ShowsAFrame(probe, window))
            Mark(run.firstFrame, Milliseconds(start, Clock::now()));
        if (run.firstFrame && (!waitForScript || run.startApplication))
            break;
        std::this_thread::sleep_for(1ms);
    }
    game.Stop(5s);
    return run;
}

struct SStats {
    double minimum = 0;
    double median = 0;
    int count = 0;
};

SStats StatsOf(const std::vector<SRun>& runs, std::optional<double> SRun::*moment)
{
    std::vector<double> values;
    for (const SRun& run : runs)
        if (run.*moment)
            values.push_back(*(run.*moment));
    SStats stats;
    stats.count = static_cast<int>(values.size());
    if (values.empty())
        return stats;
    std::sort(values.begin(), values.end());
    stats.minimum = values.front();
    const size_t half = values.size() / 2;
    stats.median = values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
    return stats;
}

std::vector<std::string> QuietEnvironment(const std::string& display)
{
    return {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy",
            "ZAV_NONINTERACTIVE=1"};
}

bool WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path);
    file << text;
    return static_cast<bool>(file);
}

// A game that clears its window to violet and draws one rectangle, in a window of the demo's size.
bool WriteMinimalLoveGame(const fs::path& folder)
{
    return WriteText(folder / "conf.lua",
                     "function love.conf(t)\n"
                     "    t.window.title = \"minimal\"\n"
                     "    t.window.width = 1366\n"
                     "    t.window.height = 768\n"
                     "end\n") &&
           WriteText(folder / "main.lua",
                     "function love.load()\n"
                     "    love.graphics.setBackgroundColor(0.35, 0.2, 0.55)\n"
                     "end\n"
                     "function love.draw()\n"
                     "    love.graphics.rectangle(\"fill\", 583, 334, 200, 100)\n"
                     "end\n");
}

void PrintMoment(const char* what, const SStats& stats)
{
    if (stats.count > 0)
        std::printf("  %-44s %8.1f ms (min %.1f)\n", what, stats.median, stats.minimum);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    fs::path gameFolder = "build/demo/game";
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (option == "--game" && i + 1 < argc) {
            gameFolder = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--game FOLDER]\n");
            return 2;
        }
    }
    const fs::path program = fs::absolute(gameFolder / "zavgame");
    if (!fs::exists(program)) {
        std::fprintf(stderr, "bench_startup: %s is missing: build the demo layout (target demo_layout)\n",
                     program.c_str());
        return 1;
    }
    const char* outerDisplay = std::getenv("DISPLAY");
    std::optional<CPrivateDisplay> privateDisplay;
    if (outerDisplay == nullptr || *outerDisplay == '\0')
        privateDisplay.emplace();
    const std::string display = privateDisplay ? privateDisplay->Name() : std::string(outerDisplay);
    CWindowProbe probe(display);
    if (display.empty() || !probe.IsOpen()) {
        std::fprintf(stderr, "bench_startup: no X display (and Xvfb did not start)\n");
        return 1;
    }
    probe.MovePointer(0, 0);

    // One storage folder for every run: the warm-up run makes the demo's player and settings, so
    // the measured runs are the second and later starts of a player.
    const fs::path home = fs::temp_directory_path() / ("zav_bench_startup_" + std::to_string(getpid()));
    const fs::path storage = home / "data" / kStorage;
    // Windowed, with the information lines logged: the script writes one as it starts.
    WriteText(storage / "config.json",
              R"({ "Layout": { "Width": 1366, "Height": 768, "Fullscreen": 0 }, "Configuration": { "LogLevel": 3 } })");
    std::vector<std::string> environment = QuietEnvironment(display);
    environment.push_back("HOME=" + home.string());
    environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
    environment.push_back("XDG_STATE_HOME=" + (home / "state").string());
    const std::string logPath = (storage / "Log.log").string();

    const bool haveLove = fs::exists(kLoveProgram);
    const fs::path loveGame = home / "love";
    if (haveLove)
        WriteMinimalLoveGame(loveGame);
    std::vector<std::string> loveEnvironment = QuietEnvironment(display);
    loveEnvironment.push_back("HOME=" + home.string());
    loveEnvironment.push_back("XDG_DATA_HOME=" + (home / "love-data").string());

    Measure(probe, program.string(), {}, environment, logPath);
    if (haveLove)
        Measure(probe, kLoveProgram, {loveGame.string()}, loveEnvironment, "");
    std::vector<SRun> zav;
    std::vector<SRun> love;
    for (int i = 0; i < runs; ++i) {
        zav.push_back(Measure(probe, program.string(), {}, environment, logPath));
        if (haveLove)
            love.push_back(Measure(probe, kLoveProgram, {loveGame.string()}, loveEnvironment, ""));
    }
    fs::remove_all(home);

    const SStats frame = StatsOf(zav, &SRun::firstFrame);
    const SStats script = StatsOf(zav, &SRun::startApplication);
    if (frame.count == 0 || script.count == 0) {
        std::fprintf(stderr, "bench_startup: the demo showed no frame or never reached StartApplication\n");
        return 1;
    }
    std::printf("first_frame_ms=%.0f start_application_ms=%.0f\n", frame.minimum, script.minimum);
    std::printf("median: first_frame_ms=%.0f start_application_ms=%.0f (%d runs)\n", frame.median, script.median,
                frame.count);
    if (haveLove) {
        const SStats loveFrame = StatsOf(love, &SRun::firstFrame);
        if (loveFrame.count > 0)
            std::printf("love11: first_frame_ms=%.0f, median %.0f; zavgame / love11 (medians) = %.2f\n",
                        loveFrame.minimum, loveFrame.median, frame.median / loveFrame.median);
    } else {
        std::printf("love11: not installed (%s)\n", kLoveProgram);
    }
    std::printf("where the time goes (median, from the start of the process):\n");
    PrintMoment("log open: folders, packs, configuration", StatsOf(zav, &SRun::logOpened));
    PrintMoment("start-up begins: system report, string tables", StatsOf(zav, &SRun::startBegun));
    PrintMoment("window on screen", StatsOf(zav, &SRun::windowShown));
    PrintMoment("StartApplication: device, scripts, shaders", script);
    PrintMoment("first frame on screen", frame);
    return 0;
}
