// Writes the standard movie fixtures to a folder, for looking at them in a player.
#include "MovieFixtures.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: movie_fixtures <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Named {
        const char* file;
        MovieFixtures::SClipSpec spec;
    };
    const Named clips[] = {
        {"bars.ogv", MovieFixtures::PlainClip()},
        {"bars_alpha.ogv", MovieFixtures::AlphaClip()},
        {"bars_720p.ogv", MovieFixtures::BenchClip()},
    };
    int status = 0;
    for (const Named& clip : clips) {
        const std::string path = folder + "/" + clip.file;
        const auto bytes = MovieFixtures::EncodeBarClip(clip.spec);
        if (bytes.empty() || !MovieFixtures::WriteFile(path, bytes)) {
            std::fprintf(stderr, "can't write %s\n", path.c_str());
            status = 1;
        } else {
            std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
        }
    }
    return status;
}
