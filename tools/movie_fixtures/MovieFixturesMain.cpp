// Writes the standard movie fixtures to a folder, for looking at them in a player; with
// --high-bitrate also the 20-second noisy clip that bench_movie --file measures (56 MB, a minute
// or two to encode).
#include "MovieFixtures.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct SNamedClip {
    std::string file;
    std::vector<std::uint8_t> bytes;
};

// The shapes that damage and cutting tools leave, on the plain clip.
void AddDamagedAndCut(std::vector<SNamedClip>& clips)
{
    const MovieFixtures::SClipSpec plain = MovieFixtures::PlainClip();
    const std::vector<std::uint8_t> bytes = MovieFixtures::EncodeBarClip(plain);
    const struct {
        const char* file;
        MovieFixtures::ELastPosition position;
    } lastPositions[] = {
        {"bars_last_back_to_start.ogv", MovieFixtures::ELastPosition::BackToTheStart},
        {"bars_last_all_zeros.ogv", MovieFixtures::ELastPosition::AllZeros},
        {"bars_last_backwards.ogv", MovieFixtures::ELastPosition::Backwards},
        {"bars_last_one.ogv", MovieFixtures::ELastPosition::One},
        {"bars_last_too_small.ogv", MovieFixtures::ELastPosition::TooSmall},
        {"bars_last_too_large.ogv", MovieFixtures::ELastPosition::TooLarge},
    };
    for (const auto& last : lastPositions)
        clips.push_back(
            {last.file, MovieFixtures::WithLastPosition(bytes, plain.keyFrameInterval, last.position)});
    // Nine frames after the key frame at 16.
    clips.push_back({"bars_cut.ogv", MovieFixtures::CutByStreamCopy(bytes, 25)});
}

} // namespace

int main(int argc, char** argv)
{
    const bool highBitrate = argc == 3 && std::strcmp(argv[2], "--high-bitrate") == 0;
    if (argc < 2 || (argc == 3 && !highBitrate) || argc > 3) {
        std::fprintf(stderr, "usage: movie_fixtures <output folder> [--high-bitrate]\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<SNamedClip> clips = {
        {"bars.ogv", MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip())},
        {"bars_alpha.ogv", MovieFixtures::EncodeBarClip(MovieFixtures::AlphaClip())},
        {"bars_720p.ogv", MovieFixtures::EncodeBarClip(MovieFixtures::BenchClip())},
        {"bars_long.ogv", MovieFixtures::EncodeBarClip(MovieFixtures::LongClip())},
    };
    AddDamagedAndCut(clips);
    if (highBitrate)
        clips.push_back({"noise_1366x768.ogv", MovieFixtures::EncodeBarClip(MovieFixtures::HighBitrateClip())});
    int status = 0;
    for (const SNamedClip& clip : clips) {
        const std::string path = folder + "/" + clip.file;
        if (clip.bytes.empty() || !MovieFixtures::WriteFile(path, clip.bytes)) {
            std::fprintf(stderr, "can't write %s\n", path.c_str());
            status = 1;
        } else {
            std::printf("%s (%zu bytes)\n", path.c_str(), clip.bytes.size());
        }
    }
    return status;
}
