// The fireflies: a looping alpha movie of glowing motes drifting on closed paths, for a scene to
// lay over its picture. Colour on the left, alpha on the right; the last frame leads back into
// the first.
#include "DemoContent.h"
#include "DemoMedia.h"

#include <cmath>
#include <random>

namespace ZAV::DemoMedia {

namespace {

constexpr int kSize = 160;
constexpr int kFps = 24;
constexpr int kFrames = 48;
constexpr float kTwoPi = 6.2831853f;

struct SFirefly {
    float cx, cy, radiusX, radiusY, phase, turns, size;
};

std::vector<SFirefly> Fireflies()
{
    std::mt19937 random(kSeed + 1);
    const auto uniform = [&random] { return DemoContent::Uniform(random); };
    std::vector<SFirefly> flies;
    for (int i = 0; i < 9; ++i)
        flies.push_back({40.0f + 80.0f * uniform(), 40.0f + 80.0f * uniform(), 10.0f + 20.0f * uniform(),
                         8.0f + 16.0f * uniform(), kTwoPi * uniform(), i % 3 == 0 ? 2.0f : 1.0f,
                         6.0f + 6.0f * uniform()});
    return flies;
}

} // namespace

bool WriteFireflies(const std::string& assets)
{
    const std::vector<SFirefly> flies = Fireflies();
    MovieFixtures::SClipFormat format;
    format.width = kSize * 2;
    format.height = kSize;
    format.fps = kFps;
    format.keyFrameInterval = 16;
    format.quality = 44;
    const std::vector<uint8_t> clip =
        MovieFixtures::EncodeClip(format, kFrames, [&](int frame, MovieFixtures::SPicture& picture) {
            // Whole turns over the clip's length, so the loop has no seam.
            const float loop = static_cast<float>(frame) / kFrames;
            CCanvas canvas(kSize, kSize);
            for (const SFirefly& fly : flies) {
                const float a = fly.phase + kTwoPi * fly.turns * loop;
                const float pulse = 0.6f + 0.4f * std::sin(a * 3.0f);
                const float x = fly.cx + fly.radiusX * std::cos(a);
                const float y = fly.cy + fly.radiusY * std::sin(2.0f * a) / 2.0f;
                canvas.Glow(x, y, fly.size * 2.5f, DemoContent::Hex(0xc8ff6a, 0.7f * pulse));
                canvas.Glow(x, y, fly.size * 0.7f, DemoContent::Hex(0xfbffd8, pulse));
            }
            PutCanvas(canvas, picture, 0, false);
            PutCanvas(canvas, picture, kSize, true);
        });
    return WriteBytes(assets + "/Movies/fireflies.ogv", clip);
}

} // namespace ZAV::DemoMedia
