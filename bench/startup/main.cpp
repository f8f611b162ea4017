// Start-up time of the program on the demo game: from starting "zavgame" in the demo's pack
// layout to its first frame on screen, and to the script's "StartApplication", over ten runs,
// after one warm-up run that also makes the demo's player. When LÖVE 11 is installed ("love"),
// the same runs measure it showing the first frame of a minimal game, side by side.
//
// A frame is on screen when the middle of the window stops being black: both games clear to a
// colour. The log's lines are timed as they arrive, to show where the time goes, step by step.
// The system report is gathered on a worker while start-up goes on; the lines logged meanwhile
// reach the file right after it, so the steps up to its end show when it ended, not their own.
// Beside the times, the CPU both programs used up to their first frame (every thread): on a busy
// machine that is what the start waits for. The ratio of the two medians comes with the ratios
// run by run (each demo run against the LÖVE run after it), their median and middle half: how far
// a figure near 1 can be told from the machine's noise.
//
//   bench_startup [--runs N] [--game FOLDER] [--busy N]
// FOLDER holds "zavgame" and the demo's content; by default the build folder's "demo/game",
// found beside this program ("<build>/bench/bench_startup") or from the current folder.
// Without DISPLAY it starts an X server of its own (Xvfb). --busy N keeps N processes spinning
// beside both programs for the whole measure, so a figure under load can be made again.
#include "BenchStats.h"
#include "GameProbe.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using ZAV::Bench::SStats;
using ZAV::Bench::StatsOf;
using ZAV::Tools::CGameProcess;
using ZAV::Tools::CLogFollower;
using ZAV::Tools::CPrivateDisplay;
using ZAV::Tools::CWindowProbe;

constexpr auto kRunTimeout = 60s;
constexpr const char* kStorage = "ZAV Engine/ZAV Demo/PE";
constexpr const char* kLoveProgram = "/usr/bin/love";

// A step of the start-up, seen as the first log line that contains `line` (any line when
// empty). The window and the first frame are seen on the screen instead.
struct SLogStep {
    const char* what;
    const char* line;
};

constexpr SLogStep kLogSteps[] = {
    {"log open: folders, packs, configuration", ""},
    {"system report written (gathered on a worker)", "Resource path: "},
    {"string tables loaded: start-up begins", "Application name: "},
    {"scripts bound, audio, window, device", "Video library: "},
    {"game manager and scripts, cursors, shaders", "Shaders loaded: "},
    {"StartApplication: InitResources, background", "Script: StartApplication"},
};
constexpr size_t kStepCount = std::size(kLogSteps);
constexpr size_t kStartApplicationStep = kStepCount - 1;

// Moments of one start, in milliseconds from the start of the process; absent when not seen.
struct SRun {
    std::optional<double> firstFrame;
    // CPU time of all the process's threads when the first frame was seen.
    std::optional<double> cpuAtFirstFrame;
    std::optional<double> windowShown;
    std::array<std::optional<double>, kStepCount> steps;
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

// Milliseconds of CPU the process has used, every thread counted, ended ones too (user + system,
// from /proc/PID/stat, in clock ticks).
std::optional<double> ProcessCpuMilliseconds(int pid)
{
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The command's name, in parentheses, may hold spaces: the fields are counted after it.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    unsigned long long userTicks = 0;
    unsigned long long systemTicks = 0;
    // Fields 3 to 13 come before the user and system times (fields 14 and 15).
    for (int skipped = 3; skipped <= 13; ++skipped)
        fields >> field;
    if (!(fields >> userTicks >> systemTicks))
        return std::nullopt;
    return static_cast<double>(userTicks + systemTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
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
            for (const std::string& line : log.NewLines())
                for (size_t step = 0; step < kStepCount; ++step)
                    if (line.find(kLogSteps[step].line) != std::string::npos)
                        Mark(run.steps[step], now);
        if (window == 0 && (window = probe.FindWindowOf(game.Pid())) != 0)
            Mark(run.windowShown, now);
        if (window != 0 && !run.firstFrame && ShowsAFrame(probe, window)) {
            Mark(run.firstFrame, Milliseconds(start, Clock::now()));
            run.cpuAtFirstFrame = ProcessCpuMilliseconds(game.Pid());
        }
        if (run.firstFrame && (!waitForScript || run.steps[kStartApplicationStep]))
            break;
        std::this_thread::sleep_for(1ms);
    }
    game.Stop(5s);
    return run;
}

// Each run of the demo against the LÖVE run right after it: the spread of these says how far
// the ratio of the medians can be trusted on this machine at this load.
SStats RatiosRunByRun(const std::vector<SRun>& zav, const std::vector<SRun>& love)
{
    std::vector<double> ours;
    std::vector<double> theirs;
    for (size_t i = 0; i < zav.size() && i < love.size(); ++i)
        if (zav[i].firstFrame && love[i].firstFrame) {
            ours.push_back(*zav[i].firstFrame);
            theirs.push_back(*love[i].firstFrame);
        }
    return ZAV::Bench::RatiosRunByRun(ours, theirs);
}

SStats StatsOf(const std::vector<SRun>& runs, std::optional<double> SRun::*moment)
{
    std::vector<double> values;
    for (const SRun& run : runs)
        if (run.*moment)
            values.push_back(*(run.*moment));
    return StatsOf(std::move(values));
}

SStats StepStats(const std::vector<SRun>& runs, size_t step)
{
    std::vector<double> values;
    for (const SRun& run : runs)
        if (run.steps[step])
            values.push_back(*run.steps[step]);
    return StatsOf(std::move(values));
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
    return WriteText(folder / "conf.lua", "function love.conf(t)\n"
                                          "    t.window.title = \"minimal\"\n"
                                          "    t.window.width = 1366\n"
                                          "    t.window.height = 768\n"
                                          "end\n") &&
           WriteText(folder / "main.lua", "function love.load()\n"
                                          "    love.graphics.setBackgroundColor(0.35, 0.2, 0.55)\n"
                                          "end\n"
                                          "function love.draw()\n"
                                          "    love.graphics.rectangle(\"fill\", 583, 334, 200, 100)\n"
                                          "end\n");
}

void PrintMoment(const char* what, const SStats& stats, double& previous)
{
    if (stats.count == 0)
        return;
    std::printf("  %-46s %8.1f ms (min %.1f) %+8.1f ms\n", what, stats.median, stats.minimum,
                stats.median - previous);
    previous = stats.median;
}

// The demo layout: given, or the build folder's, found from this program's place or from the
// current folder (the repository root).
std::optional<fs::path> FindGameFolder(const fs::path& given)
{
    if (!given.empty())
        return fs::exists(given / "zavgame") ? std::optional<fs::path>(given) : std::nullopt;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    std::vector<fs::path> candidates;
    if (!error)
        candidates.push_back(self.parent_path().parent_path() / "demo/game");
    candidates.push_back("build/demo/game");
    for (const fs::path& candidate : candidates)
        if (fs::exists(candidate / "zavgame"))
            return candidate;
    return std::nullopt;
}

// Processes that spin on a core each until they are stopped.
class CBusyProcesses {
public:
    explicit CBusyProcesses(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long turn = 0;
                for (;;)
                    turn = turn + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~CBusyProcesses()
    {
        for (const pid_t pid : pids_)
            kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
    }
    CBusyProcesses(const CBusyProcesses&) = delete;
    CBusyProcesses& operator=(const CBusyProcesses&) = delete;

    int Count() const { return static_cast<int>(pids_.size()); }

private:
    std::vector<pid_t> pids_;
};

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    int busy = 0;
    fs::path gameFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (option == "--game" && i + 1 < argc) {
            gameFolder = argv[++i];
        } else if (option == "--busy" && i + 1 < argc) {
            busy = std::max(0, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--game FOLDER] [--busy N]\n");
            return 2;
        }
    }
    const std::optional<fs::path> found = FindGameFolder(gameFolder);
    if (!found) {
        std::fprintf(stderr, "bench_startup: no zavgame in %s: build the demo layout (target demo_layout)\n",
                     gameFolder.empty() ? "the build folder's demo/game" : gameFolder.c_str());
        return 1;
    }
    const fs::path program = fs::absolute(*found / "zavgame");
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
    WriteText(
        storage / "config.json",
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

    // Started after the X server, which would otherwise start under the load too.
    const CBusyProcesses spinning(busy);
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
    const SStats script = StepStats(zav, kStartApplicationStep);
    if (frame.count == 0 || script.count == 0) {
        std::fprintf(stderr, "bench_startup: the demo showed no frame or never reached StartApplication\n");
        return 1;
    }
    if (spinning.Count() > 0)
        std::printf("busy: %d spinning processes beside both programs\n", spinning.Count());
    std::printf("first_frame_ms=%.0f start_application_ms=%.0f\n", frame.minimum, script.minimum);
    std::printf("median: first_frame_ms=%.0f start_application_ms=%.0f (%d runs)\n", frame.median, script.median,
                frame.count);
    if (haveLove) {
        const SStats loveFrame = StatsOf(love, &SRun::firstFrame);
        if (loveFrame.count > 0)
            std::printf("love11: first_frame_ms=%.0f, median %.0f; zavgame / love11 (medians) = %.2f\n",
                        loveFrame.minimum, loveFrame.median, frame.median / loveFrame.median);
        const SStats ratios = RatiosRunByRun(zav, love);
        if (ratios.count > 0)
            std::printf("zavgame / love11 run by run: median %.2f, middle half %.2f to %.2f\n", ratios.median,
                        ratios.lowerQuartile, ratios.upperQuartile);
        const SStats loveCpu = StatsOf(love, &SRun::cpuAtFirstFrame);
        const SStats zavCpu = StatsOf(zav, &SRun::cpuAtFirstFrame);
        if (loveCpu.count > 0 && zavCpu.count > 0)
            std::printf("cpu to first frame (medians, every thread): zavgame %.0f ms, love11 %.0f ms\n",
                        zavCpu.median, loveCpu.median);
    } else {
        std::printf("love11: not installed (%s)\n", kLoveProgram);
    }
    std::printf("where the time goes (median from the start of the process; the step since the line above):\n");
    // The window appears between the string tables and the device: each step in its place.
    double previous = 0.0;
    for (size_t step = 0; step < kStepCount; ++step) {
        if (step == 3)
            PrintMoment("window on screen", StatsOf(zav, &SRun::windowShown), previous);
        PrintMoment(kLogSteps[step].what, StepStats(zav, step), previous);
    }
    PrintMoment("first frame on screen", frame, previous);
    return 0;
}
