// The example's sounds: the click of a find and a quiet tune that loops, both synthesised here.
#include "ExampleContent.h"
#include "GeneratedSources.h"
#include "OggVorbisWriter.h"

#include <cmath>
#include <vector>

namespace ZAV::ExampleContent {

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

// A bright tick falling in pitch, gone within a tenth of a second.
std::vector<float> Click()
{
    std::vector<float> out(static_cast<size_t>(kRate / 10));
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += 2.0f * kPi * (1500.0f - 6000.0f * t) / kRate;
        out[i] = 0.6f * std::exp(-t * 45.0f) * std::sin(phase);
    }
    return out;
}

// Four chords of four seconds each, every tone a whole number of cycles long so that the end
// joins the start without a click.
std::vector<float> Tune()
{
    constexpr float kChordSeconds = 4.0f;
    const float chords[][3] = {{220.0f, 277.5f, 330.0f},
                               {196.0f, 247.0f, 293.75f},
                               {174.5f, 220.0f, 261.75f},
                               {196.0f, 247.0f, 293.75f}};
    const size_t chordSamples = static_cast<size_t>(kChordSeconds * kRate);
    std::vector<float> out(chordSamples * 4);
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t chord = i / chordSamples;
        const float t = static_cast<float>(i % chordSamples) / kRate;
        // Each chord swells and fades inside its own four seconds.
        const float envelope = std::sin(kPi * t / kChordSeconds);
        float value = 0.0f;
        for (const float frequency : chords[chord])
            value += std::sin(2.0f * kPi * frequency * t) + 0.25f * std::sin(4.0f * kPi * frequency * t);
        out[i] = 0.12f * envelope * value;
    }
    return out;
}

} // namespace

bool WriteSounds(const std::string& assets)
{
    const std::string click = assets + "/Sounds/click.ogg";
    const std::string tune = assets + "/Music/tune.ogg";
    return Tools::MakeFolderOf(kTool, click) && Tools::WriteOggVorbis(click, Click(), 1, kRate, 0.3f) &&
           Tools::MakeFolderOf(kTool, tune) && Tools::WriteOggVorbis(tune, Tune(), 1, kRate, 0.1f);
}

} // namespace ZAV::ExampleContent
