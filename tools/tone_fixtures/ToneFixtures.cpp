// Encodes pure sine tones of known frequency, level and length as small mono Ogg Vorbis files.
// The output is the same on every run (see OggVorbisWriter.h).
#include "OggVorbisWriter.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr float kQuality = 0.0f;

struct Tone {
    const char* file;
    double frequency;
    double amplitude;
    double seconds;
};

// The tests and bench/audio read these names; keep them in step.
constexpr Tone kTones[] = {
    {"tone440.ogg", 440.0, 0.5, 1.5},
    {"tone660.ogg", 660.0, 0.5, 1.5},
    {"tone880short.ogg", 880.0, 0.5, 0.25},
    {"tone550long.ogg", 550.0, 0.5, 8.0},
};

std::vector<float> Samples(const Tone& tone)
{
    const long total = std::lround(tone.seconds * kSampleRate);
    std::vector<float> samples(static_cast<size_t>(total));
    for (long i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        samples[static_cast<size_t>(i)] =
            static_cast<float>(tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * t));
    }
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : std::string(ZAV_SOURCE_DIR) + "/tests/Audio/fixtures";
    int status = 0;
    for (const Tone& tone : kTones) {
        const std::string path = folder + "/" + tone.file;
        if (!ZAV::Tools::WriteOggVorbis(path, Samples(tone), 1, kSampleRate, kQuality))
            status = 1;
        else
            printf("%s\n", path.c_str());
    }
    return status;
}
