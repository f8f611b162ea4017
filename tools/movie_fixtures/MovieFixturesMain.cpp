// Writes the standard movie fixtures to a folder, for looking at them in a player; with
// --high-bitrate also the 20-second noisy clip that bench_movie --file measures (56 MB, a minute
// or two to encode).
#include "MovieFixtures.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    const bool highBitrate = argc == 3 && std::strcmp(argv[2], "--high-bitrate") == 0;
    if (argc < 2 || (argc == 3 && !highBitrate) || argc > 3) {
        std::fprintf(stderr, "usage: movie_fixtures <output folder> [--high-bitrate]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const MovieFixtures::SClipSpec plain = MovieFixtures::PlainClip();
    const std::vector<std::uint8_t> plainBytes = MovieFixtures::EncodeBarClip(plain);
    std::vector<MovieFixtures::SNamedClip> clips = {
        {"bars.ogv", plainBytes},
        {"bars_alpha.ogv", MovieFixtures::EncodeBarClip(MovieFixtures::AlphaClip())},
        {"bars_720p.ogv", MovieFixtures::EncodeBarClip(MovieFixtures::BenchClip())},
        {"bars_long.ogv", MovieFixtures::EncodeBarClip(MovieFixtures::LongClip())},
    };
    // The shapes that damage and cutting tools leave; the cut nine frames after the key frame at 16.
    for (MovieFixtures::SNamedClip& shape :
         MovieFixtures::DamagedAndCutClips(plainBytes, plain.keyFrameInterval, 25))
        clips.push_back({"bars_" + shape.file, std::move(shape.bytes)});
    if (highBitrate)
        clips.push_back({"noise_1366x768.ogv", MovieFixtures::EncodeBarClip(MovieFixtures::HighBitrateClip())});
    int status = 0;
    for (const MovieFixtures::SNamedClip& clip : clips) {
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
