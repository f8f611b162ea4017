// The demo's particle systems as 128-byte particle files: gentle sparkles that rise around an
// object while the garden is shown, a burst thrown when an object is clicked, the hint lamp's
// trail of light that flies to an object and glitters over it, and the golden spray where a hidden
// object is found.
#include "DemoContent.h"

#include <bit>
#include <cstdint>
#include <string>

namespace ZAV::DemoContent {

namespace {

constexpr float kPi = 3.14159265f;
// Bytes fills exactly this many bytes: the last field starts at offset 124 and ends at 128, so any
// further field needs a larger file.
constexpr std::size_t kFileSize = 128;

// Four floats, sixteen bytes in the file, in the order r, g, b, a.
struct SRgba {
    float r, g, b, a;
};

// The fields at their offsets in the file; the first word (a sprite address once) stays 0.
struct SParticleFile {
    int32_t emission;
    float lifetime;
    float particleLifeMin, particleLifeMax;
    float direction, spread; // radians, 0 points up
    // Written as a single byte, 1 or 0, at offset 28; bytes 29 to 31 stay zero.
    bool relative;
    float speedMin, speedMax;
    float gravityMin, gravityMax;
    float radialAccelMin, radialAccelMax;
    float tangentialAccelMin, tangentialAccelMax;
    float sizeStart, sizeEnd, sizeVar;
    float spinStart, spinEnd, spinVar;
    SRgba colorStart, colorEnd;
    float colorVar, alphaVar;
};

// Little-endian whatever the host's byte order: the lowest byte goes first, so 36 is written as 24
// 00 00 00 in hexadecimal.
void Put(std::string& bytes, std::size_t offset, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((word >> (8 * i)) & 0xFF);
}

void Put(std::string& bytes, std::size_t offset, float value)
{
    // Writes the float's bit pattern, not a converted integer: 1.0f is 0x3F800000, stored as 00 00
    // 80 3F.
    Put(bytes, offset, std::bit_cast<uint32_t>(value));
}

void Put(std::string& bytes, std::size_t offset, const SRgba& colour)
{
    // Each channel takes four bytes in a row, which is why colorStart at 88 ends where colorEnd at
    // 104 begins.
    Put(bytes, offset, colour.r);
    Put(bytes, offset + 4, colour.g);
    Put(bytes, offset + 8, colour.b);
    Put(bytes, offset + 12, colour.a);
}

std::string Bytes(const SParticleFile& f)
{
    // Starting from all zeros keeps the first word and the padding after the relative flag at
    // zero, whatever the fields hold.
    std::string bytes(kFileSize, '\0');
    // A negative count would be stored as its two's-complement bits through the unsigned cast.
    Put(bytes, 4, static_cast<uint32_t>(f.emission));
    Put(bytes, 8, f.lifetime);
    Put(bytes, 12, f.particleLifeMin);
    Put(bytes, 16, f.particleLifeMax);
    Put(bytes, 20, f.direction);
    Put(bytes, 24, f.spread);
    bytes[28] = f.relative ? 1 : 0;
    Put(bytes, 32, f.speedMin);
    Put(bytes, 36, f.speedMax);
    Put(bytes, 40, f.gravityMin);
    Put(bytes, 44, f.gravityMax);
    Put(bytes, 48, f.radialAccelMin);
    Put(bytes, 52, f.radialAccelMax);
    Put(bytes, 56, f.tangentialAccelMin);
    Put(bytes, 60, f.tangentialAccelMax);
    Put(bytes, 64, f.sizeStart);
    Put(bytes, 68, f.sizeEnd);
    Put(bytes, 72, f.sizeVar);
    Put(bytes, 76, f.spinStart);
    Put(bytes, 80, f.spinEnd);
    Put(bytes, 84, f.spinVar);
    Put(bytes, 88, f.colorStart);
    Put(bytes, 104, f.colorEnd);
    Put(bytes, 120, f.colorVar);
    Put(bytes, 124, f.alphaVar);
    return bytes;
}

} // namespace

bool WriteParticles(const std::string& assets)
{
    // Sparkles share the hint's lifetime of -1. They start from straight up with a spread of a
    // quarter turn, slower and smaller than the other systems, and fade from pale yellow to a
    // transparent orange.
    const SParticleFile sparkles{.emission = 36,
                                 .lifetime = -1.0f,
                                 .particleLifeMin = 0.8f,
                                 .particleLifeMax = 1.6f,
                                 .direction = 0.0f,
                                 .spread = kPi / 2.0f,
                                 .relative = false,
                                 .speedMin = 20.0f,
                                 .speedMax = 60.0f,
                                 .gravityMin = -20.0f,
                                 .gravityMax = -5.0f,
                                 .radialAccelMin = 5.0f,
                                 .radialAccelMax = 15.0f,
                                 .tangentialAccelMin = -20.0f,
                                 .tangentialAccelMax = 20.0f,
                                 .sizeStart = 0.9f,
                                 .sizeEnd = 0.15f,
                                 .sizeVar = 0.3f,
                                 .spinStart = 0.0f,
                                 .spinEnd = 2.0f,
                                 .spinVar = 0.5f,
                                 .colorStart = {1.0f, 0.92f, 0.55f, 1.0f},
                                 .colorEnd = {1.0f, 0.55f, 0.25f, 0.0f},
                                 .colorVar = 0.2f,
                                 .alphaVar = 0.1f};
    // A short-lived emitter with a full-circle spread, the fastest speeds of the four systems and
    // the largest emission count. It fades from pale blue to a transparent pink.
    const SParticleFile burst{.emission = 600,
                              .lifetime = 0.12f,
                              .particleLifeMin = 0.5f,
                              .particleLifeMax = 1.1f,
                              .direction = 0.0f,
                              .spread = 2.0f * kPi,
                              .relative = false,
                              .speedMin = 120.0f,
                              .speedMax = 280.0f,
                              .gravityMin = 180.0f,
                              .gravityMax = 260.0f,
                              .radialAccelMin = -40.0f,
                              .radialAccelMax = 0.0f,
                              .tangentialAccelMin = 0.0f,
                              .tangentialAccelMax = 0.0f,
                              .sizeStart = 1.0f,
                              .sizeEnd = 0.1f,
                              .sizeVar = 0.4f,
                              .spinStart = 0.0f,
                              .spinEnd = 0.0f,
                              .spinVar = 0.0f,
                              .colorStart = {0.75f, 0.95f, 1.0f, 1.0f},
                              .colorEnd = {1.0f, 0.5f, 0.95f, 0.0f},
                              .colorVar = 0.3f,
                              .alphaVar = 0.0f};
    // Emits as long as the lamp's light lives; the particles stay where they were thrown, so the
    // light leaves a trail along its flight.
    const SParticleFile hint{.emission = 160,
                             .lifetime = -1.0f,
                             .particleLifeMin = 0.6f,
                             .particleLifeMax = 1.4f,
                             .direction = 0.0f,
                             .spread = 2.0f * kPi,
                             .relative = false,
                             .speedMin = 10.0f,
                             .speedMax = 45.0f,
                             .gravityMin = -15.0f,
                             .gravityMax = 10.0f,
                             .radialAccelMin = 0.0f,
                             .radialAccelMax = 10.0f,
                             .tangentialAccelMin = -30.0f,
                             .tangentialAccelMax = 30.0f,
                             .sizeStart = 1.2f,
                             .sizeEnd = 0.2f,
                             .sizeVar = 0.4f,
                             .spinStart = 0.0f,
                             .spinEnd = 3.0f,
                             .spinVar = 0.5f,
                             .colorStart = {1.0f, 0.97f, 0.78f, 1.0f},
                             .colorEnd = {1.0f, 0.72f, 0.3f, 0.0f},
                             .colorVar = 0.15f,
                             .alphaVar = 0.2f};
    // Shaped like the burst but with a slightly longer emitter lifetime and lower speeds, gravity
    // and colour variation. It fades from gold to a transparent orange.
    const SParticleFile find{.emission = 450,
                             .lifetime = 0.15f,
                             .particleLifeMin = 0.4f,
                             .particleLifeMax = 0.9f,
                             .direction = 0.0f,
                             .spread = 2.0f * kPi,
                             .relative = false,
                             .speedMin = 60.0f,
                             .speedMax = 170.0f,
                             .gravityMin = 40.0f,
                             .gravityMax = 90.0f,
                             .radialAccelMin = -30.0f,
                             .radialAccelMax = 0.0f,
                             .tangentialAccelMin = -10.0f,
                             .tangentialAccelMax = 10.0f,
                             .sizeStart = 0.9f,
                             .sizeEnd = 0.1f,
                             .sizeVar = 0.3f,
                             .spinStart = 0.0f,
                             .spinEnd = 1.0f,
                             .spinVar = 0.3f,
                             .colorStart = {1.0f, 0.93f, 0.6f, 1.0f},
                             .colorEnd = {1.0f, 0.6f, 0.2f, 0.0f},
                             .colorVar = 0.1f,
                             .alphaVar = 0.0f};
    // The trailing slash lets the file names below be appended directly.
    const std::string folder = assets + "/Particles/";
    // The && chain stops at the first failed write, so later files are left unwritten. Each
    // WriteContentFile creates the folder before writing.
    return WriteContentFile(folder + "sparkles.psi", Bytes(sparkles)) &&
           WriteContentFile(folder + "burst.psi", Bytes(burst)) &&
           WriteContentFile(folder + "hint.psi", Bytes(hint)) &&
           WriteContentFile(folder + "find.psi", Bytes(find));
}

} // namespace ZAV::DemoContent
