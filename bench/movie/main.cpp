// The clip player's decoding cost against ffmpeg's on the same file, like for like: both read the
// file from disk and decode every frame with one thread; the clip player also converts each frame
// to the engine's texture format (BGRX), which ffmpeg's null output does not. The figure that
// matters is the CPU time (user + system, every thread of the process), measured over the whole
// decode: for the clip player from making its manager to the last frame taken, for ffmpeg its
// whole process.
//
//     bench_movie [--file CLIP] [--runs N]
//
// Without --file it decodes a generated 1280 x 720 Theora clip (150 frames at 30 fps, a moving
// pattern behind the frame-number bars), written to a temporary file first. Each side runs N
// times (default 3), interleaved; the lines give the medians:
//     frames=N cpu_s=X wall_s=Y
//     ffmpeg: frames=N cpu_s=X wall_s=Y           (when ffmpeg is on the PATH)
//     clip player / ffmpeg: cpu=R wall=R
//     clip player / ffmpeg run by run: cpu median R, middle half R to R
// The last line pairs each run of the clip player with ffmpeg's run right after it: its spread
// says how far a figure near 1 stands from the machine's own noise.
#include "ClipPlayer/Manager.h"
#include "ClipPlayer/VideoClip.h"
#include "Engine/Movie/VideoFileDataSource.h"

#include "BenchStats.h"
#include "MovieFixtures.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using ZAV::Bench::StatsOf;
constexpr int kDefaultRuns = 3;
// The owner looks for finished frames this often, more often than a game's frames come; the
// worker keeps a few frames ahead, so it never waits for the owner. Each waking costs tens of
// microseconds on a busy machine: waking every millisecond made the owner 5 % of the figure on a
// 20-second clip, where the game's owner wakes once a frame.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
// A queue found full had the worker waiting for the owner: then it looks again sooner, so that a
// clip that decodes faster than that still decodes without pause.
constexpr auto kFullQueuePollInterval = std::chrono::milliseconds(1);

struct SResult {
    int frames = 0;
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
};

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double CpuSeconds(const rusage& usage)
{
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

// Decodes the file once, every frame converted to BGRX by one worker, the frames taken as soon
// as they are ready.
std::optional<SResult> DecodeWithClipPlayer(const std::string& file)
{
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    SResult result;
    {
        clipplayer::Manager manager(1);
        clipplayer::VideoClip* clip =
            manager.createVideoClip(std::make_unique<ZAV::CVideoFileDataSource>(FS::ToPath(file)),
                                    clipplayer::OutputMode::Bgrx);
        if (!clip) {
            std::fprintf(stderr, "bench_movie: %s\n", manager.getLastError().c_str());
            return std::nullopt;
        }
        bool foundFull = false;
        for (;;) {
            // The end is read before the frames: every frame decoded before the end is then ready.
            const bool ended = clip->isEndOfStream();
            const int ready = clip->getReadyFrameCount();
            for (int i = 0; i < ready; ++i)
                clip->popFrame();
            result.frames += ready;
            if (ended && ready == 0)
                break;
            if (ready > 0)
                foundFull = ready >= clip->getPrecachedFrameCount();
            else
                std::this_thread::sleep_for(foundFull ? kFullQueuePollInterval : kPollInterval);
        }
        manager.destroyVideoClip(clip);
    }
    result.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    return result;
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

// The last "frame=N" of ffmpeg's progress report.
int LastFrameCount(const std::string& progress)
{
    int frames = 0;
    std::size_t at = 0;
    while ((at = progress.find("frame=", at)) != std::string::npos) {
        if (at == 0 || progress[at - 1] == '\n')
            frames = std::atoi(progress.c_str() + at + 6);
        at += 6;
    }
    return frames;
}

// `ffmpeg -threads 1 -i CLIP -f null -`, quiet, its progress report read for the frame count.
std::optional<SResult> DecodeWithFfmpeg(const std::string& file)
{
    const char* argv[] = {"ffmpeg",     "-nostdin", "-v",       "error", "-nostats",
                          "-progress",  "pipe:1",   "-threads", "1",     "-i",
                          file.c_str(), "-f",       "null",     "-",     nullptr};
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "ffmpeg", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string progress;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], chunk, sizeof(chunk))) > 0)
        progress.append(chunk, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    SResult result;
    result.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.cpuSeconds = CpuSeconds(usage);
    result.frames = LastFrameCount(progress);
    return result;
}

std::vector<double> ValuesOf(const std::vector<SResult>& runs, double SResult::*measure)
{
    std::vector<double> values;
    for (const SResult& run : runs)
        values.push_back(run.*measure);
    return values;
}

SResult MedianOf(const std::vector<SResult>& runs)
{
    return {runs.front().frames, StatsOf(ValuesOf(runs, &SResult::cpuSeconds)).median,
            StatsOf(ValuesOf(runs, &SResult::wallSeconds)).median};
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_movie [--file CLIP] [--runs N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string file;
    int runs = kDefaultRuns;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--file" && i + 1 < argc)
            file = argv[++i];
        else if (option == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            return Usage();
    }

    char folder[] = "/tmp/bench_movie_XXXXXX";
    const bool generated = file.empty();
    if (generated) {
        const MovieFixtures::SClipSpec spec = MovieFixtures::BenchClip();
        if (!mkdtemp(folder)) {
            std::fprintf(stderr, "bench_movie: no temporary folder\n");
            return 1;
        }
        file = std::string(folder) + "/clip.ogv";
        if (!MovieFixtures::WriteFile(file, MovieFixtures::EncodeBarClip(spec))) {
            std::fprintf(stderr, "bench_movie: can't write %s\n", file.c_str());
            rmdir(folder);
            return 1;
        }
        std::printf("generated clip: %d x %d, %d frames at %d fps\n", spec.width, spec.height, spec.frames,
                    spec.fps);
    }
    std::printf("%s; %s; medians of %d interleaved runs\n", file.c_str(),
                clipplayer::Manager::getVersion().c_str(), runs);

    const bool haveFfmpeg = OnPath("ffmpeg");
    std::vector<SResult> player;
    std::vector<SResult> ffmpeg;
    bool ffmpegFailed = false;
    for (int i = 0; i < runs; ++i) {
        const std::optional<SResult> ours = DecodeWithClipPlayer(file);
        if (!ours)
            break;
        player.push_back(*ours);
        if (haveFfmpeg && !ffmpegFailed) {
            const std::optional<SResult> theirs = DecodeWithFfmpeg(file);
            if (theirs)
                ffmpeg.push_back(*theirs);
            else
                ffmpegFailed = true;
        }
    }
    if (generated) {
        std::remove(file.c_str());
        rmdir(folder);
    }
    if (player.empty())
        return 1;

    const SResult ours = MedianOf(player);
    std::printf("frames=%d cpu_s=%.3f wall_s=%.3f\n", ours.frames, ours.cpuSeconds, ours.wallSeconds);
    if (!haveFfmpeg) {
        std::printf("ffmpeg is not installed: no comparison\n");
        return 0;
    }
    if (ffmpeg.empty()) {
        std::printf("ffmpeg failed on the file\n");
        return 0;
    }
    const SResult theirs = MedianOf(ffmpeg);
    std::printf("ffmpeg: frames=%d cpu_s=%.3f wall_s=%.3f\n", theirs.frames, theirs.cpuSeconds,
                theirs.wallSeconds);
    std::printf("clip player / ffmpeg: cpu=%.2f wall=%.2f\n", ours.cpuSeconds / theirs.cpuSeconds,
                ours.wallSeconds / theirs.wallSeconds);
    const ZAV::Bench::SStats ratios =
        ZAV::Bench::RatiosRunByRun(ValuesOf(player, &SResult::cpuSeconds), ValuesOf(ffmpeg, &SResult::cpuSeconds));
    std::printf("clip player / ffmpeg run by run: cpu median %.2f, middle half %.2f to %.2f\n", ratios.median,
                ratios.lowerQuartile, ratios.upperQuartile);
    return 0;
}
