// The demo's music and interface sounds, synthesised here: a looping theme of pad chords, a
// plucked arpeggio and a bass, and three short interface sounds.
#include "DemoContent.h"
#include "GeneratedSources.h"
#include "OggVorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZAV::DemoContent {

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;
constexpr float kBeat = 0.625f; // 96 beats a minute
constexpr int kBeatsPerBar = 4;

float Frequency(int midiNote)
{
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

// Adds a note of the given partials (frequency multiple, level) with an attack and an
// exponential decay. Samples past the end wrap to the start, so that a loop joins seamlessly.
void AddNote(std::vector<float>& out, float start, float length, float frequency, float level, float attack,
             float decay, const std::vector<std::pair<float, float>>& partials, bool wrap)
{
    const long first = std::lround(start * kRate);
    const long count = std::lround((length + decay * 4.0f) * kRate);
    const long size = static_cast<long>(out.size());
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float envelope = t < attack ? t / attack : 1.0f;
        if (t > length)
            envelope *= std::exp(-(t - length) / decay);
        else
            envelope *= std::exp(-t / (decay * 6.0f));
        float value = 0.0f;
        for (const auto& [multiple, partial] : partials)
            value += partial * std::sin(2.0f * kPi * frequency * multiple * t);
        long index = first + i;
        if (index >= size) {
            if (!wrap)
                break;
            index %= size;
        }
        out[static_cast<size_t>(index)] += level * envelope * value;
    }
}

// Scales the whole signal so that its peak is the level.
void Normalise(std::vector<float>& samples, float level)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    if (peak > 0.0f)
        for (float& s : samples)
            s *= level / peak;
}

// Eight bars in A minor: Am, F, C, G twice, the second time with a higher arpeggio.
std::vector<float> Theme()
{
    const int chords[][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const int bars = 8;
    const float barLength = kBeat * kBeatsPerBar;
    std::vector<float> out(static_cast<size_t>(std::lround(bars * barLength * kRate)), 0.0f);
    const std::vector<std::pair<float, float>> pad = {{1.0f, 0.6f}, {2.0f, 0.2f}, {3.0f, 0.08f}, {1.005f, 0.4f}};
    const std::vector<std::pair<float, float>> pluck = {{1.0f, 0.7f}, {2.0f, 0.25f}, {4.0f, 0.05f}};
    const std::vector<std::pair<float, float>> bass = {{1.0f, 0.9f}, {2.0f, 0.15f}};
    for (int bar = 0; bar < bars; ++bar) {
        const int* chord = chords[bar % 4];
        const float start = bar * barLength;
        for (int n = 0; n < 3; ++n)
            AddNote(out, start, barLength * 0.9f, Frequency(chord[n]), 0.16f, 0.6f, 0.5f, pad, true);
        AddNote(out, start, barLength * 0.5f, Frequency(chord[0] - 12), 0.35f, 0.02f, 0.4f, bass, true);
        AddNote(out, start + barLength * 0.5f, barLength * 0.4f, Frequency(chord[0] - 12), 0.25f, 0.02f, 0.3f,
                bass, true);
        const int octave = bar < 4 ? 12 : 24;
        const int pattern[] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int step = 0; step < 8; ++step) {
            const float at = start + step * kBeat / 2.0f;
            AddNote(out, at, 0.05f, Frequency(chord[pattern[step]] + octave), 0.22f, 0.004f, 0.22f, pluck, true);
        }
    }
    Normalise(out, 0.6f);
    return out;
}

// A short woody click: a noise burst over a falling tone, both dying within a tenth of a second.
std::vector<float> Click()
{
    std::vector<float> out(static_cast<size_t>(kRate * 0.12f), 0.0f);
    std::mt19937 random(kSeed);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float noise = Uniform(random) * 2.0f - 1.0f;
        out[i] = std::exp(-t * 70.0f) * (0.5f * noise + 0.8f * std::sin(2.0f * kPi * (900.0f - 2000.0f * t) * t));
    }
    Normalise(out, 0.7f);
    return out;
}

// A soft rising blip.
std::vector<float> Hover()
{
    std::vector<float> out(static_cast<size_t>(kRate * 0.15f), 0.0f);
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += 2.0f * kPi * (880.0f + 2400.0f * t) / kRate;
        const float envelope = std::min(1.0f, t / 0.01f) * std::exp(-t * 25.0f);
        out[i] = envelope * std::sin(phase);
    }
    Normalise(out, 0.45f);
    return out;
}

// Three bell tones one after another, for the sparkles.
std::vector<float> Chime()
{
    std::vector<float> out(static_cast<size_t>(kRate * 1.4f), 0.0f);
    const std::vector<std::pair<float, float>> bell = {{1.0f, 0.7f}, {2.76f, 0.2f}, {5.4f, 0.08f}};
    const int notes[] = {79, 84, 88};
    for (int i = 0; i < 3; ++i)
        AddNote(out, 0.07f * static_cast<float>(i), 0.02f, Frequency(notes[i]), 0.3f, 0.003f, 0.25f, bell, false);
    Normalise(out, 0.6f);
    return out;
}

} // namespace

bool WriteAudio(const std::string& assets)
{
    const std::string music = assets + "/Music/theme.ogg";
    const std::string sounds = assets + "/Sounds/";
    return Tools::MakeFolderOf("demo_content", music) && Tools::WriteOggVorbis(music, Theme(), 1, kRate, 0.2f) &&
           Tools::MakeFolderOf("demo_content", sounds + "click.ogg") &&
           Tools::WriteOggVorbis(sounds + "click.ogg", Click(), 1, kRate, 0.3f) &&
           Tools::WriteOggVorbis(sounds + "hover.ogg", Hover(), 1, kRate, 0.3f) &&
           Tools::WriteOggVorbis(sounds + "chime.ogg", Chime(), 1, kRate, 0.3f);
}

} // namespace ZAV::DemoContent
