// The intro: the demo's logo lit frame by frame over the night sky, four seconds with a sound of
// its own (a swelling chord and a bell as the lantern lights), ending in black.
#include "DemoContent.h"
#include "DemoMedia.h"

#include "GeneratedSources.h"
#include "OggVorbisWriter.h"

#include <cmath>
#include <random>

namespace ZAV::DemoMedia {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFps = 24;
constexpr int kFrames = 96;
constexpr int kSampleRate = 22050;
constexpr float kPi = 3.14159265f;

// Each spark's start is in seconds (0.9 to 3.1), x is an offset from the centre line (-40 to 40),
// speed is its rise in pixels per second (40 to 90), and size is scaled by 2.5 into the glow's
// radius.
struct SSpark {
    float start, x, speed, size;
};

std::vector<SSpark> Sparks()
{
    // The seed is kSeed, while the fireflies use kSeed + 1. The braced list evaluates its
    // uniform() calls left to right, so every run gives each field the same draw.
    std::mt19937 random(kSeed);
    const auto uniform = [&random] { return DemoContent::Uniform(random); };
    std::vector<SSpark> sparks;
    for (int i = 0; i < 28; ++i)
        sparks.push_back({0.9f + 2.2f * uniform(), -40.0f + 80.0f * uniform(), 40.0f + 50.0f * uniform(),
                          2.0f + 3.0f * uniform()});
    return sparks;
}

void DrawFrame(CCanvas& canvas, float t, const std::vector<SSpark>& sparks)
{
    // The fade climbs over 0 to 0.6 s and falls over 3.3 to 3.95 s. The last frame, 95 / 24 =
    // 3.958 s, lies past the fall, so it comes out fully black.
    const float fade = SmoothStep(0.0f, 0.6f, t) * (1.0f - SmoothStep(3.3f, 3.95f, t));
    const SColor top = DemoContent::Hex(0x0b0820), bottom = DemoContent::Hex(0x23164a);
    canvas.Fill([&](float, float y) { return DemoContent::Mix(top, bottom, y / kHeight); });
    // The flame reaches full light between 0.6 and 1.6 s, then flickers by up to 6% at 23 radians
    // per second.
    const float light = SmoothStep(0.6f, 1.6f, t) * (0.94f + 0.06f * std::sin(t * 23.0f));
    const float grow = 0.8f + 0.2f * SmoothStep(0.0f, 1.4f, t);
    const float cx = kWidth / 2.0f;
    const float lanternTop = 40.0f;
    // The lantern grows from 0.8 to 1 of its size over 1.4 s, so size goes from 152 to 190 pixels.
    const float size = 190.0f * grow;
    canvas.Glow(cx, 150.0f, 230.0f, DemoContent::Hex(0xffc860, 0.3f * light));
    // Moving the top down by half the missing height keeps the lantern's middle at 40 + 95 = 135.
    // For example, at size 152 the top is 59 and 59 + 76 = 135.
    PaintLantern(canvas, cx, lanternTop + (190.0f - size) / 2.0f, size, light, 1.0f);
    // The star circles the lantern once it is lit.
    const float starShow = SmoothStep(0.8f, 1.5f, t);
    // The star turns at 1.7 radians per second on an ellipse 135 wide and 45 tall around (cx,
    // 140).
    const float orbit = t * 1.7f;
    PaintStar(canvas, cx + 135.0f * std::cos(orbit), 140.0f + 45.0f * std::sin(orbit), 13.0f, t * 2.5f,
              DemoContent::Hex(0xffe07a, starShow));
    for (const SSpark& spark : sparks) {
        const float age = t - spark.start;
        // A spark shows only for the 1.6 s after its start. It rises from y = 150, sways by 8
        // pixels and fades linearly to nothing.
        if (age < 0.0f || age > 1.6f)
            continue;
        const float y = 150.0f - age * spark.speed;
        canvas.Glow(cx + spark.x + 8.0f * std::sin(age * 5.0f + spark.x), y, spark.size * 2.5f,
                    DemoContent::Hex(0xffd27a, 0.9f * (1.0f - age / 1.6f)));
    }
    PaintName(canvas, cx, 300.0f, 44.0f, DemoContent::Hex(0xffd98a, SmoothStep(1.4f, 2.2f, t)));
    // Fade the whole picture from and to black.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            SColor& c = canvas.At(x, y);
            // Alpha is forced to 1, so the frame is opaque whatever the glows left in it.
            c = {c.r * fade, c.g * fade, c.b * fade, 1.0f};
        }
}

float Frequency(int midiNote)
{
    // This is equal temperament with note 69 at 440 Hz. For example, 81 gives 880 Hz and 57 gives
    // 220 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

// A pad chord swelling in and out under a bell struck as the lantern lights (at 1 s) and a
// higher one as the name appears (at 1.6 s).
std::vector<float> Sound()
{
    const float length = static_cast<float>(kFrames) / kFps;
    // Four seconds at 22050 Hz gives 88200 samples, the same length as the 96 frames at 24 fps.
    std::vector<float> out(static_cast<size_t>(length * kSampleRate), 0.0f);
    // These MIDI notes are A3, E4, A4 and C5.
    const int chord[] = {57, 64, 69, 72};
    const struct {
        float at;
        int note;
    } bells[] = {{1.0f, 81}, {1.6f, 88}};
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The swell reaches zero exactly at the end, so the chord dies out with the picture.
        const float swell = SmoothStep(0.0f, 1.2f, t) * (1.0f - SmoothStep(3.0f, length, t));
        float value = 0.0f;
        for (int note : chord)
            value += 0.12f * std::sin(2.0f * kPi * Frequency(note) * t) +
                     0.04f * std::sin(4.0f * kPi * Frequency(note) * 1.003f * t);
        value *= swell;
        for (const auto& bell : bells) {
            // The bells are added after the swell is applied, so they ring at full strength. Each
            // decays as e^(-2.5 age) with an inharmonic partial at 2.76 times its pitch.
            const float age = t - bell.at;
            if (age < 0.0f)
                continue;
            const float f = Frequency(bell.note);
            value += 0.3f * std::exp(-age * 2.5f) *
                     (std::sin(2.0f * kPi * f * age) + 0.3f * std::sin(2.0f * kPi * f * 2.76f * age));
        }
        // tanh bends loud sums softly, and the 0.7 keeps every sample within ±0.7.
        out[i] = 0.7f * std::tanh(value);
    }
    return out;
}

} // namespace

bool WriteIntro(const std::string& assets)
{
    const std::vector<SSpark> sparks = Sparks();
    MovieFixtures::SClipFormat format;
    format.width = kWidth;
    format.height = kHeight;
    format.fps = kFps;
    // With a key frame every 32 frames, the 96-frame clip has three of them.
    format.keyFrameInterval = 32;
    format.quality = 44;
    const std::vector<uint8_t> clip =
        MovieFixtures::EncodeClip(format, kFrames, [&](int frame, MovieFixtures::SPicture& picture) {
            CCanvas canvas(kWidth, kHeight);
            DrawFrame(canvas, static_cast<float>(frame) / kFps, sparks);
            PutCanvas(canvas, picture, 0, false);
        });
    const std::string sound = assets + "/Movies/intro.ogg";
    // The && chain stops at the first failure, so the sound is not written if the movie fails.
    // WriteBytes already made the Movies folder; the second MakeFolderOf only covers the .ogg's
    // own path.
    return WriteBytes(assets + "/Movies/intro.ogv", clip) && Tools::MakeFolderOf("demo_media", sound) &&
           Tools::WriteOggVorbis(sound, Sound(), 1, kSampleRate, 0.3f);
}

} // namespace ZAV::DemoMedia
