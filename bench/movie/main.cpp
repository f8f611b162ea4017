// The clip player's decoding speed: a generated 1280 x 720 Theora clip at 30 fps (150 frames,
// a moving pattern behind the frame-number bars), decoded and converted to BGRX frames as fast
// as the workers deliver them, the frames taken off the queue as soon as they are ready.
//   - one clip, one worker;
//   - one clip, all workers (a stream decodes in order, so one worker at a time serves a clip);
//   - one clip per worker, all workers at once: the throughput of the whole pool.
// Prints frames per second and the multiple of real time. When ffmpeg is on the PATH, it decodes
// the same file to raw BGRA with one thread in the same run, for comparison.
//
//     bench_movie [frames per clip, default 300]
#include "ClipPlayer/Manager.h"
#include "ClipPlayer/MemoryDataSource.h"
#include "ClipPlayer/VideoClip.h"

#include "MovieFixtures.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDefaultFrames = 300;

struct SResult {
    double seconds = 0.0;
    int frames = 0;
};

// Decodes `frames` frames of each of `clipCount` clips (looping over the stream) and returns the
// wall time from the first request to the last frame.
SResult DecodeClips(const std::vector<std::uint8_t>& bytes, int workers, int clipCount, int frames)
{
    clipplayer::Manager manager(workers);
    std::vector<clipplayer::VideoClip*> clips;
    const auto start = Clock::now();
    for (int i = 0; i < clipCount; ++i) {
        clipplayer::VideoClip* clip = manager.createVideoClip(
            std::make_unique<clipplayer::MemoryDataSource>(bytes, "bench"), clipplayer::OutputMode::Bgrx);
        if (!clip) {
            std::fprintf(stderr, "bench_movie: %s\n", manager.getLastError().c_str());
            std::exit(1);
        }
        clip->setAutoRestart(true);
        clips.push_back(clip);
    }
    std::vector<int> taken(clips.size(), 0);
    int remaining = clipCount * frames;
    while (remaining > 0) {
        bool any = false;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            if (taken[i] < frames && clips[i]->getReadyFrameCount() > 0) {
                clips[i]->popFrame();
                ++taken[i];
                --remaining;
                any = true;
            }
        }
        if (!any)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    SResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.frames = clipCount * frames;
    for (clipplayer::VideoClip* clip : clips)
        manager.destroyVideoClip(clip);
    return result;
}

void Print(const char* what, const SResult& result, double fps)
{
    const double rate = result.frames / result.seconds;
    std::printf("%-42s %6d frames %8.3f s %9.1f fps %6.1fx real time\n", what, result.frames, result.seconds, rate,
                rate / fps);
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

// ffmpeg decoding the file to raw BGRA with one thread; seconds, or a negative value on failure.
double RunFfmpeg(const std::string& file)
{
    const char* argv[] = {"ffmpeg", "-v", "error", "-threads", "1", "-i", file.c_str(), "-f", "rawvideo",
                          "-pix_fmt", "bgra", "-y", "/dev/null", nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return -1.0;
    int status = 0;
    if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultFrames;
    const MovieFixtures::SClipSpec spec = MovieFixtures::BenchClip();
    std::printf("encoding the %d x %d clip (%d frames at %d fps)...\n", spec.width, spec.height, spec.frames,
                spec.fps);
    const std::vector<std::uint8_t> bytes = MovieFixtures::EncodeBarClip(spec);
    std::printf("%zu bytes; %s\n", bytes.size(), clipplayer::Manager::getVersion().c_str());
    const int all = clipplayer::Manager::getDefaultWorkerCount();
    const double fps = spec.fps;

    Print("one clip, 1 worker", DecodeClips(bytes, 1, 1, frames), fps);
    Print(("one clip, " + std::to_string(all) + " workers").c_str(), DecodeClips(bytes, all, 1, frames), fps);
    Print((std::to_string(all) + " clips, " + std::to_string(all) + " workers (pool total)").c_str(),
          DecodeClips(bytes, all, all, frames), fps);

    if (!OnPath("ffmpeg")) {
        std::printf("ffmpeg is not installed: no comparison\n");
        return 0;
    }
    char folder[] = "/tmp/bench_movie_XXXXXX";
    if (!mkdtemp(folder))
        return 0;
    const std::string file = std::string(folder) + "/clip.ogv";
    if (MovieFixtures::WriteFile(file, bytes)) {
        // The same number of frames as one clip player pass over the file.
        const SResult player = DecodeClips(bytes, 1, 1, spec.frames);
        const double seconds = RunFfmpeg(file);
        Print("clip player, 1 worker, one pass", player, fps);
        if (seconds > 0.0)
            Print("ffmpeg -threads 1 to raw BGRA (incl. start)", {seconds, spec.frames}, fps);
        else
            std::printf("ffmpeg failed on the file\n");
    }
    std::remove(file.c_str());
    rmdir(folder);
    return 0;
}
