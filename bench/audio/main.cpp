// The audio manager under a game's load: 300 music tracks and 300 sounds loaded by name from
// short generated files, then 32 music tracks mixed at once for a few seconds with fades in and
// out. The music files last 8 seconds, so no stream loops or restarts while it is measured (a
// restart seeks, which sets the Ogg decoder up anew).
// Prints the load time per track, the CPU time the process spends per second of mixing (main
// thread, streaming threads and the mixer together) and the resident memory.
//
//     bench_audio [seconds of mixing, default 5] [tracks playing at once, default 32]
#include "Audio/AudioManager.h"
#include "Helpers/Log.h"

#include <sys/resource.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int kTrackCount = 300;
constexpr int kDefaultPlaying = 32;
constexpr double kFrameSeconds = 1.0 / 60.0;

using Clock = std::chrono::steady_clock;
namespace fs = boost::filesystem;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

std::string Name(const char* prefix, int index)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%03d", prefix, index);
    return text;
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main(int argc, char** argv)
{
    const double mixSeconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const int playingCount = std::clamp(argc > 2 ? std::atoi(argv[2]) : kDefaultPlaying, 0, kTrackCount / 2);
    const int kPlayingMusic = playingCount;
    setenv("ALSOFT_DRIVERS", "null", 0);
    ZAV::CLog::GetInstance().level_ = ZAV::CLog::kErrorLevel;

    const fs::path folder = fs::temp_directory_path() / fs::unique_path("zav-audio-bench-%%%%%%");
    fs::create_directories(folder / "music");
    fs::create_directories(folder / "sounds");
    const fs::path fixtures = fs::path(ZAV_SOURCE_DIR) / "tests/Audio/fixtures";
    for (int i = 0; i < kTrackCount; ++i) {
        fs::copy_file(fixtures / "tone550long.ogg", folder / "music" / (Name("m", i) + ".ogg"));
        fs::copy_file(fixtures / "tone880short.ogg", folder / "sounds" / (Name("s", i) + ".ogg"));
    }
    fs::current_path(folder);

    const long residentBefore = ResidentKilobytes();
    int failures = 0;
    {
        ZAV::CAudioManager am;
        if (!am.IsDevicePresent()) {
            std::printf("no audio device\n");
            return 1;
        }
        const double cpuMusic = CpuSeconds();
        const Clock::time_point musicStart = Clock::now();
        for (int i = 0; i < kTrackCount; ++i)
            failures += am.LoadMusic(Name("m", i), "music/" + Name("m", i) + ".ogg") ? 0 : 1;
        const double cpuSound = CpuSeconds();
        const Clock::time_point soundStart = Clock::now();
        for (int i = 0; i < kTrackCount; ++i)
            failures += am.LoadSound(Name("s", i), "sounds/" + Name("s", i) + ".ogg") ? 0 : 1;
        const double cpuLoaded = CpuSeconds();
        const Clock::time_point loaded = Clock::now();
        const long residentLoaded = ResidentKilobytes();
        std::printf("loaded %d music tracks: %.3f ms each (CPU %.3f ms)\n", kTrackCount,
                    Milliseconds(soundStart - musicStart) / kTrackCount,
                    1000.0 * (cpuSound - cpuMusic) / kTrackCount);
        std::printf("loaded %d sounds: %.3f ms each (CPU %.3f ms)\n", kTrackCount,
                    Milliseconds(loaded - soundStart) / kTrackCount,
                    1000.0 * (cpuLoaded - cpuSound) / kTrackCount);
        std::printf("failed loads: %d\n", failures);

        am.SetMusicVolume(0.3f);
        am.SetSoundVolume(0.3f);
        am.SetMusicFadeRate(1.0f);
        for (int i = 0; i < kPlayingMusic; ++i)
            am.FindMusicTrack(Name("m", i))->Play();

        // Halfway, a quarter of the music fades out and as many other tracks fade in.
        const double cpuStart = CpuSeconds();
        const Clock::time_point mixStart = Clock::now();
        bool swapped = false;
        long residentPeak = 0;
        long frames = 0;
        for (Clock::time_point now = mixStart; now - mixStart < std::chrono::duration<double>(mixSeconds);
             now = Clock::now()) {
            if (!swapped && now - mixStart > std::chrono::duration<double>(mixSeconds / 2)) {
                for (int i = 0; i < kPlayingMusic / 4; ++i) {
                    am.FindMusicTrack(Name("m", i))->Stop();
                    am.FindMusicTrack(Name("m", kPlayingMusic + i))->Play();
                }
                swapped = true;
            }
            am.Update(static_cast<float>(kFrameSeconds));
            if (++frames % 60 == 0)
                residentPeak = std::max(residentPeak, ResidentKilobytes());
            std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - mixStart).count();
        const double cpu = CpuSeconds() - cpuStart;
        int playing = 0;
        for (int i = 0; i < kTrackCount; ++i)
            playing += am.FindMusicTrack(Name("m", i))->IsPlaying() ? 1 : 0;
        std::printf(
            "mixed %d tracks for %.2f s: CPU %.1f ms per second (%.1f%% of one core); %d playing at the end\n",
            kPlayingMusic, wall, 1000.0 * cpu / wall, 100.0 * cpu / wall, playing);
        std::printf(
            "resident memory: %ld KiB before loading, %ld KiB with %d tracks loaded, %ld KiB peak while mixing\n",
            residentBefore, residentLoaded, 2 * kTrackCount, residentPeak);
    }
    fs::current_path(fs::temp_directory_path());
    boost::system::error_code error;
    fs::remove_all(folder, error);
    return failures == 0 ? 0 : 1;
}
